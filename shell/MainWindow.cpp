// The main window: creation sequence, layout, page host, toolbar, tray, lock, save and exit.
#include "shell/Win.h"

#include "shell/MainWindow.h"

#include <cstdio>

#include "pages/encryption/WindowDecryption.h"
#include "pages/encryption/WindowEncryption.h"
#include "pages/passwords/CheckPassword.h"
#include "shell/AnswerBox.h"
#include "shell/Hotkeys.h"
#include "shell/MessageBox.h"
#include "shell/RunningJobs.h"
#include "shell/TempFolder.h"
#include "shell/TrayMenu.h"
#include "shell/WindowClass.h"
#include "shell/WindowMessages.h"
#include "shell/WindowsVersion.h"
#include "store/Settings.h"
#include "store/StoredPasswords.h"

// Set by the constructor; the destructor clears it only while it still points to the window being
// destroyed.
CMainWindow* theMainWindow = nullptr;

namespace {

// The toolbar's labels, chosen by index: the lock button uses 3 ("Lock") or 7 ("Unlock").
const char kToolbarLabels[] = "Tools\0Help\0Separator\0Lock\0Separator\0Save\0Exit\0Unlock\0";
// TB_ADDSTRING numbers the zero-separated labels from 0, so Tools is 0, Help 1, Lock 3, Save 5,
// Exit 6 and Unlock 7; the literal's own terminator supplies the closing double zero.
const int kLabelLock = 3;
const int kLabelUnlock = 7;
// The lock button's zero-based place among the seven buttons in CreateToolbar's table;
// SetLockButtonLabel deletes and reinserts at this position, so the two must agree.
const int kLockButtonPosition = 3;

// Bitmaps in load order, and the bitmap (by load index) of each of the seven images.
const int kToolbarBitmapIds[6] = {IDB_TOOLBAR_TOOLS,  IDB_TOOLBAR_HELP, IDB_TOOLBAR_LOCK,
                                  IDB_TOOLBAR_SPACER, IDB_TOOLBAR_SAVE, IDB_TOOLBAR_EXIT};
// Image i is taken from toolbarBitmaps[kImageBitmaps[i]], which makes image indices match button
// positions: image 3 is the lock bitmap (load index 2), and images 2 and 4 are the spacer (load
// index 3).
const int kImageBitmaps[7] = {0, 1, 3, 2, 3, 4, 5};

// The child's window rectangle, moved from screen coordinates into the parent's client
// coordinates; the count 2 maps both corners of the RECT.
RECT ChildRect(HWND child, HWND parent) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// EnumWindows callback over top-level windows, where tooltip windows live: a tooltip given a
// maximum width of 300 pixels wraps long tips onto several lines. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK WidenTooltip(HWND window, LPARAM) {
    char className[32] = {};
    GetClassNameA(window, className, sizeof(className));
    if (lstrcmpiA(className, "tooltips_class32") == 0) {
        SendMessageA(window, TTM_SETMAXTIPWIDTH, 0, 300);
    }
    return TRUE;
}

}  // namespace

// Example: a minimised window without password protection gets SW_SHOWNORMAL, so it is restored; a
// protected window with a saved SW_SHOWMAXIMIZED opens maximised; a window neither minimised nor
// hidden also takes the saved state.
int OpenShowCommand(bool minimised, bool hidden, bool protectWithPassword,
                    std::int32_t windowShowState) {
    if ((minimised || hidden) && !protectWithPassword) {
        return SW_SHOWNORMAL;
    }
    // A saved state of 0 (hidden) would hide the very window that is being opened.
    return windowShowState != SW_HIDE ? windowShowState : SW_SHOWNORMAL;
}

CMainWindow::CMainWindow() {
    theMainWindow = this;
    theSettings.lockPromptTarget = 0;
    // The small-icon metrics make the icon fit the tray at the current system size.
    int trayIconId = IsWindowsXpOrLater() ? IDI_TRAY : IDI_TRAY_LEGACY;
    trayIcon = static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(trayIconId),
                                             IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    trayMenu = LoadMenuA(ProgramInstance(), MAKEINTRESOURCEA(IDR_TRAY_MENU));
    // Loaded in kToolbarBitmapIds order, so the array index is the load index that kImageBitmaps
    // refers to.
    for (int i = 0; i < 6; ++i) {
        toolbarBitmaps[i] = LoadBitmapA(ProgramInstance(), MAKEINTRESOURCEA(kToolbarBitmapIds[i]));
    }
    theAppTitle = "Quillvault";
}

