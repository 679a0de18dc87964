// Start-up, single instance, the message loop and the tear-down.
#include "shell/Win.h"

#include "shell/MainApp.h"

#include <msi.h>
#include <ole2.h>
#include <winsock2.h>

#include "pages/passwords/CheckPassword.h"
#include "shell/BoxBase.h"
#include "shell/BoxReporter.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/WindowClass.h"
#include "store/Settings.h"

#ifndef QV_PRODUCT_CODE
#error "QV_PRODUCT_CODE (the installer's product code) must be defined by the build"
#endif

CMainApp theApp;

CInstanceMutex::CInstanceMutex(const char* name) {
    // Requests initial ownership. A second start gets a handle to the same named mutex, and
    // GetLastError, read straight after the call, reports ERROR_ALREADY_EXISTS.
    handle = CreateMutexA(nullptr, TRUE, name);
    alreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS;
}

CInstanceMutex::~CInstanceMutex() {
    if (handle != nullptr) {
        CloseHandle(handle);
    }
}

std::string FolderWithBackslash(const std::string& folder) {
    // "C:\Q" becomes "C:\Q\". An empty folder becomes "\".
    if (!folder.empty() && folder.back() == '\\') {
        return folder;
    }
    return folder + '\\';
}

bool InstallerFolder(std::string& folder) {
    char buffer[260] = {};
    // Passed in as the buffer size and updated by the call.
    DWORD length = sizeof(buffer);
    if (MsiGetProductInfoA(QV_PRODUCT_CODE, "InstallLocation", buffer, &length) != ERROR_SUCCESS) {
        return false;
    }
    folder = buffer;
    // An installation that recorded no location gives no folder either.
    return !folder.empty();
}

bool FindInstallFolder(std::string& folder) {
    if (InstallerFolder(folder)) {
        return true;
    }
    char home[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableA("QUILLVAULT_HOME", home, sizeof(home));
    // A result of 0 means the variable is unset. A result at or above the buffer size means it did
    // not fit and is the size that would be needed.
    if (length == 0 || length >= sizeof(home)) {
        return false;
    }
    DWORD attributes = GetFileAttributesA(home);
    // The variable counts only when it names an existing directory.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    folder = home;
    return true;
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Messages go first to the modeless dialogs, then to the visible page, and only then to
        // normal dispatch.
        if (CDialogBase::PreTranslateModeless(message)) {
            continue;
        }
        HWND page = theMainWindow != nullptr ? theMainWindow->VisiblePage() : nullptr;
        // Only messages for the page or its controls are offered to it, so Tab and Enter act
        // within the page.
        if (page != nullptr && (message.hwnd == page || IsChild(page, message.hwnd)) &&
            IsDialogMessageA(page, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

namespace {

// A second start: bring the running instance's window forward, after its program password
// when it is hidden and protected.
void HandOverToFirstInstance(const std::string& folder, const std::string& title) {
    // The class as well as the title: a box or an Explorer window may carry the same title.
    HWND running = FindWindowA(WindowClassName(title).c_str(), title.c_str());
    if (running == nullptr) {
        return;
    }
    theSettings.programFolder = folder;
    // Loads the settings to learn whether the program is password-protected.
    theSettings.LoadSettings();
    if (theSettings.protectWithPassword && !IsWindowVisible(running)) {
        theSettings.lockPromptTarget = 0;
        CCheckPassword prompt(nullptr);
        if (prompt.Run() == IDOK) {
            ShowWindow(running, SW_SHOWNORMAL);
        }
    } else {
        ShowWindow(running, IsIconic(running) ? SW_RESTORE : SW_SHOWNORMAL);
    }
    SetForegroundWindow(running);
}

std::string HelpFilePath() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // When the path fills the buffer it may be truncated, so length is forced to 0. The result is
    // then the bare "Quillvault.chm".
    std::string program(path, length < sizeof(path) ? length : 0);
    std::size_t slash = program.find_last_of('\\');
    return (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) +
           "Quillvault.chm";
}

}  // namespace

bool CMainApp::InitInstance() {
    static CBoxReporter reporter;
    // Installed first, so even the "not installed" error below can report through the message box.
    SetReporter(&reporter);

    const std::string title = "Quillvault";
    theAppTitle = title;

    std::string folder;
    if (!FindInstallFolder(folder)) {
        ShowMessageBox(nullptr, "Error", "", title + " is not installed.", IDI_NOTICE);
        return false;
    }
    // Done before the folder gets its trailing backslash.
    SetCurrentDirectoryA(folder.c_str());
    folder = FolderWithBackslash(folder);

    // The mutex lives until InitInstance returns, after the message loop ends. A second start at
    // any point during that time hands over to this instance.
    CInstanceMutex mutex("QuillvaultMutex");
    if (mutex.alreadyExisted) {
        HandOverToFirstInstance(folder, title);
        return false;
    }

    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES |
                     ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_HOTKEY_CLASS |
                     ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    HRESULT ole = OleInitialize(nullptr);
    EnsureRichEditLoaded();
    WSADATA sockets;
    // Cleanup below runs only if start-up succeeded.
    bool socketsStarted = WSAStartup(MAKEWORD(1, 1), &sockets) == 0;

    {
        // Inside a block so the main window is destroyed before WinSock and OLE are shut down.
        CMainWindow mainWindow;
        theSettings.programFolder = folder;
        theSettings.formsPath = folder + "\\forms.dat";
        RegisterProgramWindowClass();
        helpFilePath = HelpFilePath();
        mainWindow.Create();
        // If creation failed, no loop runs and tear-down follows at once.
        if (mainWindow.Handle() != nullptr) {
            mainWindow.RunCreationSequence();
            RunMessageLoop();
        }
    }

    if (socketsStarted) {
        WSACleanup();
    }
    if (SUCCEEDED(ole)) {
        OleUninitialize();
    }
    return false;
}
