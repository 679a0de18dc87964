// --passes of encrypt-text and encrypt-file: one or two digits making 1 to 10.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "cli/EncryptionOptions.h"

// Only one or two decimal digits with a value of 1 to 10 are accepted. "01" gives 1, but "010" is
// too long, and a sign, a space, an empty string, "0" or "11" are refused. passes is compared only
// when parsing succeeds.
TEST(EncryptionOptions, PassesAreOneToTen) {
    static const struct {
        const char* text;
        bool ok;
        int passes;
    } cases[] = {
        {"1", true, 1},   {"10", true, 10},  {"01", true, 1},  {"0", false, 0},
        {"11", false, 0}, {"010", false, 0}, {"", false, 0},   {"two", false, 0},
        {"-1", false, 0}, {"+1", false, 0},  {" 1", false, 0},
    };
    for (const auto& c : cases) {
        int passes = 0;
        EXPECT_EQ(ParsePasses(c.text, passes), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(passes, c.passes) << "'" << c.text << "'";
        }
    }
}

// Without --passes the count falls back to 1. "11" passes the argument parser as text, and only
// the range check here turns it into kExitUsage.
TEST(EncryptionOptions, OnePassWithoutTheOptionAndAUsageErrorOutOfRange) {
    CArgumentParser parser;
    AddEncryptionOptions(parser);
    CParsedArguments parsed;
    std::string error;
    ASSERT_TRUE(parser.Parse({"--no-check"}, parsed, error)) << error;
    int passes = 0;
    EXPECT_EQ(PassesFromArguments(parsed, "encrypt-text", passes), kExitOk);
    EXPECT_EQ(passes, 1);

    // The second Parse writes into the same parsed, so it must replace the earlier result.
    ASSERT_TRUE(parser.Parse({"--passes", "11"}, parsed, error)) << error;
    EXPECT_EQ(PassesFromArguments(parsed, "encrypt-text", passes), kExitUsage);
}
