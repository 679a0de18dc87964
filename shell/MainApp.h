// The application object: start-up (installation folder, single instance, libraries, window
// class), the main window's whole life and the message loop.
#pragma once

#include <string>

#include "shell/Win.h"

// The named mutex that marks a running first instance, held for its whole run.
class CInstanceMutex {
public:
    explicit CInstanceMutex(const char* name);
    ~CInstanceMutex();
    CInstanceMutex(const CInstanceMutex&) = delete;
    CInstanceMutex& operator=(const CInstanceMutex&) = delete;

    HANDLE handle = nullptr;
    bool alreadyExisted = false;
};

class CMainApp {
public:
    // Runs the program: start-up, the message loop and the tear-down. Always false.
    bool InitInstance();

    // Path of the help file, "Quillvault.chm" beside the program.
    std::string helpFilePath;
};

extern CMainApp theApp;

// The folder ending in a backslash (one is appended when it does not).
std::string FolderWithBackslash(const std::string& folder);

// The installation folder: asked of Windows Installer; when the product is not installed and
// the environment variable QUILLVAULT_HOME names an existing folder (tests, portable use), that
// folder. False when neither gives one.
bool FindInstallFolder(std::string& folder);

// The Windows Installer part alone.
bool InstallerFolder(std::string& folder);

// Runs the thread's message loop until WM_QUIT, passing the visible page and the modeless
// dialogs to IsDialogMessage so Tab, Enter and Esc work in them.
void RunMessageLoop();
