// encrypt-text and decrypt-text: the encrypted-text format between standard input and output.
#include <algorithm>
#include <cstdio>

#include "cipher/TextFormat.h"
#include "cipher/Wipe.h"
#include "cli/Commands.h"
#include "cli/EncryptionOptions.h"
#include "cli/PasswordSource.h"

namespace {

const char kExitStatuses[] =
    "Exit status: 0 done, 1 failure, 2 usage error, 3 wrong password, 4 not encrypted.\n";

}  // namespace

int RunEncryptText(const std::vector<std::string>& args, CCliContext& context) {
    CCommandHelp help{
        "encrypt-text", "[--passes N] [--no-check] [PASSWORD-SOURCE]",
        "Encrypts the text on standard input, byte for byte, and writes the encrypted text\n"
        "(one line of printable characters) and a line feed to standard output. Without a\n"
        "password source the password is asked for twice.\n",
        std::string(kPasswordSourcesHelp) + kExitStatuses};
    CArgumentParser parser;
    AddEncryptionOptions(parser);
    AddPasswordSourceOptions(parser, kPasswordStem, "the password");
    CParsedArguments parsed;
    int status = kExitOk;
    if (!ParseCommandArguments(parser, help, args, parsed, status)) {
        return status;
    }
    int passes = 1;
    if ((status = PassesFromArguments(parsed, help.name, passes)) != kExitOk) {
        return status;
    }

    CCommandPassword password(help.name, PasswordUse::Encryption);
    // Read now only when it comes from standard input itself (--password-fd 0: its first
    // line); otherwise the text is read and checked first, so that no password is asked for
    // in vain.
    if ((status = password.Begin(parsed, fileno(context.input))) != kExitOk) {
        return status;
    }
    std::string plain;
    CWipeOnExit wipePlain(plain);
    if (!ReadAllInput(context.input, plain)) {
        return kExitFailure;
    }
    // An empty body reads back as "not encrypted", and a zero byte ends the text of its block
    // on decryption: neither would come back as it went in.
    if (plain.empty()) {
        ReportError("There is no text to encrypt: standard input is empty.");
        return kExitFailure;
    }
    if (plain.find('\0') != std::string::npos) {
        ReportError(
            "The text contains a zero byte, which an encrypted text can't carry. Encrypt binary "
            "data as a file.");
        return kExitFailure;
    }
    const std::string& key = password.Get(status);
    if (status != kExitOk) {
        return status;
    }

    CAesCipher cipher;
    std::string encrypted = EncryptText(cipher, plain, key, passes, !parsed.Has("--no-check"));
    cipher.Wipe();
    return WriteAllOutput(context.output, encrypted + "\n") ? kExitOk : kExitFailure;
}

int RunDecryptText(const std::vector<std::string>& args, CCliContext& context) {
    CCommandHelp help{
        "decrypt-text", "[PASSWORD-SOURCE]",
        "Decrypts the encrypted text on standard input and writes the plain text to standard\n"
        "output exactly, with nothing added. The encrypted text may be wrapped over several\n"
        "lines and indented.\n",
        std::string(kPasswordSourcesHelp) + kExitStatuses};
    CArgumentParser parser;
    AddPasswordSourceOptions(parser, kPasswordStem, "the password");
    CParsedArguments parsed;
    int status = kExitOk;
    if (!ParseCommandArguments(parser, help, args, parsed, status)) {
        return status;
    }

    CCommandPassword password(help.name, PasswordUse::Decryption);
    if ((status = password.Begin(parsed, fileno(context.input))) != kExitOk) {
        return status;
    }
    std::string text;
    if (!ReadAllInput(context.input, text)) {
        return kExitFailure;
    }
    // An encrypted text is printable characters without any white space, so all of it goes:
    // also the lone line feeds of text wrapped on POSIX systems and tabs of indented text,
    // which the clean-up for edit fields keeps.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) {
                                  return c == ' ' || c == '\t' || c == '\n' || c == '\v' ||
                                         c == '\f' || c == '\r';
                              }),
               text.end());
    auto header = ParseEncryptedHeader(text, true);
    if (!header) {
        ReportWarning(kTextNotEncryptedMessage);
        return kExitNotEncrypted;
    }
    const std::string& key = password.Get(status);
    if (status != kExitOk) {
        return status;
    }

    CAesCipher cipher;
    DecryptedText result = DecryptText(cipher, text, *header, key);
    cipher.Wipe();
    CWipeOnExit wipeResult(result.text);
    switch (result.outcome) {
        case TextOutcome::WrongPassword:
            ReportWarning(kWrongPasswordMessage);
            return kExitWrongPassword;
        case TextOutcome::NotEncrypted:
            ReportWarning(kTextNotEncryptedMessage);
            return kExitNotEncrypted;
        case TextOutcome::Ok:
            break;
    }
    return WriteAllOutput(context.output, result.text) ? kExitOk : kExitFailure;
}
