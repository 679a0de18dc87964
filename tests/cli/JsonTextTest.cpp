// JSON string literals of 8-bit text: every byte comes back as the character of its number.
#include <gtest/gtest.h>

#include "cli/JsonText.h"

TEST(JsonText, EveryByteIsTheCharacterOfItsNumber) {
    static const struct {
        std::string text;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"quote \" and backslash \\", "\"quote \\\" and backslash \\\\\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        // U+00E4 and U+00FF in UTF-8.
        {"\xe4\xff", "\"\xc3\xa4\xc3\xbf\""},
        {"\x80", "\"\xc2\x80\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
    }
}
