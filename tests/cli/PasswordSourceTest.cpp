// Password sources: files, descriptors, the environment and the terminal prompt.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/PasswordSource.h"
#include "tests/support/TempDir.h"

namespace {

// Parses the arguments, then picks a source. The stem names the options, as --password-fd and
// --master-password-fd show. Because of && the selection is skipped when parsing fails, and the
// default source is returned with ok false.
CPasswordSource Parsed(const std::vector<std::string>& args, std::string& error, bool& ok,
                       const std::string& stem = "password") {
    CArgumentParser parser;
    AddPasswordSourceOptions(parser, stem, "the password");
    CParsedArguments parsed;
    CPasswordSource source;
    ok = parser.Parse(args, parsed, error) && SelectPasswordSource(parsed, stem, source, error);
    return source;
}

// Only the first prompt is set, which makes a terminal read ask once, as the unconfirmed rows
// below expect one prompt.
const CPasswordPrompt kNoPrompt{"Password: ", "", ""};

// On Windows the pipe is opened in binary mode so CR LF reaches the reader unchanged.
int MakePipe(int fds[2]) {
#ifdef _WIN32
    return _pipe(fds, 4096, _O_BINARY);
#else
    return pipe(fds);
#endif
}

// A failed ASSERT here returns only from this helper, not from the calling test.
void WriteToDescriptor(int fd, const std::string& data) {
#ifdef _WIN32
    ASSERT_EQ(_write(fd, data.data(), static_cast<unsigned>(data.size())),
              static_cast<int>(data.size()));
#else
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
#endif
}

void CloseDescriptor(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
}

// The value replaces any value the variable already has.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

}  // namespace

// With no option the source is the terminal. Two sources together are refused, and a descriptor
// must be a non-negative number, so "x", "-1" and "" fail. Every failure must come with a
// non-empty error.
TEST(PasswordSource, SelectsOneSource) {
    static const struct {
        std::vector<std::string> args;
        bool ok;
        PasswordSourceKind kind;
    } cases[] = {
        {{}, true, PasswordSourceKind::Terminal},
        {{"--password-file", "f"}, true, PasswordSourceKind::File},
        {{"--password-fd", "7"}, true, PasswordSourceKind::Descriptor},
        {{"--password-env", "V"}, true, PasswordSourceKind::Environment},
        {{"--password-file", "f", "--password-env", "V"}, false, {}},
        {{"--password-fd", "x"}, false, {}},
        {{"--password-fd", "-1"}, false, {}},
        {{"--password-fd", ""}, false, {}},
    };
    for (const auto& row : cases) {
        std::string error;
        bool ok = false;
        CPasswordSource source = Parsed(row.args, error, ok);
        std::string label = ::testing::PrintToString(row.args);
        EXPECT_EQ(ok, row.ok) << label << ": " << error;
        if (row.ok) {
            EXPECT_EQ(source.kind, row.kind) << label;
        } else {
            EXPECT_FALSE(error.empty()) << label;
        }
    }
    std::string error;
    bool ok = false;
    // The "master-password" stem reads --master-password-fd, and the descriptor number is kept in
    // fd.
    CPasswordSource master = Parsed({"--master-password-fd", "5"}, error, ok, "master-password");
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(master.kind, PasswordSourceKind::Descriptor);
    EXPECT_EQ(master.fd, 5);
}

// Only LF or CR LF ends the first line. A lone CR, spaces and other bytes are kept as they are. An
// empty file gives an empty password with the outcome Ok, not a failure. Sizes are given so each
// file holds exactly the listed bytes, for example 20 for "secret\r\nsecond line\n".
TEST(PasswordSource, FileGivesItsFirstLine) {
    static const struct {
        const char* contents;
        std::size_t size;
        const char* password;
    } cases[] = {
        {"secret\n", 7, "secret"},
        {"secret\r\nsecond line\n", 20, "secret"},
        {"secret", 6, "secret"},
        {"", 0, ""},
        {"\n", 1, ""},
        {"  spaces kept  \n", 16, "  spaces kept  "},
        {"lone\rcr\n", 8, "lone\rcr"},
        {"ends in cr\r", 11, "ends in cr\r"},  // only LF and CR LF end a line
        {"b\xe4r\x01\n", 5, "b\xe4r\x01"},
    };
    // One folder serves all rows, and the same file is rewritten for each.
    CTempDir dir;
    for (const auto& row : cases) {
        std::string label = ::testing::PrintToString(std::string(row.contents, row.size));
        dir.Write("password", std::string(row.contents, row.size));
        CPasswordSource source;
        source.kind = PasswordSourceKind::File;
        source.path = dir.File("password");
        std::string password, error;
        EXPECT_EQ(ReadPassword(source, kNoPrompt, password, error), PasswordOutcome::Ok) << label;
        EXPECT_EQ(password, row.password) << label;
    }

    // A missing file fails, and the error names its path.
    CPasswordSource missing;
    missing.kind = PasswordSourceKind::File;
    missing.path = dir.File("missing");
    std::string password, error;
    EXPECT_EQ(ReadPassword(missing, kNoPrompt, password, error), PasswordOutcome::Failed);
    EXPECT_NE(error.find(missing.path), std::string::npos) << error;
}

