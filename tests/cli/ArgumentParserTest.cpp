// The shared command-line parser and the dispatcher over a command table.
#include <gtest/gtest.h>

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"

namespace {

// Builds the parser the table tests share: --passes takes a value and has no short form, --output
// takes a value and has the short form -o, and --force is a flag with -f. SOURCE is required and
// EXTRA is optional, so one or two positionals parse, none gives "missing argument SOURCE" and
// three give "unexpected argument".
CArgumentParser SampleParser() {
    CArgumentParser parser;
    parser.AddOption("--passes", "N", "passes");
    parser.AddOption("--output", "FILE", "target", "-o");
    parser.AddFlag("--force", "overwrite", "-f");
    parser.AddPositional("SOURCE", "source file");
    parser.AddPositional("EXTRA", "optional", false);
    return parser;
}

}  // namespace

// Each row either names the exact error text or gives the values after a successful parse. An
// empty passes or output means Value returned "", which happens both when the option is absent and
// when it is given as "--output=".
TEST(ArgumentParser, ParsesAndRefusesCommandLines) {
    static const struct {
        std::vector<std::string> args;
        const char* error;  // nullptr: the parse succeeds
        const char* passes;
        const char* output;
        bool force;
        std::vector<std::string> positionals;
    } cases[] = {
        {{"in"}, nullptr, "", "", false, {"in"}},
        {{"--passes", "3", "in"}, nullptr, "3", "", false, {"in"}},
        {{"--passes=3", "in", "more"}, nullptr, "3", "", false, {"in", "more"}},
        {{"in", "-o", "out", "-f"}, nullptr, "", "out", true, {"in"}},
        {{"--output=", "in"}, nullptr, "", "", false, {"in"}},
        // A value that looks like an option is still the value.
        {{"-o", "--force", "in"}, nullptr, "", "--force", false, {"in"}},
        {{"--force", "--force", "in"}, nullptr, "", "", true, {"in"}},
        // "--" ends the options; "-" alone is an argument.
        {{"--", "--force"}, nullptr, "", "", false, {"--force"}},
        {{"-"}, nullptr, "", "", false, {"-"}},
        {{"--bogus", "in"}, "unknown option '--bogus'", "", "", false, {}},
        {{"--bogus=1", "in"}, "unknown option '--bogus'", "", "", false, {}},
        {{"-x", "in"}, "unknown option '-x'", "", "", false, {}},
        {{"in", "--passes"}, "option '--passes' needs a value (N)", "", "", false, {}},
        {{"--force=yes", "in"}, "option '--force' takes no value", "", "", false, {}},
        {{"--passes", "1", "--passes", "2", "in"},
         "option '--passes' is given more than once",
         "",
         "",
         false,
         {}},
        {{"--force"}, "missing argument SOURCE", "", "", false, {}},
        {{"a", "b", "c"}, "unexpected argument 'c'", "", "", false, {}},
    };
    // One parser serves every row, so Parse must keep no state between calls. Each row gets a
    // fresh CParsedArguments and error.
    CArgumentParser parser = SampleParser();
    for (const auto& row : cases) {
        std::string label = ::testing::PrintToString(row.args);
        CParsedArguments parsed;
        std::string error;
        bool ok = parser.Parse(row.args, parsed, error);
        // Error rows check only the result and the message; whatever Parse left in parsed is not
        // looked at.
        if (row.error != nullptr) {
            EXPECT_FALSE(ok) << label;
            EXPECT_EQ(error, row.error) << label;
            continue;
        }
        // Stops at the first unexpected failure so the checks below never read a parse that did
        // not finish.
        ASSERT_TRUE(ok) << label << ": " << error;
        EXPECT_EQ(parsed.Value("--passes"), row.passes) << label;
        EXPECT_EQ(parsed.Value("--output"), row.output) << label;
        // A repeated flag still counts once, while a repeated valued option such as --passes is
        // refused.
        EXPECT_EQ(parsed.Has("--force"), row.force) << label;
        EXPECT_EQ(parsed.positionals, row.positionals) << label;
    }
}

// A help request makes Parse return true with helpRequested set, so a caller must test
// helpRequested before using the rest of the result. "-h --bogus" succeeds because nothing after
// -h is read, while "--bogus --help" fails on the unknown option first.
TEST(ArgumentParser, HelpStopsTheParse) {
    static const struct {
        std::vector<std::string> args;
        bool help;
    } cases[] = {
        {{"--help"}, true},
        {{"-h", "--bogus"}, true},       // nothing after it is looked at
        {{"--bogus", "--help"}, false},  // an error before it still counts
    };
    CArgumentParser parser = SampleParser();
    for (const auto& row : cases) {
        CParsedArguments parsed;
        std::string error;
        bool ok = parser.Parse(row.args, parsed, error);
        // Here ok equals help because every row that is not a help request fails.
        EXPECT_EQ(ok, row.help) << ::testing::PrintToString(row.args);
        EXPECT_EQ(parsed.helpRequested, row.help) << ::testing::PrintToString(row.args);
    }
}

