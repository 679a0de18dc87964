// The command table of quillvault-cli: name, one-line summary and handler of every command.
#include "cli/Commands.h"

const std::vector<CCommand>& CommandTable() {
    static const std::vector<CCommand> table = {
        {"encrypt-text", "encrypt the text on standard input", RunEncryptText},
        {"decrypt-text", "decrypt the encrypted text on standard input", RunDecryptText},
        {"encrypt-file", "encrypt a file, in place or into another", RunEncryptFile},
        {"decrypt-file", "decrypt a file, in place or into another", RunDecryptFile},
    };
    return table;
}

void AddGlobalOptions(CArgumentParser&) {}
