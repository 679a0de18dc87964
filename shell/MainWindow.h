// The main window: toolbar, navigation panel, splitter bar and page host; page switching, the
// tray icon and menu, the store lock, saving and the exit sequence.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "pages/help/WindowHelp.h"
#include "pages/help/WindowHelpAbout.h"
#include "pages/help/WindowHelpCheckUpdates.h"
#include "pages/passwords/WindowImportExport.h"
#include "pages/passwords/WindowPasswordGenerator.h"
#include "pages/passwords/WindowProxySettings.h"
#include "pages/passwords/WindowStoredPasswords.h"
#include "shell/DialogBase.h"
#include "shell/SplitterBar.h"
#include "shell/WindowLeftPanel.h"
#include "shell/WindowRightPanel.h"

class CRunningJob;

class CMainWindow : public CDialogBase {
public:
    CMainWindow();
    ~CMainWindow() override;

    // Creates the window, hidden, of the program's class.
    bool Create();
    // Loads the settings and stored passwords, builds the children, the hotkeys and the tray
    // icon, then places and shows the window as it was saved.
    void RunCreationSequence();

    // WM_SHOW_PAGE: 0 when the page is shown, 1 when refused.
    int ShowPage(int pageId);
    // True when no unapplied settings changes exist or the user agreed to drop them.
    bool ConfirmDiscardSettingsChanges();
    void OpenMainWindow();
    void ToggleStoreLock();
    void SaveEverything();
    void DropLockedStore();
    void ExitProgram();

    // Releases the toolbar buttons and presses the one with this command.
    void PressButton(int command);
    // The visible page, for the message loop; nullptr when none.
    HWND VisiblePage() const;
    // The page with this id; nullptr for an id outside the page table.
    CPage* PageById(int pageId);

    std::int32_t requestedPage = 0;
    HMENU trayMenu = nullptr;
    HMENU trayPopup = nullptr;
    HICON trayIcon = nullptr;
    CSplitterBar splitter;
    HWND toolbar = nullptr;
    HIMAGELIST toolbarImages = nullptr;
    HBITMAP toolbarBitmaps[6] = {};
    std::int32_t pageWidth = 500;
    std::int32_t pageHeight = 470;
    std::int32_t currentPage = 0;
    CWindowLeftPanel leftPanel;
    CWindowRightPanel rightPanel;
    CWindowHelpAbout aboutPage;
    CWindowProxySettings settingsPage;
    CWindowHelpCheckUpdates updatesPage;
    CWindowHelp helpPage;
    CWindowStoredPasswords storedPasswordsPage;
    CWindowPasswordGenerator generatorPage;
    CWindowImportExport importExportPage;
    std::unordered_map<int, CPage*> pageMap{17};

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCommand(int id, int code) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;

private:
    void CreateToolbar();
    void SetLockButtonLabel(int labelIndex);
    void RedrawToolbar();
    void LayOut(int clientWidth);
    void FitPageToHost();
    void UpdateSplitterLimits();
    void OnSplitterMoved(int delta);
    void OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
    void ShowTrayMenu();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void DestroyTrayMenu();
    void SaveWindowGeometry();
    // Suspends the job, asks whether to exit, resumes it and, on Yes, aborts it; false on No.
    bool ConfirmExitDuringJob(CRunningJob& job, const char* doneWhat);
    void HandleTextHotkey(int id);

    std::int32_t startupSplitterPos_ = 0;  // the left limit of the splitter for the whole run
    UINT taskbarCreatedMessage_ = 0;
};

// The one main window; set by its constructor.
extern CMainWindow* theMainWindow;

// The show command OpenMainWindow uses for a window that is minimised or hidden or neither.
int OpenShowCommand(bool minimised, bool hidden, bool protectWithPassword,
                    std::int32_t windowShowState);
