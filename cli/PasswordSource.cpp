// Reading passwords from files, descriptors, the environment and the terminal.
#include "cli/PasswordSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cipher/Wipe.h"
#include "cli/CommandLine.h"

// Given as the error when the confirmation typed differs from the first entry.
const char kEncryptionPasswordMismatchMessage[] =
    "Password confirmation doesn't match 'Password for encryption'! Please try again.";

// Forms the option names --password-file, --password-fd and --password-env.
const char kPasswordStem[] = "password";

const char kPasswordSourcesHelp[] =
    "PASSWORD-SOURCE is one of --password-file FILE, --password-fd N and --password-env NAME.\n"
    "Without one, the password is asked for on the terminal, without echo; with no terminal\n"
    "the command ends with status 2.\n";

namespace {

// The first line of the file without its LF or CR LF; the rest of the file is never read.
bool ReadFirstLine(const std::string& path, std::string& line, std::string& error) {
    line.clear();
    // Binary mode lets the CR of a CR LF reach the check below on every platform.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "Couldn't open the password file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    bool lineEnded = false;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') {
            lineEnded = true;
            break;
        }
        line += static_cast<char>(c);
    }
    // fgetc returns EOF both at the end and on an error; ferror tells them apart, and an error
    // wipes the partial line.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        SecureWipe(line);
        error = "Couldn't read the password file \"" + path + "\".";
        return false;
    }
    // A trailing CR is dropped only before an LF, so a last line "pw\r" without LF keeps it.
    if (lineEnded && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Only decimal digits, at most nine, so 999999999 still fits in an int; with no sign a negative
// descriptor cannot be given.
bool ParseDescriptor(const std::string& text, int& fd) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    fd = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        fd = fd * 10 + (c - '0');
    }
    return true;
}

}  // namespace

void AddPasswordSourceOptions(CArgumentParser& parser, const std::string& stem,
                              const std::string& what) {
    parser.AddOption("--" + stem + "-file", "FILE",
                     "read " + what + " from the first line of FILE");
    parser.AddOption("--" + stem + "-fd", "N", "read " + what + " as one line from descriptor N");
    parser.AddOption("--" + stem + "-env", "NAME",
                     "take " + what + " from the environment variable NAME");
}

bool SelectPasswordSource(const CParsedArguments& parsed, const std::string& stem,
                          CPasswordSource& source, std::string& error) {
    const std::string file = "--" + stem + "-file";
    const std::string fd = "--" + stem + "-fd";
    const std::string env = "--" + stem + "-env";
    // Counting the three options catches any two given together, such as --password-file with
    // --password-env.
    int given = int(parsed.Has(file)) + int(parsed.Has(fd)) + int(parsed.Has(env));
    if (given > 1) {
        error = "give only one of " + file + ", " + fd + " and " + env;
        return false;
    }
    // Reset first; the defaults stay in place when none of the three options is given.
    source = CPasswordSource();
    if (parsed.Has(file)) {
        source.kind = PasswordSourceKind::File;
        source.path = parsed.Value(file);
    } else if (parsed.Has(fd)) {
        source.kind = PasswordSourceKind::Descriptor;
        if (!ParseDescriptor(parsed.Value(fd), source.fd)) {
            error = "option '" + fd + "' needs a descriptor number, not '" + parsed.Value(fd) + "'";
            return false;
        }
    } else if (parsed.Has(env)) {
        source.kind = PasswordSourceKind::Environment;
        source.variable = parsed.Value(env);
    }
    return true;
}