CMainWindow::~CMainWindow() {
    // The map holds pointers to member pages and owns none; emptying it first leaves no lookups
    // into pages being destroyed.
    pageMap.clear();
    // The tray icon and the hotkeys are tied to the window handle, so they are only released when
    // a window was created.
    if (Handle() != nullptr) {
        RemoveTrayIcon();
        UnregisterProgramHotkeys(Handle());
    }
    DestroyTrayMenu();
    for (HBITMAP& bitmap : toolbarBitmaps) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    if (toolbarImages != nullptr) {
        ImageList_Destroy(toolbarImages);
    }
    if (trayIcon != nullptr) {
        DestroyIcon(trayIcon);
    }
    if (theMainWindow == this) {
        theMainWindow = nullptr;
    }
}

bool CMainWindow::Create() {
    RECT empty = {0, 0, 0, 0};
    // WS_VISIBLE is not in the style and the rectangle is empty: the window stays hidden and
    // unsized until RunCreationSequence applies the saved placement.
    return CreateOfClass(0, WindowClassName(theAppTitle).c_str(), theAppTitle.c_str(),
                         WS_OVERLAPPEDWINDOW, empty, nullptr, 0);
}

void CMainWindow::RunCreationSequence() {
    CSettings& settings = theSettings;
    settings.settingsWereMissing = 0;
    // The settings come first: the store state, the splitter position, the hotkeys and the window
    // placement below all read them.
    settings.LoadSettings();
    SetStoreStateFromSettings(settings);
    // Kept as the splitter's left limit for the whole run, because settings.splitterPos is
    // overwritten at exit.
    startupSplitterPos_ = settings.splitterPos;

    if (WindowsVersion().major < 5) {
        EnumWindows(&WidenTooltip, 0);
    }

    // CreateToolbar picks the lock label from theSettings.storeLocked, so it runs after the
    // settings and store state are loaded.
    CreateToolbar();
    // The pages are children of the right panel, so it must exist before they are created.
    rightPanel.Create(Handle());

    CPage* pages[] = {&aboutPage,         &settingsPage,      &updatesPage,         &helpPage,
                      &theEncryptionPage, &theDecryptionPage, &storedPasswordsPage, &generatorPage,
                      &importExportPage};
    for (CPage* page : pages) {
        page->Create(rightPanel.Handle());
    }
    pageMap[PAGE_ABOUT] = &aboutPage;
    pageMap[PAGE_SETTINGS] = &settingsPage;
    pageMap[PAGE_CHECK_UPDATES] = &updatesPage;
    pageMap[PAGE_HELP] = &helpPage;
    pageMap[PAGE_ENCRYPTION] = &theEncryptionPage;
    pageMap[PAGE_DECRYPTION] = &theDecryptionPage;
    pageMap[PAGE_STORED_PASSWORDS] = &storedPasswordsPage;
    pageMap[PAGE_PASSWORD_GENERATOR] = &generatorPage;
    pageMap[PAGE_IMPORT_EXPORT] = &importExportPage;

    // ReloadList needs the stored-passwords page, which is created above.
    if (settings.storeMode == -1) {
        LoadStoreAtStartup(settings);
        storedPasswordsPage.ReloadList();
    }

    leftPanel.Create(Handle());
    // A zero-width rectangle at the saved position: LayOut later reads the splitter's left edge to
    // size both panels.
    RECT splitterRect = {settings.splitterPos, 0, settings.splitterPos, 0};
    splitter.Create(WS_CHILD | WS_VISIBLE, splitterRect, Handle(), IDC_SPLITTER);
    // ShowPage calls UpdateSplitterLimits, which does nothing without the splitter, so the
    // splitter is created first.
    ShowPage(PAGE_SETTINGS);
    SetFocus(leftPanel.Handle());

    RegisterProgramHotkeys(Handle(), settings);

    trayPopup = GetSubMenu(trayMenu, 0);
    BuildOwnerDrawnTrayMenu(trayPopup);
    // Explorer broadcasts this message after a shell restart; OnMessage re-adds the icon when it
    // arrives.
    taskbarCreatedMessage_ = RegisterWindowMessageA("TaskbarCreated");
    AddTrayIcon();

    // The resize sends WM_SIZE, so the children are laid out even when the window stays hidden.
    SetWindowPos(Handle(), nullptr, settings.windowLeft, settings.windowTop, settings.windowWidth,
                 settings.windowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // A saved hidden state leaves the window reachable only through the tray icon or the hotkeys.
    if (settings.windowShowState != SW_HIDE) {
        ShowWindow(Handle(), settings.windowShowState);
    }
}

void CMainWindow::CreateToolbar() {
    // 40 by 32 images with a mask, room for 7 up front; ImageList_AddMasked makes pure blue
    // (0,0,255) transparent.
    toolbarImages = ImageList_Create(40, 32, ILC_COLOR24 | ILC_MASK, 7, 0);
    for (int bitmap : kImageBitmaps) {
        ImageList_AddMasked(toolbarImages, toolbarBitmaps[bitmap], RGB(0, 0, 255));
    }
    toolbar = CreateWindowExA(
        0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 0, 0, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TOOLBAR)), ProgramInstance(), nullptr);
    // The control needs the TBBUTTON size before any buttons are added.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolbarImages));
    SendMessageA(toolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(kToolbarLabels));

    // storeLocked is 1 when locked; then the button offers Unlock (label 7), otherwise Lock (label
    // 3).
    const int lockLabel = theSettings.storeLocked == 1 ? kLabelUnlock : kLabelLock;
    TBBUTTON buttons[7] = {};
    struct {
        int image, command;
        BYTE state;
        int label;
    } const table[7] = {
        {0, ID_TOOLBAR_TOOLS, TBSTATE_ENABLED, 0},
        {1, ID_TOOLBAR_HELP, TBSTATE_ENABLED, 1},
        {I_IMAGENONE, ID_TOOLBAR_SPACER, TBSTATE_INDETERMINATE, -1},
        {3, ID_TOOLBAR_LOCK, TBSTATE_ENABLED, lockLabel},
        {I_IMAGENONE, ID_TOOLBAR_SPACER, TBSTATE_INDETERMINATE, -1},
        {5, ID_TOOLBAR_SAVE, TBSTATE_ENABLED, 5},
        {6, ID_TOOLBAR_EXIT, TBSTATE_ENABLED, 6},
    };
    // Spacer entries have no image, an indeterminate state and label -1, so they show neither
    // picture nor text.
    for (int i = 0; i < 7; ++i) {
        buttons[i].iBitmap = table[i].image;
        buttons[i].idCommand = table[i].command;
        buttons[i].fsState = table[i].state;
        buttons[i].fsStyle = BTNS_BUTTON;
        buttons[i].iString = table[i].label;
    }
    SendMessageA(toolbar, TB_ADDBUTTONSA, 7, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    // Tools starts pressed, matching the navigation group the panel shows first.
    PressButton(ID_TOOLBAR_TOOLS);
}

