// The dispatcher, help texts, usage errors and standard streams of quillvault-cli.
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sstream>
#include <stdexcept>

#include "cipher/Wipe.h"

const char kProgramName[] = "quillvault-cli";

namespace {

// Splits on any run of white space, so repeated spaces in a name produce no empty words.
std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// How many leading arguments name the command, 0 when they do not.
std::size_t MatchCommand(const CCommand& command, const std::vector<std::string>& args) {
    // A name with no words matches nothing. For example, "passwords list" against {"passwords",
    // "list", "--all"} gives 2.
    std::vector<std::string> words = SplitWords(command.name);
    if (words.empty() || args.size() < words.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (args[i] != words[i]) {
            return 0;
        }
    }
    return words.size();
}

// The command list, restricted to the commands whose name starts with prefix.
std::string CommandList(const std::vector<CCommand>& table, const std::string& prefix) {
    // The width is taken over the whole table, not only the filtered rows, so a group listing
    // lines up with the full list.
    std::size_t width = 0;
    for (const CCommand& command : table) {
        width = std::max(width, std::strlen(command.name));
    }
    std::string text;
    for (const CCommand& command : table) {
        std::string name = command.name;
        // An empty prefix keeps every command. The caller's trailing space in "passwords " keeps
        // only names whose first word is exactly "passwords".
        if (name.compare(0, prefix.size(), prefix) == 0) {
            text +=
                "  " + name + std::string(width - name.size() + 2, ' ') + command.summary + "\n";
        }
    }
    return text;
}

std::string ProgramHelp(const std::vector<CCommand>& table, const CArgumentParser& globals) {
    return std::string("Usage: ") + kProgramName +
           " [GLOBAL-OPTIONS] COMMAND [OPTIONS]\n\n"
           "Encrypts and decrypts texts with passwords (Rijndael with a 256-bit block and key).\n"
           "\nCommands:\n" +
           CommandList(table, "") + "\nGlobal options:\n" + globals.OptionsHelp() + "\nRun '" +
           kProgramName + " COMMAND --help' for the options of a command.\n";
}

// Flushes so the text reaches standard error before the process carries on or exits.
void WriteError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

int RunCommandLineUnguarded(const std::vector<CCommand>& table,
                            void (*addGlobalOptions)(CArgumentParser&),
                            const std::vector<std::string>& args, CCliContext& context) {
    // Built fresh on each run: "--version" is always first, and the table's own global options
    // follow it.
    CArgumentParser globals;
    globals.AddFlag("--version", "show the version and exit");
    if (addGlobalOptions != nullptr) {
        addGlobalOptions(globals);
    }
    // Parsing stops at the command name, so "encrypt-text --help" leaves the help flag to the
    // command's own parser.
    globals.StopAtFirstPositional();
    std::string error;
    if (!globals.Parse(args, context.globals, error)) {
        WriteError(std::string(kProgramName) + ": " + error + "\nTry '" + kProgramName +
                   " --help'.\n");
        return kExitUsage;
    }
    if (context.globals.helpRequested) {
        std::fputs(ProgramHelp(table, globals).c_str(), stdout);
        return kExitOk;
    }
    if (context.globals.Has("--version")) {
        std::printf("%s %s\n", kProgramName, QV_VERSION);
        return kExitOk;
    }
    const std::vector<std::string>& rest = context.globals.rest;
    // With no command, the help goes to standard error with exit status 2, unlike "--help", which
    // uses standard output and 0.
    if (rest.empty()) {
        WriteError(ProgramHelp(table, globals));
        return kExitUsage;
    }
    const CCommand* chosen = nullptr;
    std::size_t used = 0;
    // The longest matching name wins. Because the test is strict, the earliest of several equally
    // long matches is kept.
    for (const CCommand& command : table) {
        std::size_t words = MatchCommand(command, rest);
        if (words > used) {
            chosen = &command;
            used = words;
        }
    }
    if (chosen == nullptr) {
        // "passwords" alone names a group of commands: list them.
        std::string group = CommandList(table, rest[0] + " ");
        if (!group.empty()) {
            // Only the word directly after the group name is checked for a help request.
            bool help = rest.size() > 1 && (rest[1] == "--help" || rest[1] == "-h");
            std::string text = "Commands of '" + rest[0] + "':\n" + group;
            if (help) {
                std::fputs(text.c_str(), stdout);
                return kExitOk;
            }
            WriteError(std::string(kProgramName) + ": '" + rest[0] +
                       "' needs one of its commands\n" + text);
            return kExitUsage;
        }
        WriteError(std::string(kProgramName) + ": unknown command '" + rest[0] + "'\nTry '" +
                   kProgramName + " --help'.\n");
        return kExitUsage;
    }
    // Strips the matched words, e.g. {"passwords", "delete", "2", "5"} with 2 words used leaves
    // {"2", "5"}.
    std::vector<std::string> commandArgs(rest.begin() + static_cast<std::ptrdiff_t>(used),
                                         rest.end());
    return chosen->run(commandArgs, context);
}

}  // namespace

