// The command table of quillvault-cli: name, one-line summary and handler of every command.
#include "cli/Commands.h"

const std::vector<CCommand>& CommandTable() {
    static const std::vector<CCommand> table = {
        {"encrypt-text", "encrypt the text on standard input", RunEncryptText},
        {"decrypt-text", "decrypt the encrypted text on standard input", RunDecryptText},
    };
    return table;
}

void AddGlobalOptions(CArgumentParser&) {}
