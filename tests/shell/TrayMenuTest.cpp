// The tray menu made owner-drawn from menu resource 2.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include "shell/DialogBase.h"
#include "shell/TrayMenu.h"

namespace {

// SetUp loads the menu, takes its first popup and fills the global record list. TearDown clears
// that list, so each test starts from an empty one.
class TrayMenuTest : public testing::Test {
protected:
    void SetUp() override {
        menu = LoadMenuA(ProgramInstance(), MAKEINTRESOURCEA(IDR_TRAY_MENU));
        ASSERT_NE(menu, nullptr);
        popup = GetSubMenu(menu, 0);
        BuildOwnerDrawnTrayMenu(popup);
    }
    void TearDown() override {
        DestroyMenu(menu);
        // The menu is destroyed before its records are cleared, because each item's data points
        // into the record list.
        ClearTrayMenuItems();
    }
    HMENU menu = nullptr;
    HMENU popup = nullptr;
};

// The header and the separators carry command 0 and no bitmap. Every other item has its command
// and a bitmap number.
TEST_F(TrayMenuTest, EveryPositionGetsItsRecord) {
    static const struct {
        UINT command;
        const char* text;
        int bitmap;
        bool separator;
    } expected[] = {
        {0, "", 0, false},  // the header band
        {306, "Open Main Window", 89, false},
        {0, "", 0, true},
        {64, "Lock/Unlock", 91, false},
        {0, "", 0, true},
        {300, "About", 86, false},
        {301, "Help", 88, false},
        {80, "Check the latest version", 92, false},
        {0, "", 0, true},
        {303, "Exit", 87, false},
    };
    ASSERT_EQ(GetMenuItemCount(popup), 10);
    ASSERT_EQ(theTrayMenuItems.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        // Records are held by pointer in menu order, so position i of the popup matches record i.
        const CTrayMenuItem& item = *theTrayMenuItems[static_cast<size_t>(i)];
        EXPECT_EQ(item.isHeader, i == 0);
        EXPECT_EQ(item.text, expected[i].text);
        EXPECT_EQ(item.isSeparator, expected[i].separator);
        EXPECT_EQ(item.hasIcon, expected[i].bitmap != 0);
        EXPECT_EQ(item.iconBitmap, expected[i].bitmap);

        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoA(popup, static_cast<UINT>(i), TRUE, &info));
        EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u);
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, expected[i].separator);
        EXPECT_EQ(info.wID, expected[i].command);
        // Each item's data is the address of its own record, which is how the owner-drawn item
        // finds its text and bitmap.
        EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(&item));
        if (i == 0) {
            // The header band is disabled so that it cannot be chosen.
            EXPECT_NE(info.fState & MFS_DISABLED, 0u);
        }
    }
}

TEST_F(TrayMenuTest, ItemSizesAndTheBandBottom) {
    CTrayMenuItem header, separator, item;
    header.isHeader = true;
    separator.isSeparator = true;
    // The heights are 25 for the header, 6 for a separator and 20 for an item. The second
    // argument, the text width, matters only to the width.
    EXPECT_EQ(TrayMenuItemSize(header, 0).cy, 25);
    EXPECT_EQ(TrayMenuItemSize(separator, 0).cy, 6);
    EXPECT_EQ(TrayMenuItemSize(item, 0).cy, 20);
    // The width is 20 plus 25 plus the text width, with at least 100 for the text: 30 gives 145,
    // and 140 gives 185.
    EXPECT_EQ(TrayMenuItemSize(item, 30).cx, 20 + 25 + 100);  // short texts get 100
    EXPECT_EQ(TrayMenuItemSize(item, 140).cx, 20 + 25 + 140);
    // 25 for the header, 6 items of 20, 3 separators of 6.
    EXPECT_EQ(TrayMenuBottom(), 163);
}

}  // namespace