void CMainWindow::PressButton(int command) {
    // The two spacer buttons are left out; they are never checked.
    for (int id :
         {ID_TOOLBAR_TOOLS, ID_TOOLBAR_HELP, ID_TOOLBAR_SAVE, ID_TOOLBAR_LOCK, ID_TOOLBAR_EXIT}) {
        SendMessageA(toolbar, TB_CHECKBUTTON, id, FALSE);
    }
    SendMessageA(toolbar, TB_CHECKBUTTON, command, TRUE);
}

void CMainWindow::SetLockButtonLabel(int labelIndex) {
    TBBUTTON button = {};
    // The string index of an existing button cannot be changed in place, so the button is read,
    // removed and reinserted with the new label, keeping its image, command and state.
    SendMessageA(toolbar, TB_GETBUTTON, kLockButtonPosition, reinterpret_cast<LPARAM>(&button));
    SendMessageA(toolbar, TB_DELETEBUTTON, kLockButtonPosition, 0);
    button.iString = labelIndex;
    SendMessageA(toolbar, TB_INSERTBUTTONA, kLockButtonPosition, reinterpret_cast<LPARAM>(&button));
}

void CMainWindow::RedrawToolbar() {
    // Erase and immediate update, so a relabelled or released button shows at once rather than at
    // the next paint.
    RedrawWindow(toolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Works from the ids alone, so it still answers after ExitProgram has emptied pageMap.
CPage* CMainWindow::PageById(int pageId) {
    switch (pageId) {
        case PAGE_SETTINGS:
            return &settingsPage;
        case PAGE_ENCRYPTION:
            return &theEncryptionPage;
        case PAGE_DECRYPTION:
            return &theDecryptionPage;
        case PAGE_STORED_PASSWORDS:
            return &storedPasswordsPage;
        case PAGE_PASSWORD_GENERATOR:
            return &generatorPage;
        case PAGE_IMPORT_EXPORT:
            return &importExportPage;
        case PAGE_ABOUT:
            return &aboutPage;
        case PAGE_HELP:
            return &helpPage;
        case PAGE_CHECK_UPDATES:
            return &updatesPage;
        default:
            return nullptr;
    }
}

HWND CMainWindow::VisiblePage() const {
    // Uses pageMap, which ExitProgram clears, so the message loop stops passing pages to
    // IsDialogMessage once the exit has started.
    auto found = pageMap.find(currentPage);
    if (found == pageMap.end() || found->second->Handle() == nullptr ||
        !IsWindowVisible(found->second->Handle())) {
        return nullptr;
    }
    return found->second->Handle();
}

bool CMainWindow::ConfirmDiscardSettingsChanges() {
    // changesPending is nonzero while the settings page holds unapplied edits.
    if (settingsPage.changesPending == 0) {
        return true;
    }
    if (!AskYesNo(Handle(), "Warning", "",
                  "You didn't apply any changes. Do you want to reset them?", IDI_QUESTION)) {
        return false;
    }
    // On Yes the page's edits are dropped, so the next switch does not ask again.
    settingsPage.ResetPage();
    return true;
}

int CMainWindow::ShowPage(int pageId) {
    // Id 0 is refused (result 1) without touching any state.
    if (pageId == 0) {
        return 1;
    }
    // Recorded before the confirmation, so it keeps the request even when the user refuses to drop
    // settings changes.
    requestedPage = pageId;
    if (!ConfirmDiscardSettingsChanges()) {
        return 1;
    }
    if (CPage* current = PageById(currentPage)) {
        ShowWindow(current->Handle(), SW_HIDE);
    }
    // An id outside the table shows nothing and keeps the previous minimum size, though
    // currentPage still takes the id.
    if (CPage* next = PageById(pageId)) {
        ShowWindow(next->Handle(), SW_SHOWNOACTIVATE);
        // The page's minimum size drives WM_GETMINMAXINFO and UpdateSplitterLimits.
        pageWidth = next->minWidth;
        pageHeight = next->minHeight;
    }
    currentPage = pageId;
    RECT window;
    // The window is moved onto its own rectangle with repainting, so it redraws around the newly
    // shown page.
    GetWindowRect(Handle(), &window);
    MoveWindow(Handle(), window.left, window.top, window.right - window.left,
               window.bottom - window.top, TRUE);
    FitPageToHost();
    UpdateSplitterLimits();
    return 0;
}

// The current page fills the right panel's client area from its origin; nothing happens before the
// panel exists or without a mapped page.
void CMainWindow::FitPageToHost() {
    auto found = pageMap.find(currentPage);
    if (found == pageMap.end() || rightPanel.Handle() == nullptr) {
        return;
    }
    RECT host;
    GetClientRect(rightPanel.Handle(), &host);
    MoveWindow(found->second->Handle(), 0, 0, host.right, host.bottom, TRUE);
}

void CMainWindow::UpdateSplitterLimits() {
    if (splitter.Handle() == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(Handle(), &client);
    // The 3 is the splitter's width. Example: client width 900 and page width 500 give a right
    // limit of 397; client width 400 gives -103, raised to 5.
    int maxX = client.right - pageWidth - 3;
    splitter.SetLimits(startupSplitterPos_, maxX < 5 ? 5 : maxX);
}

void CMainWindow::LayOut(int clientWidth) {
    const int cx = clientWidth;
    // Height 0 is passed because the toolbar control sets its own height; only its width follows
    // the client.
    MoveWindow(toolbar, 0, 0, cx, 0, TRUE);
    RECT client, toolbarRect, body;
    GetClientRect(Handle(), &client);
    toolbarRect = ChildRect(toolbar, Handle());
    // Leaves the body below the toolbar, since the toolbar spans the whole width at the top.
    SubtractRect(&body, &client, &toolbarRect);
    const int bodyHeight = body.bottom - body.top;

    int splitterLeft = ChildRect(splitter.Handle(), Handle()).left;
    // Keeps the 3-pixel splitter and a strip of the right panel inside the client area. Example:
    // width 400 with the splitter at 450 puts it at 394 and the right panel at 397, 3 pixels wide.
    if (splitterLeft > cx - 6) {
        splitterLeft = cx - 6;
    }
    MoveWindow(leftPanel.Handle(), body.left, body.top, splitterLeft - body.left, bodyHeight, TRUE);
    MoveWindow(splitter.Handle(), splitterLeft, body.top, 3, bodyHeight, TRUE);
    InvalidateRect(splitter.Handle(), nullptr, TRUE);
    MoveWindow(rightPanel.Handle(), splitterLeft + 3, body.top, cx - (splitterLeft + 3), bodyHeight,
               TRUE);
    FitPageToHost();
    UpdateSplitterLimits();
}

void CMainWindow::OnSplitterMoved(int delta) {
    // delta is signed: with delta 20 a 200-pixel left panel becomes 220 wide, and a right panel at
    // 203 moves to 223 and loses 20 pixels of width.
    RECT left = ChildRect(leftPanel.Handle(), Handle());
    MoveWindow(leftPanel.Handle(), left.left, left.top, left.right - left.left + delta,
               left.bottom - left.top, TRUE);
    RECT right = ChildRect(rightPanel.Handle(), Handle());
    MoveWindow(rightPanel.Handle(), right.left + delta, right.top, right.right - right.left - delta,
               right.bottom - right.top, TRUE);
    FitPageToHost();
}

bool CMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The zero test matters: before registration, or if it failed, the field is 0, which is
    // WM_NULL, the message ShowTrayMenu posts after every menu.
    if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_) {
        // The shell was restarted and has forgotten the icon.
        AddTrayIcon();
        // false lets the default processing run after the icon is re-added.
        return false;
    }
    switch (message) {
        case WM_SHOW_PAGE:
            result = ShowPage(static_cast<int>(wParam));
            return true;
        case WM_SPLITTER_MOVED:
            OnSplitterMoved(static_cast<int>(lParam));
            result = 0;
            return true;
        case WM_TRAYICON_NOTIFY:
            OnTrayNotify(wParam, lParam);
            result = 0;
            return true;
        case WM_SIZE:
            // Laid out also while hidden, so a window first shown later is already in order;
            // never while minimised, when the client area is empty.
            if (toolbar != nullptr && splitter.Handle() != nullptr &&
                leftPanel.Handle() != nullptr && rightPanel.Handle() != nullptr &&
                wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0) {
                LayOut(LOWORD(lParam));
            }
            return false;
        case WM_GETMINMAXINFO: {
            MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
            int panelWidth = 0;
            if (leftPanel.Handle() != nullptr) {
                RECT panel;
                GetWindowRect(leftPanel.Handle(), &panel);
                panelWidth = panel.right - panel.left;
            }
            int toolbarHeight = 0;
            if (toolbar != nullptr) {
                RECT bar;
                GetWindowRect(toolbar, &bar);
                toolbarHeight = bar.bottom - bar.top;
            }
            // Example: a 500-pixel page and a 200-pixel left panel give a minimum width of 712;
            // the height adds the toolbar's height to the page's minimum.
            info->ptMinTrackSize.x = pageWidth + panelWidth + 12;
            info->ptMinTrackSize.y = pageHeight + toolbarHeight;
            result = 0;
            return true;
        }
        case WM_SYSCOMMAND:
            // The low four bits of wParam are used by the system, so they are masked off before
            // comparing with SC_CLOSE. Closing only hides the window, and only when unapplied
            // settings changes may be dropped.
            if ((wParam & 0xfff0) == SC_CLOSE && ConfirmDiscardSettingsChanges()) {
                ShowWindow(Handle(), SW_HIDE);
            }
            // The default processing turns the close into IDCANCEL, which is ignored.
            return false;
        case WM_ENDSESSION:
            // The session end runs the full exit sequence: running jobs, saving and destroying the
            // window.
            ExitProgram();
            result = 0;
            return true;
        case WM_MEASUREITEM: {
            MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Only the owner-drawn tray menu items are handled; other owner-drawn controls get the
            // default processing.
            if (measure->CtlType != ODT_MENU) {
                return false;
            }
            MeasureTrayMenuItem(measure);
            result = TRUE;
            return true;
        }
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (draw->CtlType != ODT_MENU) {
                return false;
            }
            DrawTrayMenuItem(draw, theAppTitle);
            result = TRUE;
            return true;
        }
        case WM_HOTKEY:
            if (static_cast<int>(wParam) == ID_HOTKEY_HELP) {
                // Goes through WM_COMMAND so the help hotkey takes the same path as the tray
                // menu's Help item.
                SendMessageA(Handle(), WM_COMMAND, ID_TRAY_HELP, 0);
            } else {
                HandleTextHotkey(static_cast<int>(wParam));
            }
            result = 0;
            return true;
        case WM_DESTROY:
            // ExitProgram's DestroyWindow ends here; the quit message stops RunMessageLoop.
            PostQuitMessage(0);
            return false;
        default:
            return false;
    }
}

