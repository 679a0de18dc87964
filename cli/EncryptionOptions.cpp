// --passes and --no-check of the encrypting commands.
#include "cli/EncryptionOptions.h"

#include "cli/CommandLine.h"

void AddEncryptionOptions(CArgumentParser& parser) {
    parser.AddOption("--passes", "N", "encrypt N times in a row, 1 to 10 (default 1)");
    parser.AddFlag("--no-check",
                   "leave out the check value that tells a wrong password on decryption");
}

bool ParsePasses(const std::string& text, int& passes) {
    // At most two digits rules out signs, spaces and int overflow in stoi; "00" and "11" still
    // parse and are refused by the range check.
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    passes = std::stoi(text);
    return passes >= 1 && passes <= 10;
}

int PassesFromArguments(const CParsedArguments& parsed, const std::string& command, int& passes) {
    passes = 1;
    // passes stays 1 without the option; a bad value returns the usage error's status and leaves
    // passes unspecified.
    if (parsed.Has("--passes") && !ParsePasses(parsed.Value("--passes"), passes)) {
        return UsageError(command, "option '--passes' takes a number from 1 to 10, not '" +
                                       parsed.Value("--passes") + "'");
    }
    return kExitOk;
}
