// The command table of quillvault-cli: name, one-line summary and handler of every command.
#include "cli/Commands.h"

// Built once on the first call as a function-local static. The dispatcher takes the longest
// matching name, so the "passwords" commands can share their first word. That word on its own
// lists the group.
const std::vector<CCommand>& CommandTable() {
    static const std::vector<CCommand> table = {
        {"encrypt-text", "encrypt the text on standard input", RunEncryptText},
        {"decrypt-text", "decrypt the encrypted text on standard input", RunDecryptText},
        {"settings show", "show the fields of settings.dat", RunSettingsShow},
        {"passwords list", "list the stored passwords", RunPasswordsList},
        {"passwords add", "add a stored password", RunPasswordsAdd},
        {"passwords delete", "delete stored passwords by their numbers", RunPasswordsDelete},
        {"passwords export", "write the stored passwords to a file", RunPasswordsExport},
        {"passwords import", "add the stored passwords of a file", RunPasswordsImport},
        {"generate", "make a random password", RunGenerate},
    };
    return table;
}

// The only global options beyond "--version" are those of the store commands.
void AddGlobalOptions(CArgumentParser& parser) {
    AddGlobalStoreOptions(parser);
}
