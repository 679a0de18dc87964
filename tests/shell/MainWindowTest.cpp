// The main window built by its creation sequence: pages, toolbar, tree, layout and commands.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/encryption/WindowEncryption.h"
#include "shell/MainWindow.h"
#include "store/Settings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The settings folder points into a fresh temporary directory, so each test starts without a
// settings.dat and saves land there.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        theSettings.programFolder = home.Path() + "\\";
        theSettings.formsPath = theSettings.programFolder + "\\forms.dat";
    }

    // Create must come before the creation sequence. PumpMessages then handles anything posted
    // during it before the checks run.
    void Open() {
        window = std::make_unique<CMainWindow>();
        ASSERT_TRUE(window->Create());
        window->RunCreationSequence();
        PumpMessages();
    }

    // The visible pages' ids.
    std::vector<int> VisiblePages() {
        std::vector<int> ids;
        // These are the nine page ids the window maps, matching the pageMap size of 9 checked at
        // creation.
        for (int id : {354, 390, 391, 392, 393, 394, 388, 385, 395}) {
            if (IsWindowVisible(window->PageById(id)->Handle())) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    bool Pressed(int command) {
        return SendMessageA(window->toolbar, TB_ISBUTTONCHECKED, command, 0) != 0;
    }

    std::string LockLabel() {
        char text[32] = {};
        SendMessageA(window->toolbar, TB_GETBUTTONTEXTA, ID_TOOLBAR_LOCK,
                     reinterpret_cast<LPARAM>(text));
        return text;
    }

    // The id goes in wParam and lParam is 0, the form a menu or accelerator command takes.
    void Command(int id) { SendMessageA(window->Handle(), WM_COMMAND, id, 0); }

    // The client rectangle's left edge is 0, so its right edge is the client width.
    int ClientWidth() {
        RECT client;
        GetClientRect(window->Handle(), &client);
        return client.right;
    }

    CTempDir home;
    std::unique_ptr<CMainWindow> window;
};

TEST_F(MainWindowTest, CreationShowsTheSettingsPageAndTheSavedPlacement) {
    Open();
    EXPECT_EQ(window->currentPage, 354);
    EXPECT_EQ(VisiblePages(), std::vector<int>{354});
    EXPECT_EQ(window->leftPanel.SelectedPage(), 354);
    EXPECT_EQ(window->leftPanel.treeMode, 0);
    EXPECT_TRUE(Pressed(ID_TOOLBAR_TOOLS));
    EXPECT_EQ(LockLabel(), "Lock");
    EXPECT_EQ(window->pageMap.size(), 9u);
    // No settings.dat: the defaults, 20, 20 and shown normally.
    RECT rect;
    GetWindowRect(window->Handle(), &rect);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 20);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    char title[32] = {};
    GetWindowTextA(window->Handle(), title, sizeof(title));
    EXPECT_STREQ(title, "Quillvault");
}

// At 900 by 600 the tree spans 0 to 140, the 3-pixel splitter 140 to 143, and the host the rest.
// For a client width of 884, maxX would be 884 - 500 - 3 = 381.
TEST_F(MainWindowTest, PanesAreLaidOutAroundTheSplitter) {
    Open();
    SetWindowPos(window->Handle(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
    RECT client, toolbar, left, bar, host, page;
    GetClientRect(window->Handle(), &client);
    toolbar = RectInParent(window->toolbar);
    left = RectInParent(window->leftPanel.Handle());
    bar = RectInParent(window->splitter.Handle());
    host = RectInParent(window->rightPanel.Handle());
    page = RectInParent(window->PageById(354)->Handle());

    EXPECT_EQ(left.top, toolbar.bottom);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right, 140);  // the default splitter position
    EXPECT_EQ(bar.left, 140);
    EXPECT_EQ(bar.right - bar.left, 3);
    EXPECT_EQ(host.left, 143);
    EXPECT_EQ(host.right, client.right);
    EXPECT_EQ(host.bottom, client.bottom);
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.right, host.right - host.left);
    EXPECT_EQ(page.bottom, host.bottom - host.top);
    EXPECT_EQ(window->splitter.minX, 140);
    EXPECT_EQ(window->splitter.maxX, client.right - 500 - 3);
}

