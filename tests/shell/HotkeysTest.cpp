// Turning stored hotkey values into what RegisterHotKey takes.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include "shell/Hotkeys.h"

namespace {

TEST(Hotkeys, StoredFlagsBecomeRegisterHotKeyModifiers) {
    static const struct {
        std::uint32_t value;
        UINT key;
        UINT modifiers;
    } cases[] = {
        {0x00310002, '1', MOD_CONTROL},  // the default Ctrl+1
        {0x00340002, '4', MOD_CONTROL},
        {0x00410001, 'A', MOD_SHIFT},
        {0x00410004, 'A', MOD_ALT},
        {0x00410008, 'A', MOD_WIN},  // the "extended" flag is the Windows key
        {0x0070000F, VK_F1, MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_WIN},
        {0x00000002, 0, MOD_CONTROL},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotkeyVirtualKey(c.value), c.key) << std::hex << c.value;
        EXPECT_EQ(HotkeyModifiers(c.value), c.modifiers) << std::hex << c.value;
    }
}

TEST(Hotkeys, AValueWithoutKeyRegistersNothing) {
    // RegisterHotKey with key 0 would succeed and grab a bare modifier; the program never asks.
    EXPECT_FALSE(RegisterHotkeyValue(nullptr, 1999, 0));
    EXPECT_FALSE(RegisterHotkeyValue(nullptr, 160, 0x00000002));
}

TEST(Hotkeys, ATakenCombinationIsRefusedQuietly) {
    const std::uint32_t ctrlAltF12 = (VK_F12 << 16) | HOTKEYF_CONTROL | HOTKEYF_ALT;
    ASSERT_TRUE(RegisterHotkeyValue(nullptr, 160, ctrlAltF12));
    EXPECT_FALSE(RegisterHotkeyValue(nullptr, 161, ctrlAltF12));
    UnregisterHotKey(nullptr, 160);
}

}  // namespace