// File, descriptor and environment sources return directly; only the terminal kind reaches the
// prompting below, through readTerminal.
PasswordOutcome ReadPassword(const CPasswordSource& source, const CPasswordPrompt& prompt,
                             std::string& password, std::string& error,
                             TerminalReader readTerminal) {
    password.clear();
    switch (source.kind) {
        case PasswordSourceKind::File:
            return ReadFirstLine(source.path, password, error) ? PasswordOutcome::Ok
                                                               : PasswordOutcome::Failed;
        case PasswordSourceKind::Descriptor: {
            std::string reason;
            if (ReadLineFromDescriptor(source.fd, password, reason) != ReadOutcome::Ok) {
                error = "Couldn't read the password from descriptor " + std::to_string(source.fd) +
                        ": " + reason;
                return PasswordOutcome::Failed;
            }
            return PasswordOutcome::Ok;
        }
        case PasswordSourceKind::Environment: {
            // An empty variable counts as set and gives an empty password, which PasswordProblem
            // later refuses.
            const char* value = std::getenv(source.variable.c_str());
            if (value == nullptr) {
                error = "The environment variable " + source.variable + " is not set.";
                return PasswordOutcome::Failed;
            }
            password = value;
            return PasswordOutcome::Ok;
        }
        case PasswordSourceKind::Terminal:
            break;
    }
    std::string reason;
    ReadOutcome outcome = readTerminal(prompt.prompt, password, reason);
    // A second entry is asked for only when the prompt has a confirmPrompt; a mismatch wipes the
    // first entry and returns mismatchMessage.
    if (outcome == ReadOutcome::Ok && !prompt.confirmPrompt.empty()) {
        std::string confirmation;
        CWipeOnExit wipeConfirmation(confirmation);
        outcome = readTerminal(prompt.confirmPrompt, confirmation, reason);
        if (outcome == ReadOutcome::Ok && confirmation != password) {
            SecureWipe(password);
            error = prompt.mismatchMessage;
            return PasswordOutcome::Failed;
        }
    }
    // Any other outcome, including a failed confirmation read, wipes what was typed; Unavailable
    // becomes NoTerminal so the caller can give a usage error instead of a read failure.
    if (outcome == ReadOutcome::Ok) {
        return PasswordOutcome::Ok;
    }
    SecureWipe(password);
    if (outcome == ReadOutcome::Unavailable) {
        return PasswordOutcome::NoTerminal;
    }
    error = "Couldn't read the password from the terminal: " + reason;
    return PasswordOutcome::Failed;
}

std::string NoTerminalMessage(const std::string& stem) {
    std::string what = stem;  // "master-password" reads "master password"
    std::replace(what.begin(), what.end(), '-', ' ');
    return "no terminal to ask for the " + what + " on; give it with --" + stem + "-file, --" +
           stem + "-fd or --" + stem + "-env";
}

// An empty result means the password is accepted; empty passwords and ones made only of spaces are
// refused, with wording that depends on the use.
std::string PasswordProblem(const std::string& password, PasswordUse use) {
    bool encryption = use == PasswordUse::Encryption;
    if (password.empty()) {
        return encryption ? "Please enter the password for encryption."
                          : "Please enter the password for decryption.";
    }
    // Only the space character counts, so a password of tabs passes.
    if (password.find_first_not_of(' ') == std::string::npos) {
        return encryption ? "You can't use only spaces as a password. Please enter another one."
                          : "Please enter the password for decryption!";
    }
    return "";
}

CCommandPassword::CCommandPassword(std::string command, PasswordUse use)
    : command_(std::move(command)), use_(use) {}

CCommandPassword::~CCommandPassword() {
    SecureWipe(password_);
}

// Reads at once only for a descriptor source equal to readNowFd, so the password line is taken off
// that descriptor before anything else reads from it; other sources wait for Get.
int CCommandPassword::Begin(const CParsedArguments& parsed, int readNowFd) {
    std::string error;
    if (!SelectPasswordSource(parsed, kPasswordStem, source_, error)) {
        return UsageError(command_, error);
    }
    if (source_.kind == PasswordSourceKind::Descriptor && readNowFd >= 0 &&
        source_.fd == readNowFd) {
        return Read();
    }
    return kExitOk;
}

const std::string& CCommandPassword::Get(int& status) {
    // Reading happens once; a later Get only checks the stored password again.
    status = read_ ? int(kExitOk) : Read();
    if (status == kExitOk) {
        std::string problem = PasswordProblem(password_, use_);
        if (!problem.empty()) {
            ReportError(problem);
            status = kExitFailure;
        }
    }
    return password_;
}

int CCommandPassword::Read() {
    // Set before reading, so a failed read is not retried by a later Get.
    read_ = true;
    std::string error;
    // Encryption asks twice and compares the entries; decryption asks once, its empty
    // confirmPrompt turning the confirmation off.
    CPasswordPrompt prompt = use_ == PasswordUse::Encryption
                                 ? CPasswordPrompt{"Password for encryption: ", "Confirmation: ",
                                                   kEncryptionPasswordMismatchMessage}
                                 : CPasswordPrompt{"Password for decryption: ", "", ""};
    PasswordOutcome outcome = ReadPassword(source_, prompt, password_, error);
    // No terminal is a usage error naming the password options, not a read failure.
    if (outcome == PasswordOutcome::NoTerminal) {
        return UsageError(command_, NoTerminalMessage(kPasswordStem));
    }
    if (outcome != PasswordOutcome::Ok) {
        ReportError(error);
        return kExitFailure;
    }
    return kExitOk;
}