void CMainWindow::HandleTextHotkey(int /*id*/) {
    // The hotkeys 160 to 163 encrypt or decrypt the text selected in another program; that
    // service is not built yet.
}

bool CMainWindow::OnCommand(int id, int /*code*/) {
    switch (id) {
        case ID_TOOLBAR_TOOLS:
            if (ConfirmDiscardSettingsChanges()) {
                PressButton(ID_TOOLBAR_TOOLS);
                // Each toolbar group refills the navigation tree with its own set; the switch is
                // refused while settings changes are kept.
                leftPanel.FillNavigationTree(2);
            }
            return true;
        case ID_TOOLBAR_HELP:
            if (ConfirmDiscardSettingsChanges()) {
                PressButton(ID_TOOLBAR_HELP);
                leftPanel.FillNavigationTree(1);
            }
            return true;
        case ID_TRAY_ABOUT:
        case ID_TRAY_HELP:
        case ID_TRAY_CHECK_VERSION:
            if (ConfirmDiscardSettingsChanges()) {
                // The tray entries first open the window, which may ask for the password, then
                // show the help group and select the matching page.
                OpenMainWindow();
                PressButton(ID_TOOLBAR_HELP);
                leftPanel.FillNavigationTree(1);
                leftPanel.SelectPage(id == ID_TRAY_ABOUT  ? PAGE_ABOUT
                                     : id == ID_TRAY_HELP ? PAGE_HELP
                                                          : PAGE_CHECK_UPDATES);
            }
            return true;
        case ID_IMPORT_DONE:
            // After an import both the list and the navigation tree are rebuilt.
            storedPasswordsPage.ReloadList();
            leftPanel.FillNavigationTree(3);
            return true;
        case ID_TOOLBAR_LOCK:
        case ID_TRAY_LOCK:
            ToggleStoreLock();
            return true;
        case ID_TOOLBAR_SAVE:
            SaveEverything();
            return true;
        case ID_TOOLBAR_EXIT:
        case ID_TRAY_EXIT:
            // Exit is refused as long as the user keeps unapplied settings changes.
            if (ConfirmDiscardSettingsChanges()) {
                ExitProgram();
            }
            return true;
        case ID_TRAY_OPEN:
            OpenMainWindow();
            return true;
        case ID_DISCARD_LOCKED_STORE:
            DropLockedStore();
            return true;
        case ID_GENERATE_AND_COPY_CMD:
            generatorPage.GenerateAndCopy();
            return true;
        case IDOK:
        case IDCANCEL:
            // A close request arrives as IDCANCEL: closing never ends the program.
            return true;
        default:
            return false;
    }
}

