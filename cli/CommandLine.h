// The frame every command of quillvault-cli runs in: exit statuses, the rows of the command
// table, the dispatcher, help and usage errors, messages on standard error, and the standard
// streams.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cipher/Report.h"
#include "cli/ArgumentParser.h"

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,  // unknown option, missing argument, value out of range, no terminal
    kExitWrongPassword = 3,
    kExitNotEncrypted = 4,
};

extern const char kProgramName[];

// What a command gets besides its own arguments.
struct CCliContext {
    CParsedArguments globals;  // the global options given before the command
    std::FILE* input = stdin;
    std::FILE* output = stdout;
};

using CommandHandler = int (*)(const std::vector<std::string>& args, CCliContext& context);

struct CCommand {
    const char* name;     // one or more words: "encrypt-text", "passwords list"
    const char* summary;  // one line in the command list
    CommandHandler run;   // gets the arguments after the name; returns the exit status
};

// The whole tool: global options (addGlobalOptions adds the table's own), then the command
// named by the next words, then its handler. Returns the exit status.
int RunCommandLine(const std::vector<CCommand>& table, void (*addGlobalOptions)(CArgumentParser&),
                   const std::vector<std::string>& args, CCliContext& context);

// How a command describes itself for --help and usage errors.
struct CCommandHelp {
    std::string name;         // "encrypt-text"
    std::string synopsis;     // what follows the name in the usage line
    std::string description;  // paragraphs after the usage line, each ending in a line feed
    std::string epilogue;     // paragraphs after the option list (may be empty)
};

// Parses a command's arguments. False when the command should end with exitStatus: 0 after
// "--help" printed the help on standard output, 2 after a usage error on standard error.
bool ParseCommandArguments(const CArgumentParser& parser, const CCommandHelp& help,
                           const std::vector<std::string>& args, CParsedArguments& parsed,
                           int& exitStatus);

// Prints "quillvault-cli: error" and a pointer to the command's help; returns kExitUsage.
int UsageError(const std::string& command, const std::string& error);

// Failures and warnings go through the installed reporter, like the core's own messages.
void ReportError(const std::string& text);
void ReportWarning(const std::string& text);

// Reads the stream to its end. False with a reported message on a read error.
bool ReadAllInput(std::FILE* input, std::string& data);
// Writes and flushes. False with a reported message on a write error (a full disk, a closed
// pipe).
bool WriteAllOutput(std::FILE* output, const std::string& data);

// The tool's reporter: every message as one "quillvault-cli: text" line on standard error.
class CCliReporter : public CReporter {
public:
    void ShowMessage(const std::string& caption, const std::string& groupTitle,
                     const std::string& text, int iconId) override;
};