// Any std::exception becomes a reported error and exit status 1; bad_alloc gets a fixed message
// instead of its what() text.
int RunCommandLine(const std::vector<CCommand>& table, void (*addGlobalOptions)(CArgumentParser&),
                   const std::vector<std::string>& args, CCliContext& context) {
    try {
        return RunCommandLineUnguarded(table, addGlobalOptions, args, context);
    } catch (const std::bad_alloc&) {
        ReportError("Not enough memory.");
    } catch (const std::exception& exception) {
        ReportError(exception.what());
    }
    return kExitFailure;
}

// Returns false both for a help request and for a usage error. The caller returns exitStatus in
// either case.
bool ParseCommandArguments(const CArgumentParser& parser, const CCommandHelp& help,
                           const std::vector<std::string>& args, CParsedArguments& parsed,
                           int& exitStatus) {
    std::string error;
    if (!parser.Parse(args, parsed, error)) {
        exitStatus = UsageError(help.name, error);
        return false;
    }
    if (parsed.helpRequested) {
        // The description is expected to end in a line feed, so "\nOptions:" follows after a blank
        // line.
        std::string text = std::string("Usage: ") + kProgramName + " " + help.name + " " +
                           help.synopsis + "\n\n" + help.description + "\nOptions:\n" +
                           parser.OptionsHelp();
        if (!help.epilogue.empty()) {
            text += "\n" + help.epilogue;
        }
        std::fputs(text.c_str(), stdout);
        exitStatus = kExitOk;
        return false;
    }
    return true;
}

int UsageError(const std::string& command, const std::string& error) {
    WriteError(std::string(kProgramName) + ": " + error + "\nTry '" + kProgramName + " " + command +
               " --help'.\n");
    return kExitUsage;
}

// Goes through ReportMessage with an empty group title, so the reporter prints only the text.
void ReportError(const std::string& text) {
    ReportMessage("Error", "", text);
}

void ReportWarning(const std::string& text) {
    ReportMessage("Warning", "", text);
}

bool ReadAllInput(std::FILE* input, std::string& data) {
    data.clear();
    char buffer[65536];
    // The loop ends at the first short read, at end of input or on an error. A 70000-byte input
    // reads 65536 bytes and then 4464. An exact multiple ends on a read of 0.
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, input);
        data.append(buffer, n);
        if (n < sizeof buffer) {
            break;
        }
    }
    // The stack buffer still holds the last chunk of input, which may be a secret, so it is wiped.
    SecureWipe(buffer, sizeof buffer);
    if (std::ferror(input)) {
        ReportError(std::string("Couldn't read standard input: ") + std::strerror(errno));
        // On a read error the partial data is wiped as well, so the caller gets an empty string.
        SecureWipe(data);
        return false;
    }
    return true;
}

bool WriteAllOutput(std::FILE* output, const std::string& data) {
    // The flush is checked too, because a failure of buffered output may only show when it is
    // flushed.
    if (std::fwrite(data.data(), 1, data.size(), output) != data.size() ||
        std::fflush(output) != 0) {
        ReportError(std::string("Couldn't write standard output: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Caption and icon are ignored. Group "G" with text "T" prints "quillvault-cli: G: T".
void CCliReporter::ShowMessage(const std::string&, const std::string& groupTitle,
                               const std::string& text, int) {
    // The caption ("Error", "Warning") adds nothing on a terminal: the exit status tells.
    std::string line = std::string(kProgramName) + ": ";
    if (!groupTitle.empty()) {
        line += groupTitle + ": ";
    }
    line += text + "\n";
    WriteError(line);
}