bool CMainWindow::OnNotify(NMHDR* header, LRESULT& result) {
    // Only the toolbar's custom-draw notifications are handled.
    if (header->idFrom != IDC_TOOLBAR || header->code != static_cast<UINT>(NM_CUSTOMDRAW)) {
        return false;
    }
    const NMCUSTOMDRAW* draw = reinterpret_cast<const NMCUSTOMDRAW*>(header);
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        // An etched line under the buttons.
        RECT client;
        GetClientRect(toolbar, &client);
        // A 2-pixel band between 4 and 2 pixels above the bottom, reaching one pixel past the
        // right edge.
        RECT line = {client.left, client.bottom - 4, client.right + 1, client.bottom - 2};
        DrawSunkenFrame(draw->hdc, line);
    }
    // The buttons are then drawn as usual, and no per-item notifications are requested.
    result = CDRF_DODEFAULT;
    return true;
}

// ---- Tray icon and menu ----

void CMainWindow::AddTrayIcon() {
    // In invisible mode no icon is added, so only the hotkeys can reach the program.
    if (theSettings.invisibleMode) {
        return;
    }
    NOTIFYICONDATAA icon = {};
    // The version-2 size is used for the structure the shell reads.
    icon.cbSize = NOTIFYICONDATAA_V2_SIZE;
    icon.hWnd = Handle();
    icon.uID = IDC_TRAY_ICON;
    icon.uFlags = NIF_MESSAGE | NIF_ICON;
    icon.uCallbackMessage = WM_TRAYICON_NOTIFY;
    icon.hIcon = trayIcon;
    Shell_NotifyIconA(NIM_ADD, &icon);
    // The tip is set by a second call; snprintf truncates the title to fit szTip.
    icon.uFlags = NIF_ICON | NIF_TIP;
    std::snprintf(icon.szTip, sizeof(icon.szTip), "%s \n", theAppTitle.c_str());
    Shell_NotifyIconA(NIM_MODIFY, &icon);
}

