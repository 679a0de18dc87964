// Field exchange between a real dialog's controls and an object's fields, both directions.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/DialogBase.h"
#include "shell/FieldExchange.h"

namespace {

// Binds one control of template 9001 to each field kind. check8 is a one-byte field, to show Check
// works with both 8-bit and 32-bit members.
class CFieldsDialog : public CDialogBase {
public:
    std::string text;
    std::int32_t number = 0;
    std::int32_t check32 = 0;
    std::uint8_t check8 = 0;
    std::int32_t choice = 0;
    std::uint32_t hotkey = 0;

protected:
    void DeclareFields(CFieldList& fields) override {
        fields.Text(9002, text);
        fields.Int(9003, number);
        fields.Check(9004, check32);
        // choice is the index of the checked button within the list, so 2 means 9007. A value of
        // -1 means no button is checked.
        fields.Radio({9005, 9006, 9007}, choice);
        // The hotkey field keeps the key above bit 16 and the modifier flags in the low bits.
        fields.Hotkey(9008, hotkey);
        fields.Check(9009, check8);
    }
};

class FieldExchangeTest : public testing::Test {
protected:
    // Each test gets a freshly created modeless dialog. The ASSERT stops the test if creation
    // fails.
    void SetUp() override { ASSERT_TRUE(dialog.CreateModeless(9001, nullptr)); }
    CFieldsDialog dialog;
};

TEST_F(FieldExchangeTest, WrittenFieldsReadBackUnchanged) {
    dialog.text = "Hello, \xE4 world";  // 8-bit text passes unchanged
    dialog.number = -42;
    dialog.check32 = 1;
    dialog.check8 = 1;
    dialog.choice = 2;
    dialog.hotkey = 0x00310002;  // Ctrl+1
    dialog.WriteFields();

    EXPECT_EQ(dialog.ItemText(9002), "Hello, \xE4 world");
    EXPECT_EQ(dialog.ItemText(9003), "-42");
    EXPECT_FALSE(dialog.IsChecked(9005));
    EXPECT_FALSE(dialog.IsChecked(9006));
    EXPECT_TRUE(dialog.IsChecked(9007));

    // Every field is zeroed first, so matching values after ReadFields can only have come from the
    // controls.
    dialog.text.clear();
    dialog.number = 0;
    dialog.check32 = 0;
    dialog.check8 = 0;
    dialog.choice = 0;
    dialog.hotkey = 0;
    dialog.ReadFields();
    EXPECT_EQ(dialog.text, "Hello, \xE4 world");
    EXPECT_EQ(dialog.number, -42);
    EXPECT_EQ(dialog.check32, 1);
    EXPECT_EQ(dialog.check8, 1);
    EXPECT_EQ(dialog.choice, 2);
    EXPECT_EQ(dialog.hotkey, 0x00310002u);
}

TEST_F(FieldExchangeTest, ControlsChangedByTheUserReachTheFields) {
    dialog.SetItemText(9002, "typed");
    dialog.SetChecked(9004, true);
    dialog.SetChecked(9006, true);
    dialog.ReadFields();
    EXPECT_EQ(dialog.text, "typed");
    EXPECT_EQ(dialog.check32, 1);
    // Nothing touched 9009, so check8 stays 0. Checking the second radio button, 9006, reads back
    // as index 1.
    EXPECT_EQ(dialog.check8, 0);
    EXPECT_EQ(dialog.choice, 1);
}

// Writing -1 leaves every radio unchecked. Reading then has to overwrite the leftover 5 with -1.
TEST_F(FieldExchangeTest, RadioGroupWithNothingCheckedReadsMinusOne) {
    dialog.choice = -1;
    dialog.WriteFields();
    dialog.choice = 5;
    dialog.ReadFields();
    EXPECT_EQ(dialog.choice, -1);
}

// number is set to 99 before each read, so every expected 0 comes from the parse. Text that is not
// a whole number within int32, such as "2147483648", "1.5" or "", reads as 0 and the control is
// rewritten to "0". Valid text, spaces included, is left as typed.
TEST_F(FieldExchangeTest, IntegerEditReadsNonNumbersAsZeroAndShowsZero) {
    static const struct {
        const char* typed;
        std::int32_t value;
        const char* shownAfter;
    } cases[] = {
        {"25", 25, "25"}, {" 7 ", 7, " 7 "},
        {"-3", -3, "-3"}, {"2147483647", 2147483647, "2147483647"},
        {"abc", 0, "0"},  {"12abc", 0, "0"},
        {"", 0, "0"},     {"2147483648", 0, "0"},
        {"1.5", 0, "0"},
    };
    for (const auto& c : cases) {
        dialog.SetItemText(9003, c.typed);
        dialog.number = 99;
        dialog.ReadFields();
        EXPECT_EQ(dialog.number, c.value) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(dialog.ItemText(9003), c.shownAfter) << "typed \"" << c.typed << "\"";
    }
}

TEST_F(FieldExchangeTest, HotkeyControlKeepsModifiersInTheLowBits) {
    // Ctrl+Alt+Shift+F5: key 0x74, flags 2 | 4 | 1.
    SendMessageA(dialog.Item(9008), HKM_SETHOTKEY,
                 MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_SHIFT), 0);
    dialog.ReadFields();
    // HKM_SETHOTKEY takes the key in the low byte and the flags in the high byte. ReadFields must
    // swap these to key << 16 | flags, here 0x00740007.
    EXPECT_EQ(dialog.hotkey, (static_cast<std::uint32_t>(VK_F5) << 16) | 7u);
}

}  // namespace
