// Where the command-line tool gets a password: --STEM-file FILE (its first line), --STEM-fd N
// (one line read from the descriptor), --STEM-env NAME, or else typed on the terminal without
// echo. STEM is "password" for the text and file commands and "master-password" for the store.
#pragma once

#include <string>

#include "cli/ArgumentParser.h"
#include "cli/Console.h"

enum class PasswordSourceKind { Terminal, File, Descriptor, Environment };

struct CPasswordSource {
    PasswordSourceKind kind = PasswordSourceKind::Terminal;
    std::string path;      // File
    int fd = -1;           // Descriptor
    std::string variable;  // Environment
};

// Adds --STEM-file, --STEM-fd and --STEM-env; what names the password in their help texts
// ("the password", "the master password").
void AddPasswordSourceOptions(CArgumentParser& parser, const std::string& stem,
                              const std::string& what);

// The source the parsed arguments name (the terminal when none). False with a usage error when
// more than one is given or the descriptor is not a number.
bool SelectPasswordSource(const CParsedArguments& parsed, const std::string& stem,
                          CPasswordSource& source, std::string& error);

// What the terminal shows. With a confirmation prompt the password is asked twice and must be
// typed the same both times, else the read fails with mismatchMessage.
struct CPasswordPrompt {
    std::string prompt;
    std::string confirmPrompt;
    std::string mismatchMessage;
};

enum class PasswordOutcome { Ok, NoTerminal, Failed };

// Reads the password from the source (the prompt is only used for the terminal). Failed with
// a message for the user in error. The terminal reader can be replaced for tests.
using TerminalReader = ReadOutcome (*)(const std::string& prompt, std::string& secret,
                                       std::string& error);
PasswordOutcome ReadPassword(const CPasswordSource& source, const CPasswordPrompt& prompt,
                             std::string& password, std::string& error,
                             TerminalReader readTerminal = ReadSecretFromTerminal);

// The usage error for a missing terminal, naming the STEM options that replace it.
std::string NoTerminalMessage(const std::string& stem);

enum class PasswordUse { Encryption, Decryption };

// The program's message for a password it refuses (empty, or only spaces), "" when the
// password is acceptable.
std::string PasswordProblem(const std::string& password, PasswordUse use);

extern const char kEncryptionPasswordMismatchMessage[];

// The STEM of the text and file commands' password options, and their help paragraph on
// PASSWORD-SOURCE.
extern const char kPasswordStem[];
extern const char kPasswordSourcesHelp[];

// The password of a text or file command: the source its arguments name, read once, with the
// outcomes turned into the command's exit statuses (a missing terminal is a usage error, 2; any
// other failure is reported and gives 1). Asked for twice on the terminal for encryption. The
// working copy is wiped at the end.
class CCommandPassword {
public:
    CCommandPassword(std::string command, PasswordUse use);
    ~CCommandPassword();
    CCommandPassword(const CCommandPassword&) = delete;
    CCommandPassword& operator=(const CCommandPassword&) = delete;

    // Chooses the source; reads the password at once when it comes from descriptor readNowFd
    // (the command's standard input, which the command reads after it; -1 for none).
    int Begin(const CParsedArguments& parsed, int readNowFd = -1);
    // The password, read now unless it already was; the exit status goes to status. One the
    // program refuses (PasswordProblem) is reported and gives 1.
    const std::string& Get(int& status);

private:
    int Read();

    std::string command_;
    PasswordUse use_;
    CPasswordSource source_;
    std::string password_;
    bool read_ = false;
};