void CMainWindow::RemoveTrayIcon() {
    // The shell identifies the icon by window and id alone, so no other field is needed.
    NOTIFYICONDATAA icon = {};
    icon.cbSize = NOTIFYICONDATAA_V2_SIZE;
    icon.hWnd = Handle();
    icon.uID = IDC_TRAY_ICON;
    Shell_NotifyIconA(NIM_DELETE, &icon);
}

void CMainWindow::DestroyTrayMenu() {
    if (trayMenu != nullptr) {
        DestroyMenu(trayMenu);
        trayMenu = nullptr;
        // The popup is a submenu of trayMenu and is destroyed with it, so its handle is cleared
        // too.
        trayPopup = nullptr;
    }
    ClearTrayMenuItems();
}

void CMainWindow::OnTrayNotify(WPARAM iconId, LPARAM mouseMessage) {
    // With this callback setup, wParam carries the icon id and lParam the mouse message.
    if (iconId != IDC_TRAY_ICON) {
        return;
    }
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        // Brings the program forward before the window opens, also while the password prompt runs.
        SetForegroundWindow(Handle());
        OpenMainWindow();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        ShowTrayMenu();
    }
}

void CMainWindow::ShowTrayMenu() {
    if (trayMenu == nullptr) {
        return;
    }
    // Fetched again each time, since DestroyTrayMenu may have cleared it.
    trayPopup = GetSubMenu(trayMenu, 0);
    POINT cursor;
    GetCursorPos(&cursor);
    // The menu's owner must be the foreground window, or the menu does not close on a click
    // elsewhere.
    SetForegroundWindow(Handle());
    UINT flags = WindowsVersion().major == 4
                     ? (TPM_RIGHTALIGN | TPM_BOTTOMALIGN)
                     : (TPM_BOTTOMALIGN | TPM_VERNEGANIMATION | TPM_HORNEGANIMATION);
    // Without TPM_RETURNCMD the chosen item arrives as WM_COMMAND and is handled by OnCommand.
    TrackPopupMenuEx(trayPopup, flags, cursor.x, cursor.y, Handle(), nullptr);
    // Without this the menu does not close when the user clicks elsewhere.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

// ---- Opening, lock, save ----

void CMainWindow::OpenMainWindow() {
    CSettings& settings = theSettings;
    HWND window = Handle();
    // The password is asked only when a protected window is being brought from hidden; a cancelled
    // prompt records the hidden state and leaves the window hidden.
    if (settings.protectWithPassword && !IsWindowVisible(window)) {
        CCheckPassword prompt(nullptr);
        if (prompt.Run() != IDOK) {
            settings.windowShowState = SW_HIDE;
            return;
        }
        // Example: protected, hidden, saved SW_HIDE; after IDOK the state becomes SW_SHOWNORMAL,
        // which OpenShowCommand returns, so the window opens normally.
        if (settings.windowShowState == SW_HIDE) {
            settings.windowShowState = SW_SHOWNORMAL;
        }
    }
    ShowWindow(window,
               OpenShowCommand(IsIconic(window) != FALSE, !IsWindowVisible(window),
                               settings.protectWithPassword != 0, settings.windowShowState));
    SetForegroundWindow(window);
}

void CMainWindow::ToggleStoreLock() {
    if (!ConfirmDiscardSettingsChanges()) {
        return;
    }
    CSettings& settings = theSettings;
    // storeLocked is -1 while the list is open; locking needs the encryption option and at least
    // one stored entry.
    if (settings.encryptStoredPasswords == 0 && settings.storeLocked == -1) {
        ShowMessageBox(Handle(), theAppTitle, "",
                       "To lock 'Stored Passwords', you need to turn on 'Encrypt Stored "
                       "Passwords' option!",
                       IDI_NOTICE);
    } else if (settings.storedCount <= 0 && settings.storeLocked == -1) {
        ShowMessageBox(Handle(), "Encode", "", "'Stored Passwords' list is empty", IDI_NOTICE);
    } else {
        PressButton(ID_TOOLBAR_LOCK);
        if (settings.storeLocked == -1) {
            // A list that could not be written stays open (and in memory): no relabelling.
            if (LockStore(settings)) {
                SetLockButtonLabel(kLabelUnlock);
                PressButton(ID_TOOLBAR_TOOLS);
                settingsPage.RefreshLockControls();
            }
        } else if (settings.storeLocked == 1) {
            // lockPromptTarget is 1 only while the unlock prompt runs, and returns to 0 whether or
            // not the password was right.
            settings.lockPromptTarget = 1;
            CCheckPassword prompt(nullptr);
            if (prompt.Run() == IDOK) {
                UnlockStore(settings);
                SetLockButtonLabel(kLabelLock);
                PressButton(ID_TOOLBAR_TOOLS);
                settingsPage.RefreshLockControls();
            }
            settings.lockPromptTarget = 0;
        }
        // Reloaded after either outcome, showing the list or its locked state.
        storedPasswordsPage.ReloadList();
    }
    // Redrawn in every case, also after a notice, so the pressed state shown matches the control.
    RedrawToolbar();
}

void CMainWindow::DropLockedStore() {
    // Nothing to discard unless the store is locked; the button goes back to Lock before the
    // locked data is dropped.
    if (theSettings.storeLocked != 1) {
        return;
    }
    SetLockButtonLabel(kLabelLock);
    DiscardLockedStore(theSettings);
    RedrawToolbar();
}

void CMainWindow::SaveEverything() {
    if (!ConfirmDiscardSettingsChanges()) {
        return;
    }
    // Save shows as pressed while both saves run and is released afterwards.
    PressButton(ID_TOOLBAR_SAVE);
    // Both saves run even when the first fails, so the store is still written.
    bool settingsSaved = theSettings.SaveSettings();
    bool storeSaved = SaveStore(theSettings);
    // A failed save has shown its own message; the notice would then say the opposite.
    if (settingsSaved && storeSaved) {
        ShowMessageBox(Handle(), theAppTitle, "", "All settings have been saved.", IDI_NOTICE);
    }
    SendMessageA(toolbar, TB_CHECKBUTTON, ID_TOOLBAR_SAVE, FALSE);
}

// ---- Exit ----

bool CMainWindow::ConfirmExitDuringJob(CRunningJob& job, const char* doneWhat) {
    HWND progress = job.ProgressWindow();
    // The job is held while the question is open and resumed whatever the answer; only Yes aborts
    // it. Example: doneWhat "encrypted" gives "Your data are being encrypted. Do you really want
    // to exit?".
    SendMessageA(progress, WM_JOB_SUSPEND, 0, 0);
    std::string text = std::string("Your data are being ") + doneWhat;
    text += job.MayLoseData() ? ".\nAttention! It can be lost!\nDo you really want to exit?"
                              : ". Do you really want to exit?";
    bool yes = AskYesNo(Handle(), "Attention!", "", text, IDI_QUESTION);
    SendMessageA(progress, WM_JOB_RESUME, 0, 0);
    if (!yes) {
        return false;
    }
    SendMessageA(progress, WM_JOB_ABORT, 0, 0);
    return true;
}

void CMainWindow::SaveWindowGeometry() {
    CSettings& settings = theSettings;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(Handle(), &placement);
    // The placement counts from the work area; the start-up places the window in screen
    // coordinates, so convert, or a taskbar at the top or left would move it every run.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& normal = placement.rcNormalPosition;
    // Example: a 40-pixel taskbar at the top gives rcWork.top 40 and rcMonitor.top 0, so a
    // placement top of 100 is saved as 140.
    settings.windowLeft = normal.left + (monitor.rcWork.left - monitor.rcMonitor.left);
    settings.windowTop = normal.top + (monitor.rcWork.top - monitor.rcMonitor.top);
    settings.windowWidth = normal.right - normal.left;
    settings.windowHeight = normal.bottom - normal.top;
    // A hidden window saves 0 (SW_HIDE), so the next start leaves it hidden.
    settings.windowShowState =
        IsWindowVisible(Handle()) ? static_cast<std::int32_t>(placement.showCmd) : 0;
}

void CMainWindow::ExitProgram() {
    CSettings& settings = theSettings;
    // Set before the job questions and reset to 0 when the user declines, so the program goes on
    // running.
    settings.shuttingDown = 1;
    // The questions about running file jobs; each job is held while its question is open.
    if (settings.encryptionRunning == 1 && theEncryptionJob != nullptr &&
        !ConfirmExitDuringJob(*theEncryptionJob, "encrypted")) {
        settings.shuttingDown = 0;
        return;
    }
    if (settings.decryptionRunning == 1 && theDecryptionJob != nullptr &&
        !ConfirmExitDuringJob(*theDecryptionJob, "decrypted")) {
        settings.shuttingDown = 0;
        return;
    }

    CleanTemporaryFolder(TemporaryFolderPath());
    RemoveTrayIcon();
    DestroyTrayMenu();
    // The geometry and splitter position need the window, so they are read before DestroyWindow.
    SaveWindowGeometry();
    if (splitter.Handle() != nullptr) {
        settings.splitterPos = ChildRect(splitter.Handle(), Handle()).left;
    }
    UnregisterProgramHotkeys(Handle());
    // Empties the map so VisiblePage returns nullptr while the window is torn down.
    pageMap.clear();
    // The settings are written after the geometry, splitter position and window state have been
    // stored in them.
    settings.SaveSettings();
    SaveStore(settings);
    // The workers of aborted jobs get this long to clean up; the process does not wait longer.
    Sleep(500);
    // Sends WM_DESTROY, whose PostQuitMessage ends the message loop.
    DestroyWindow(Handle());
}
