// The navigation panel's tree: its four modes and the selection that asks for a page.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/WindowLeftPanel.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// The panel is a child of the recorder window, which keeps every page id the tree asks for and
// answers with showPageAnswer.
class NavigationTreeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(panel.Create(recorder.Handle()));
        MoveWindow(panel.Handle(), 0, 0, 200, 300, TRUE);
    }

    // Labels and page ids of the root items, top to bottom.
    std::vector<std::pair<std::string, int>> Items() const {
        std::vector<std::pair<std::string, int>> items;
        // Starts at the first root item and follows TVGN_NEXT siblings until null, so only the
        // root level is read.
        HTREEITEM item =
            reinterpret_cast<HTREEITEM>(SendMessageA(panel.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        while (item != nullptr) {
            char text[64] = {};
            TVITEMA data = {};
            data.mask = TVIF_TEXT | TVIF_PARAM;
            data.hItem = item;
            data.pszText = text;
            data.cchTextMax = sizeof(text);
            SendMessageA(panel.tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
            // Each item's lParam holds the page id it asks for.
            items.emplace_back(text, static_cast<int>(data.lParam));
            item = reinterpret_cast<HTREEITEM>(SendMessageA(panel.tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                            reinterpret_cast<LPARAM>(item)));
        }
        return items;
    }

    CRecorderWindow recorder;
    CWindowLeftPanel panel;
};

// Tools mode lists six pages and help mode three; Items compares against these in order.
const std::vector<std::pair<std::string, int>> kTools = {
    {"Settings", 354},         {"Encryption", 390},         {"Decryption", 391},
    {"Stored Passwords", 392}, {"Password Generator", 393}, {"Import/Export", 394},
};
const std::vector<std::pair<std::string, int>> kHelp = {
    {"About", 388}, {"Help", 385}, {"Check for updates", 395}};

// Creating the panel alone must fill the tools list, select Settings and send a request for page
// 354.
TEST_F(NavigationTreeTest, CreationFillsTheToolsListAndAsksForTheSettingsPage) {
    EXPECT_EQ(panel.treeMode, 0);
    EXPECT_EQ(Items(), kTools);
    EXPECT_EQ(panel.SelectedPage(), 354);
    ASSERT_FALSE(recorder.pageRequests.empty());
    EXPECT_EQ(recorder.pageRequests.back(), 354);
}

// Mode 1 shows the help list with About selected. Modes 2 and 0 select Settings, and mode 3
// selects Stored Passwords. Requests are cleared per row, so each check sees only that fill's
// requests.
TEST_F(NavigationTreeTest, EachModeShowsItsListAndSelection) {
    static const struct {
        int mode;
        bool help;
        int selected;
    } cases[] = {{1, true, 388}, {2, false, 354}, {3, false, 392}, {0, false, 354}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        recorder.pageRequests.clear();
        panel.FillNavigationTree(c.mode);
        EXPECT_EQ(panel.treeMode, c.mode);
        EXPECT_EQ(Items(), c.help ? kHelp : kTools);
        EXPECT_EQ(panel.SelectedPage(), c.selected);
        ASSERT_FALSE(recorder.pageRequests.empty());
        EXPECT_EQ(recorder.pageRequests.back(), c.selected);
        // Emptying the list never asks for page 0.
        for (int request : recorder.pageRequests) {
            EXPECT_NE(request, 0);
        }
    }
}

// An answer of 1 refuses the page: the request for 390 is recorded but Settings stays selected. An
// answer of 0 lets the selection move.
TEST_F(NavigationTreeTest, ARefusedPageKeepsTheOldSelection) {
    recorder.showPageAnswer = 1;
    recorder.pageRequests.clear();
    panel.SelectPage(390);
    EXPECT_EQ(recorder.pageRequests, std::vector<int>{390});
    EXPECT_EQ(panel.SelectedPage(), 354);

    recorder.showPageAnswer = 0;
    panel.SelectPage(390);
    EXPECT_EQ(panel.SelectedPage(), 390);
}

// A page id missing from the current list sends no request and leaves the selection as it was.
TEST_F(NavigationTreeTest, APageOutsideTheListSelectsNothing) {
    recorder.pageRequests.clear();
    panel.SelectPage(388);  // About is in the help list, not the tools list
    EXPECT_TRUE(recorder.pageRequests.empty());
    EXPECT_EQ(panel.SelectedPage(), 354);
}

// After the resize, the tree is expected to cover the panel exactly, 170 by 250 from its origin.
TEST_F(NavigationTreeTest, TheTreeFillsThePanel) {
    MoveWindow(panel.Handle(), 0, 0, 170, 250, TRUE);
    RECT tree = RectInParent(panel.tree);
    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.top, 0);
    EXPECT_EQ(tree.right, 170);
    EXPECT_EQ(tree.bottom, 250);
}

}  // namespace