// With StopAtFirstPositional, "passwords" ends the global options. It and everything after it,
// including the second "--home x", go to rest unparsed, so the repeat is not reported as an error.
TEST(ArgumentParser, GlobalOptionsStopAtTheCommand) {
    CArgumentParser parser;
    parser.AddOption("--home", "DIR", "settings folder");
    parser.StopAtFirstPositional();
    CParsedArguments parsed;
    std::string error;
    ASSERT_TRUE(parser.Parse({"--home", "/h", "passwords", "list", "--home", "x"}, parsed, error));
    EXPECT_EQ(parsed.Value("--home"), "/h");
    EXPECT_EQ(parsed.rest, (std::vector<std::string>{"passwords", "list", "--home", "x"}));
}

// RepeatLastPositional lets N take one or more values, and options may sit between them. "2
// --master-password-fd 5 4 7" gives positionals 2, 4, 7 and the descriptor value 5.
TEST(ArgumentParser, ARepeatedLastPositionalTakesTheRest) {
    CArgumentParser parser;
    parser.AddOption("--master-password-fd", "N", "descriptor");
    parser.AddPositional("N", "record number");
    parser.RepeatLastPositional();
    CParsedArguments parsed;
    std::string error;
    ASSERT_TRUE(parser.Parse({"2", "--master-password-fd", "5", "4", "7"}, parsed, error));
    EXPECT_EQ(parsed.positionals, (std::vector<std::string>{"2", "4", "7"}));
    EXPECT_EQ(parsed.Value("--master-password-fd"), "5");
    // The failing parse reuses parsed; only its result and message are checked.
    EXPECT_FALSE(parser.Parse({"--master-password-fd", "5"}, parsed, error));
    EXPECT_EQ(error, "missing argument N");
}

// The help text lists the short form before the long one, separated by a comma, and puts the value
// name after the option. It also has a "-h, --help" entry even though SampleParser never adds one.
TEST(ArgumentParser, OptionsHelpListsEveryOption) {
    std::string help = SampleParser().OptionsHelp();
    for (const char* expected :
         {"SOURCE", "--passes N", "-o, --output FILE", "-f, --force", "-h, --help"}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected << " in\n" << help;
    }
}

namespace {

// Log of handler calls, cleared before each row so a row can check exactly which handler ran and
// with what.
std::vector<std::string> calls;

// Returns 7 so the status shows this handler ran. It logs the arguments after the command name and
// the global --home value taken from context.globals.
int RecordCall(const std::vector<std::string>& args, CCliContext& context) {
    calls.push_back("list:" + ::testing::PrintToString(args) +
                    " home=" + context.globals.Value("--home"));
    return 7;
}

// Returns 8, which tells it apart from RecordCall.
int RecordGroupCall(const std::vector<std::string>& args, CCliContext&) {
    calls.push_back("add:" + ::testing::PrintToString(args));
    return 8;
}

// Passed to RunCommandLine to register the global options that may come before the command name.
void AddHome(CArgumentParser& parser) {
    parser.AddOption("--home", "DIR", "settings folder");
}

}  // namespace

// "passwords add" is a two-word name. "passwords" alone, or followed by an unknown word, is a
// usage error, and "passwords --help" exits OK without running anything. The handler gets only the
// words after the name, so "list -x" hands over "-x" unparsed.
TEST(CommandLine, DispatchesByTheLongestCommandName) {
    const std::vector<CCommand> table = {
        {"list", "one word", RecordCall},
        {"passwords add", "two words", RecordGroupCall},
    };
    static const struct {
        std::vector<std::string> args;
        int status;
        const char* call;  // nullptr: no handler runs
    } cases[] = {
        {{"list", "-x"}, 7, "list:{ \"-x\" } home="},
        {{"--home", "/h", "list"}, 7, "list:{} home=/h"},
        {{"passwords", "add", "name"}, 8, "add:{ \"name\" }"},
        {{"passwords"}, kExitUsage, nullptr},
        {{"passwords", "--help"}, kExitOk, nullptr},
        {{"passwords", "remove"}, kExitUsage, nullptr},
        {{"bogus"}, kExitUsage, nullptr},
        {{}, kExitUsage, nullptr},
        {{"--bogus", "list"}, kExitUsage, nullptr},
        {{"--help"}, kExitOk, nullptr},
    };
    for (const auto& row : cases) {
        calls.clear();
        // A fresh context for each row keeps a --home value from one row out of the next.
        CCliContext context;
        int status = RunCommandLine(table, AddHome, row.args, context);
        std::string label = ::testing::PrintToString(row.args);
        EXPECT_EQ(status, row.status) << label;
        if (row.call == nullptr) {
            EXPECT_TRUE(calls.empty()) << label;
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{row.call}) << label;
        }
    }
}