// Closing the write end first lets the later read reach end of file after a last line that has no
// newline.
TEST(PasswordSource, DescriptorGivesOneLineAndLeavesTheRest) {
    int fds[2];
    ASSERT_EQ(MakePipe(fds), 0);
    WriteToDescriptor(fds[1], "from a pipe\r\nthe text that follows");
    CloseDescriptor(fds[1]);
    CPasswordSource source;
    source.kind = PasswordSourceKind::Descriptor;
    source.fd = fds[0];
    std::string password, error;
    // The password must be read without taking bytes beyond its line end from the pipe, or the
    // check of rest below would lose them.
    EXPECT_EQ(ReadPassword(source, kNoPrompt, password, error), PasswordOutcome::Ok) << error;
    EXPECT_EQ(password, "from a pipe");
    // The text behind the password line is still there for the caller.
    std::string rest;
    EXPECT_EQ(ReadLineFromDescriptor(fds[0], rest, error), ReadOutcome::Ok);
    EXPECT_EQ(rest, "the text that follows");
    CloseDescriptor(fds[0]);

    // A closed descriptor is a failure with a reason, not an empty password.
    EXPECT_EQ(ReadPassword(source, kNoPrompt, password, error), PasswordOutcome::Failed);
    // The error names the descriptor by its number.
    EXPECT_NE(error.find("descriptor " + std::to_string(fds[0])), std::string::npos) << error;
}

// Uses a variable name of its own so the test does not depend on the caller's environment.
TEST(PasswordSource, EnvironmentVariable) {
    SetVariable("QV_TEST_PASSWORD", "env secret");
    CPasswordSource source;
    source.kind = PasswordSourceKind::Environment;
    source.variable = "QV_TEST_PASSWORD";
    std::string password, error;
    EXPECT_EQ(ReadPassword(source, kNoPrompt, password, error), PasswordOutcome::Ok);
    EXPECT_EQ(password, "env secret");

    source.variable = "QV_TEST_PASSWORD_NEVER_SET";
    EXPECT_EQ(ReadPassword(source, kNoPrompt, password, error), PasswordOutcome::Failed);
    // An unset variable is a failure with this exact message, not an empty password.
    EXPECT_EQ(error, "The environment variable QV_TEST_PASSWORD_NEVER_SET is not set.");
}

namespace {

// A terminal that answers with the queued lines and records the prompts it showed.
std::vector<std::string> typedLines;
// Each prompt is recorded before anything else, so a failing read still counts one prompt.
std::vector<std::string> shownPrompts;
ReadOutcome terminalState = ReadOutcome::Ok;

// Fails with "broken" and the queued state when that state is not Ok. Otherwise it hands out the
// next queued line, and rows with state Ok queue one line per prompt.
ReadOutcome FakeTerminal(const std::string& prompt, std::string& secret, std::string& error) {
    shownPrompts.push_back(prompt);
    if (terminalState != ReadOutcome::Ok) {
        error = "broken";
        return terminalState;
    }
    secret = typedLines.front();
    typedLines.erase(typedLines.begin());
    return ReadOutcome::Ok;
}

}  // namespace

// Matching lines give the password after two prompts. "same" then "Same" fails with the prompt's
// mismatch text and leaves the password empty. An unavailable terminal gives NoTerminal after one
// prompt.
TEST(PasswordSource, TerminalAsksTwiceWhenConfirming) {
    const CPasswordPrompt confirm{"Password for encryption: ", "Confirmation: ", "mismatch"};
    static const struct {
        std::vector<std::string> typed;
        bool confirmed;
        ReadOutcome state;
        PasswordOutcome outcome;
        const char* password;
        std::size_t prompts;
    } cases[] = {
        {{"same", "same"}, true, ReadOutcome::Ok, PasswordOutcome::Ok, "same", 2},
        {{"same", "Same"}, true, ReadOutcome::Ok, PasswordOutcome::Failed, "", 2},
        {{"once"}, false, ReadOutcome::Ok, PasswordOutcome::Ok, "once", 1},
        {{}, true, ReadOutcome::Unavailable, PasswordOutcome::NoTerminal, "", 1},
        {{}, false, ReadOutcome::Failed, PasswordOutcome::Failed, "", 1},
    };
    for (const auto& row : cases) {
        std::string label = ::testing::PrintToString(row.typed);
        typedLines = row.typed;
        shownPrompts.clear();
        terminalState = row.state;
        // The password starts as "stale" so the rows can show that a failure empties it.
        std::string password = "stale", error;
        PasswordOutcome outcome = ReadPassword(
            CPasswordSource(), row.confirmed ? confirm : kNoPrompt, password, error, FakeTerminal);
        EXPECT_EQ(outcome, row.outcome) << label;
        EXPECT_EQ(password, row.password) << label;
        EXPECT_EQ(shownPrompts.size(), row.prompts) << label;
        // The mismatch text is checked only for rows where two lines were typed and the read
        // failed.
        if (row.typed.size() == 2 && row.outcome == PasswordOutcome::Failed) {
            EXPECT_EQ(error, "mismatch") << label;
        }
    }
}

// An empty password is refused for both uses. Only spaces gets a request for another password when
// encrypting, and the "!" variant when decrypting. A tab is not blank, and spaces around other
// text are allowed. An empty result means no problem.
TEST(PasswordSource, RefusesEmptyAndBlankPasswords) {
    static const struct {
        const char* password;
        PasswordUse use;
        const char* problem;
    } cases[] = {
        {"", PasswordUse::Encryption, "Please enter the password for encryption."},
        {"", PasswordUse::Decryption, "Please enter the password for decryption."},
        {"   ", PasswordUse::Encryption,
         "You can't use only spaces as a password. Please enter another one."},
        {"   ", PasswordUse::Decryption, "Please enter the password for decryption!"},
        {" x ", PasswordUse::Encryption, ""},
        {"\t", PasswordUse::Encryption, ""},  // only the space character counts as blank
    };
    for (const auto& row : cases) {
        EXPECT_EQ(PasswordProblem(row.password, row.use), row.problem)
            << "'" << row.password << "' use " << static_cast<int>(row.use);
    }
}