// Page 392 is expected to need 555 by 500. The splitter limit drops by 5 from page 390's, which
// fits the encryption page needing 550 under the same formula.
TEST_F(MainWindowTest, PageSwitchingSetsTheMinimumSizeAndSplitterLimit) {
    Open();
    SetWindowPos(window->Handle(), nullptr, 0, 0, 1000, 650, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(window->ShowPage(390), 0);
    EXPECT_EQ(VisiblePages(), std::vector<int>{390});
    const int encryptionLimit = window->splitter.maxX;
    EXPECT_EQ(window->ShowPage(392), 0);
    EXPECT_EQ(VisiblePages(), std::vector<int>{392});
    EXPECT_EQ(window->pageWidth, 555);
    EXPECT_EQ(window->pageHeight, 500);
    EXPECT_EQ(encryptionLimit - window->splitter.maxX, 555 - 550);

    MINMAXINFO info = {};
    SendMessageA(window->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT panel, toolbar;
    GetWindowRect(window->leftPanel.Handle(), &panel);
    GetWindowRect(window->toolbar, &toolbar);
    // The minimum width is the page width plus the tree panel plus 12. The minimum height is the
    // page height plus the toolbar.
    EXPECT_EQ(info.ptMinTrackSize.x, 555 + (panel.right - panel.left) + 12);
    EXPECT_EQ(info.ptMinTrackSize.y, 500 + (toolbar.bottom - toolbar.top));

    // Narrower than the page: refused by the minimum tracking size.
    SetWindowPos(window->Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT rect;
    GetWindowRect(window->Handle(), &rect);
    EXPECT_GE(rect.right - rect.left, info.ptMinTrackSize.x);
}

// Page 0 is refused with 1 and the current page stays. An unknown id is accepted with 0: nothing
// is shown, the width falls back to 500, and VisiblePage is null.
TEST_F(MainWindowTest, PageZeroIsRefusedAndAnUnknownPageHidesTheCurrentOne) {
    Open();
    EXPECT_EQ(window->ShowPage(0), 1);
    EXPECT_EQ(window->currentPage, 354);
    EXPECT_EQ(window->ShowPage(777), 0);
    EXPECT_EQ(window->currentPage, 777);
    EXPECT_TRUE(VisiblePages().empty());
    EXPECT_EQ(window->pageWidth, 500);
    EXPECT_EQ(window->VisiblePage(), nullptr);
}

// Each row gives the tree mode, the page and the single pressed button a command should leave.
// ID_IMPORT_DONE opens Stored Passwords in mode 3 with Tools still pressed; the tray items use the
// help list.
TEST_F(MainWindowTest, ToolbarAndTrayCommandsSwitchTreeAndPage) {
    Open();
    static const struct {
        int command;
        int mode;
        int page;
        int pressed;
    } cases[] = {
        {ID_TOOLBAR_HELP, 1, 388, ID_TOOLBAR_HELP},
        {ID_TOOLBAR_TOOLS, 2, 354, ID_TOOLBAR_TOOLS},
        {ID_IMPORT_DONE, 3, 392, ID_TOOLBAR_TOOLS},
        {ID_TRAY_HELP, 1, 385, ID_TOOLBAR_HELP},
        {ID_TRAY_CHECK_VERSION, 1, 395, ID_TOOLBAR_HELP},
        {ID_TRAY_ABOUT, 1, 388, ID_TOOLBAR_HELP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        Command(c.command);
        EXPECT_EQ(window->leftPanel.treeMode, c.mode);
        EXPECT_EQ(window->leftPanel.SelectedPage(), c.page);
        EXPECT_EQ(window->currentPage, c.page);
        EXPECT_EQ(VisiblePages(), std::vector<int>{c.page});
        for (int button : {ID_TOOLBAR_TOOLS, ID_TOOLBAR_HELP, ID_TOOLBAR_SAVE, ID_TOOLBAR_LOCK}) {
            EXPECT_EQ(Pressed(button), button == c.pressed) << "button " << button;
        }
    }
}

// The help hotkey must both reshow the hidden window and open the Help page.
TEST_F(MainWindowTest, TheHelpHotkeyIdOpensTheHelpPage) {
    Open();
    ShowWindow(window->Handle(), SW_HIDE);
    SendMessageA(window->Handle(), WM_HOTKEY, ID_HOTKEY_HELP, 0);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(window->currentPage, 385);
}

TEST_F(MainWindowTest, ASplitterMoveWidensTheTreeAndNarrowsTheHost) {
    Open();
    SetWindowPos(window->Handle(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
    RECT left = RectInParent(window->leftPanel.Handle());
    RECT host = RectInParent(window->rightPanel.Handle());
    // lParam carries the offset. The tree's right edge and the host's left edge both move by 25,
    // the host keeps its right edge, and the page still fills the narrower host.
    SendMessageA(window->Handle(), WM_SPLITTER_MOVED, 0, 25);
    RECT leftAfter = RectInParent(window->leftPanel.Handle());
    RECT hostAfter = RectInParent(window->rightPanel.Handle());
    RECT page = RectInParent(window->PageById(354)->Handle());
    EXPECT_EQ(leftAfter.right, left.right + 25);
    EXPECT_EQ(hostAfter.left, host.left + 25);
    EXPECT_EQ(hostAfter.right, host.right);
    EXPECT_EQ(page.right, hostAfter.right - hostAfter.left);
}

TEST_F(MainWindowTest, TheCloseBoxOnlyHidesTheWindow) {
    Open();
    SendMessageA(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindow(window->Handle()));
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    // IDCANCEL must not destroy the window either.
    Command(IDCANCEL);
    EXPECT_TRUE(IsWindow(window->Handle()));
}

TEST_F(MainWindowTest, ALockedListShowsUnlockUntilItIsDropped) {
    // Settings are saved with stored-password encryption on before Open, so creation finds the
    // list locked (1) and labels the button Unlock. Dropping the list sets the state to -1.
    theSettings.ResetSettingsDefaults();
    theSettings.encryptStoredPasswords = 1;
    ASSERT_TRUE(theSettings.SaveSettings());
    Open();
    EXPECT_EQ(theSettings.storeLocked, 1);
    EXPECT_EQ(LockLabel(), "Unlock");
    Command(ID_DISCARD_LOCKED_STORE);
    EXPECT_EQ(theSettings.storeLocked, -1);
    EXPECT_EQ(LockLabel(), "Lock");
    // Nothing locked any more: a second drop changes nothing.
    Command(ID_DISCARD_LOCKED_STORE);
    EXPECT_EQ(LockLabel(), "Lock");
}

TEST_F(MainWindowTest, ExitSavesTheGeometryAndDestroysTheWindow) {
    Open();
    SetWindowPos(window->Handle(), nullptr, 30, 40, 800, 560, SWP_NOZORDER);
    HWND handle = window->Handle();
    Command(ID_TOOLBAR_EXIT);
    EXPECT_FALSE(IsWindow(handle));
    MSG quit;
    // Exit posts WM_QUIT. PM_REMOVE takes it out of the queue so it cannot end a later message
    // loop.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // Resetting to defaults before loading proves the geometry came from the file Exit wrote.
    theSettings.ResetSettingsDefaults();
    ASSERT_TRUE(theSettings.LoadSettings());
    EXPECT_EQ(theSettings.windowLeft, 30);
    EXPECT_EQ(theSettings.windowTop, 40);
    EXPECT_EQ(theSettings.windowWidth, 800);
    EXPECT_EQ(theSettings.windowHeight, 560);
    EXPECT_EQ(theSettings.windowShowState, SW_SHOWNORMAL);
    EXPECT_EQ(theSettings.splitterPos, 140);
}

// The saved value is a show command: 3 is SW_SHOWMAXIMIZED and 1 is SW_SHOWNORMAL. A saved 0
// (SW_HIDE) or a minimised, unprotected window always opens normally.
TEST(OpenMainWindow, ShowCommand) {
    static const struct {
        bool minimised, hidden, protect;
        int saved, expected;
    } cases[] = {
        {false, true, false, 0, SW_SHOWNORMAL},  // hidden, unprotected: shown normally
        {true, false, false, 3, SW_SHOWNORMAL},  // minimised, unprotected: restored
        {false, true, true, 1, SW_SHOWNORMAL},   // protected: the saved state after the prompt
        {false, true, true, 3, SW_SHOWMAXIMIZED},
        {false, false, false, 3, SW_SHOWMAXIMIZED},  // visible: the saved state
        {false, false, false, 0, SW_SHOWNORMAL},     // never hides a window being opened
        {false, false, true, 0, SW_SHOWNORMAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenShowCommand(c.minimised, c.hidden, c.protect, c.saved), c.expected)
            << c.minimised << c.hidden << c.protect << " saved " << c.saved;
    }
}

}  // namespace
