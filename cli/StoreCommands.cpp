// settings show, the passwords commands and generate: settings.dat and the stored-password
// list from the command line. Each command starts as the window starts (the settings, the
// state of the list, the plain list) and one that changes anything ends as the window's exit
// does (the settings, then the list), so the files stay what the window reads and writes.
#include <algorithm>
#include <cstdint>
#include <set>

#include "cipher/StoreContainer.h"
#include "cipher/Wipe.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/PasswordSource.h"
#include "cli/Paths.h"
#include "filejobs/FileSystem.h"
#include "store/ImportExport.h"
#include "store/PasswordGenerator.h"
#include "store/Settings.h"
#include "store/StoredPasswords.h"

namespace {

// The STEM for AddPasswordSourceOptions, SelectPasswordSource and NoTerminalMessage, so the
// options read --master-password-file, --master-password-fd and --master-password-env.
const char kMasterStem[] = "master-password";
// Reported before the usage error when a locked list has no terminal to ask on.
const char kLockedMessage[] = "You need to unlock 'Stored Passwords'";

const char kMasterSources[] =
    "The master password of an enciphered list comes from --master-password-file FILE,\n"
    "--master-password-fd N or --master-password-env NAME, or else is asked for on the\n"
    "terminal; with none of them the list stays locked and the command ends with status 2.\n";

// Status 3 is the kExitWrongPassword that Unlock returns.
const char kStoreExitStatuses[] =
    "Exit status: 0 done, 1 failure, 2 usage error, 3 wrong master password.\n";

// White space at either end goes, as in the editor of the stored passwords.
std::string Trimmed(const std::string& text) {
    // The characters Trimmed treats as white space.
    static const char kSpace[] = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return std::string();
    }
    // For "  ab \n", first is 2 and the last kept is 3, so substr(2, 2) gives "ab".
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Makes folder and the folders above it that are missing.
bool MakeFolders(std::string folder) {
    // Trailing separators go, both '/' and kPathSeparator, but one character always stays, so
    // "/a/b//" becomes "/a/b" and "/" stays "/".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kPathSeparator)) {
        folder.pop_back();
    }
    if (folder.empty() || IsDirectory(folder)) {
        return true;
    }
    std::string parent = FolderOf(folder);
    // Recursion stops when FolderOf gives "" or the folder itself, as it does at a root.
    if (!parent.empty() && parent != folder && !MakeFolders(parent)) {
        return false;
    }
    // A failed MakeDirectory still counts when the folder exists by then.
    return MakeDirectory(folder) || IsDirectory(folder);
}

// The program's state for one command.
class CProgram {
public:
    // As the window starts: settings.dat, the state of the list from it, then the plain list.
    // False with the exit status when there is no folder to work in.
    bool Start(const CCliContext& context, const std::string& command, int& status) {
        // A --home value given by the caller wins over DefaultHomeFolder. An empty folder from
        // either ends the command as a usage error.
        std::string home =
            context.globals.Has("--home") ? context.globals.Value("--home") : DefaultHomeFolder();
        if (home.empty()) {
            status = UsageError(
                command, "no folder for settings.dat and forms.dat; give one with --home DIR");
            return false;
        }
        settings.programFolder = home;
        settings.formsPath = JoinPath(home, "forms.dat");
        // Cleared before loading, so that RunSettingsShow can read it afterwards, with
        // settingsRead, and tell a missing settings.dat from one that was refused.
        settings.settingsWereMissing = 0;
        // The list's state is taken from the settings just loaded, so LoadSettings must come
        // before SetStoreStateFromSettings and LoadStoreAtStartup.
        settingsRead = settings.LoadSettings();
        SetStoreStateFromSettings(settings);
        LoadStoreAtStartup(settings);
        return true;
    }

    // An enciphered list is locked until its master password is given.
    int Unlock(const CParsedArguments& parsed, const std::string& command) {
        // Any value but 1 returns 0 at once, without looking at the master-password options at
        // all.
        if (settings.storeLocked != 1) {
            return kExitOk;
        }
        CPasswordSource source;
        std::string error;
        if (!SelectPasswordSource(parsed, kMasterStem, source, error)) {
            return UsageError(command, error);
        }
        std::string master;
        CWipeOnExit wipeMaster(master);
        // The empty confirmation prompt asks once. The master copy is wiped when Unlock returns,
        // on every path.
        switch (ReadPassword(source, {"Master password: ", "", ""}, master, error)) {
            // Without a terminal, the locked message comes first, then the usage error naming the
            // --master-password-* options, giving 2.
            case PasswordOutcome::NoTerminal:
                ReportError(kLockedMessage);
                return UsageError(command, NoTerminalMessage(kMasterStem));
            case PasswordOutcome::Failed:
                ReportError(error);
                return kExitFailure;
            case PasswordOutcome::Ok:
                break;
        }
        // An empty password gives 1, not 3, and CheckMasterPassword is not reached.
        if (master.empty()) {
            ReportError("Please enter the password.");
            return kExitFailure;
        }
        if (!CheckMasterPassword(settings.MasterFields(), master)) {
            ReportError("Wrong password.");
            return kExitWrongPassword;
        }
        UnlockStore(settings);
        return kExitOk;
    }

    // As the window's exit: settings.dat, then the list. A fresh folder is made first.
    int Save() {
        // --home may name a folder that is not there yet. It is made, with its parents, before
        // anything is written.
        if (!MakeFolders(settings.programFolder)) {
            ReportError("Couldn't create the folder \"" + settings.programFolder + "\".");
            return kExitFailure;
        }
        bool saved = settings.SaveSettings();
        // SaveStore stands left of &&, so it runs even after SaveSettings failed. The status is 1
        // when either failed.
        saved = SaveStore(settings) && saved;
        return saved ? kExitOk : kExitFailure;
    }

    // The count comes from storedEncryptPasswords. The other stored vectors are read with the same
    // index i in the commands below.
    std::size_t Records() const { return settings.storedEncryptPasswords.size(); }

    CSettings settings;
    // What LoadSettings returned. It is read by settings show only.
    bool settingsRead = false;
};

void AddHomeHelp(CCommandHelp& help) {
    help.epilogue += "The folder of settings.dat and forms.dat is the global option --home DIR.\n";
}

// A command on the stored-password list. They all end their help alike, take the master
// password's sources after their own options, and work on the list unlocked.
class CListCommand {
public:
    // The epilogue is the master-password sources, then the exit statuses, then the --home line
    // that AddHomeHelp appends.
    CListCommand(const char* name, const char* synopsis, const char* description)
        : help{name, synopsis, description, std::string(kMasterSources) + kStoreExitStatuses} {
        AddHomeHelp(help);
    }

    // False with the exit status when the command ends here (also after --help).
    bool Parse(const std::vector<std::string>& args, int& status) {
        // The caller adds its own options to parser before calling Parse; options added later
        // would not be parsed.
        AddPasswordSourceOptions(parser, kMasterStem, "the master password");
        return ParseCommandArguments(parser, help, args, parsed, status);
    }

    // Starts the program and unlocks the list; false with the exit status when either fails.
    bool Open(const CCliContext& context, int& status) {
        // Unlock reads settings.storeLocked, which only Start sets, so Start must come first.
        if (!program.Start(context, help.name, status)) {
            return false;
        }
        // Unlock's result is passed out through status, kExitOk included.
        status = program.Unlock(parsed, help.name);
        return status == kExitOk;
    }

    CCommandHelp help;
    CArgumentParser parser;  // the command's own options
    CParsedArguments parsed;
    CProgram program;
};

// One saved field of settings.dat for "settings show".
struct CShownField {
    const char* name;
    // number carries Number, Hotkey and Flag values; text carries Text values only.
    enum Kind { Number, Hotkey, Flag, Text } kind;
    std::int64_t number;
    std::string text;
};

// The generator flags, passwordCheckConfirmation and encryptStoredPasswords are shown as their low
// byte only.
std::vector<CShownField> SavedFields(const CSettings& s) {
    using F = CShownField;
    // In the order of the file.
    return {
        {"windowLeft", F::Number, s.windowLeft, ""},
        {"windowTop", F::Number, s.windowTop, ""},
        {"windowWidth", F::Number, s.windowWidth, ""},
        {"windowHeight", F::Number, s.windowHeight, ""},
        {"windowShowState", F::Number, s.windowShowState, ""},
        {"splitterPos", F::Number, s.splitterPos, ""},
        {"startWithWindows", F::Flag, s.startWithWindows, ""},
        {"useDefaultPassword", F::Flag, s.useDefaultPassword, ""},
        {"invisibleMode", F::Flag, s.invisibleMode, ""},
        {"protectWithPassword", F::Flag, s.protectWithPassword, ""},
        {"confirmWhileDecrypting", F::Flag, s.confirmWhileDecrypting, ""},
        {"showStoredPasswords", F::Flag, s.showStoredPasswords, ""},
        {"lockPasswordHash", F::Text, 0, s.lockPasswordHash},
        {"hotkeyEncryptReplace", F::Hotkey, s.hotkeyEncryptReplace, ""},
        {"hotkeyDecryptReplace", F::Hotkey, s.hotkeyDecryptReplace, ""},
        {"hotkeyEncryptCopy", F::Hotkey, s.hotkeyEncryptCopy, ""},
        {"hotkeyDecryptCopy", F::Hotkey, s.hotkeyDecryptCopy, ""},
        {"reserved1", F::Number, s.reserved1, ""},
        {"generatorLength", F::Number, s.generatorLength, ""},
        {"generatorLetters", F::Flag, s.generatorLetters & 0xff, ""},
        {"generatorCapitals", F::Flag, s.generatorCapitals & 0xff, ""},
        {"generatorDigits", F::Flag, s.generatorDigits & 0xff, ""},
        {"passwordCheckConfirmation", F::Flag, s.passwordCheckConfirmation & 0xff, ""},
        {"reserved2", F::Number, s.reserved2, ""},
        {"encryptStoredPasswords", F::Flag, s.encryptStoredPasswords & 0xff, ""},
        {"masterSalt1", F::Text, 0, s.masterSalt1},
        {"masterSalt2", F::Text, 0, s.masterSalt2},
        {"masterSalt3", F::Text, 0, s.masterSalt3},
        {"masterCheck", F::Text, 0, s.masterCheck},
        {"masterSeed1", F::Number, s.masterSeed1, ""},
        {"masterSeed2", F::Number, s.masterSeed2, ""},
        {"masterSeed3", F::Number, s.masterSeed3, ""},
        {"defaultPasses", F::Number, s.defaultPasses, ""},
    };
}

std::string HotkeyText(std::int64_t value) {
    char text[16];
    // A hotkey of 0x41 shows as "0x00000041".
    std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
    return text;
}

// A record number as listed (from 1), or 0 when the text is not one.
std::size_t RecordNumber(const std::string& text) {
    // Only digits, at most 9, so stoul cannot overflow: "12" gives 12, while "", "+1", "1x" and
    // "1234567890" give 0. "0" also gives 0, the same as a non-number.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::stoul(text));
}

}  // namespace

void AddGlobalStoreOptions(CArgumentParser& parser) {
    // Read back from context.globals in CProgram::Start.
    parser.AddOption("--home", "DIR",
                     std::string("the folder of settings.dat and forms.dat (default: ") +
                         kDefaultHomeHelp + ")");
}

int RunSettingsShow(const std::vector<std::string>& args, CCliContext& context) {
    CCommandHelp help{"settings show", "[--json]",
                      "Shows every field that settings.dat holds, by its name, in the order of\n"
                      "the file. Without settings.dat the defaults are shown.\n",
                      "Exit status: 0 done, 1 settings.dat could not be read, 2 usage error.\n"};
    AddHomeHelp(help);
    CArgumentParser parser;
    parser.AddFlag("--json", "one JSON object; every string byte for byte as Latin-1 characters");
    CParsedArguments parsed;
    int status = kExitOk;
    if (!ParseCommandArguments(parser, help, args, parsed, status)) {
        return status;
    }
    CProgram program;
    if (!program.Start(context, help.name, status)) {
        return status;
    }
    // A file that is there but was refused or cut short: its defaults would be shown as if
    // they were the settings.
    if (!program.settingsRead && program.settings.settingsWereMissing == 0) {
        ReportError("settings.dat could not be read in full.");
        return kExitFailure;
    }
    std::string out;
    bool json = parsed.Has("--json");
    // Text is written raw or as a JSON string. Hotkeys are hex in text form but plain decimal in
    // JSON; numbers and flags are always decimal.
    for (const CShownField& field : SavedFields(program.settings)) {
        std::string value;
        if (field.kind == CShownField::Text) {
            value = json ? JsonString(field.text) : field.text;
        } else if (field.kind == CShownField::Hotkey && !json) {
            value = HotkeyText(field.number);
        } else {
            value = std::to_string(field.number);
        }
        if (json) {
            // The first field opens the object and later ones start with a comma, one per line
            // indented two spaces, e.g. {, "windowLeft": 10, "windowTop": 20, then } from below.
            out += std::string(out.empty() ? "{" : ",") + "\n  " + JsonString(field.name) + ": " +
                   value;
        } else {
            out += std::string(field.name) + ": " + value + "\n";
        }
    }
    if (json) {
        out += "\n}\n";
    }
    // Once the settings are read, status 1 comes only from a failed write.
    return WriteAllOutput(context.output, out) ? kExitOk : kExitFailure;
}

int RunPasswordsList(const std::vector<std::string>& args, CCliContext& context) {
    CListCommand command(
        "passwords list", "[--show] [--json] [MASTER-PASSWORD-SOURCE]",
        "Lists the stored passwords in order, numbered from 1, with the columns of the page:\n"
        "N, Name/Login, Encryption password, Encrypt, Decryption password, Decrypt, Url,\n"
        "separated by tabs. The passwords show as \"*****\" unless --show is given.\n");
    command.parser.AddFlag("--show", "show the passwords");
    command.parser.AddFlag("--json",
                           "a JSON array of records; every string byte for byte as Latin-1 "
                           "characters; the passwords only with --show");
    int status = kExitOk;
    if (!command.Parse(args, status) || !command.Open(context, status)) {
        return status;
    }
    const CProgram& program = command.program;
    const CSettings& s = program.settings;
    bool show = command.parsed.Has("--show");
    bool json = command.parsed.Has("--json");
    // JSON opens the array; the text form starts with the column header line.
    std::string out = json ? "[" : "";
    if (!json) {
        out += "N\tName/Login\tEncryption password\tEncrypt\tDecryption password\tDecrypt\tUrl\n";
    }
    // With --show the output holds the passwords, so it is wiped on return.
    CWipeOnExit wipeOut(out);
    for (std::size_t i = 0; i < program.Records(); ++i) {
        if (json) {
            // The default columns keep their stored strings in JSON, while the text form below
            // prints "Yes" only for exactly "1".
            out += std::string(i == 0 ? "" : ",") + "\n  {\"number\": " + std::to_string(i + 1) +
                   ", \"name\": " + JsonString(s.storedNames[i]);
            if (show) {
                out += ", \"encryptPassword\": " + JsonString(s.storedEncryptPasswords[i]) +
                       ", \"decryptPassword\": " + JsonString(s.storedDecryptPasswords[i]);
            }
            out += ", \"url\": " + JsonString(s.storedUrls[i]) +
                   ", \"encryptDefault\": " + JsonString(s.storedEncryptDefault[i]) +
                   ", \"decryptDefault\": " + JsonString(s.storedDecryptDefault[i]) + "}";
        } else {
            out += std::to_string(i + 1) + "\t" + s.storedNames[i] + "\t" +
                   (show ? s.storedEncryptPasswords[i] : "*****") + "\t" +
                   (s.storedEncryptDefault[i] == "1" ? "Yes" : "") + "\t" +
                   (show ? s.storedDecryptPasswords[i] : "*****") + "\t" +
                   (s.storedDecryptDefault[i] == "1" ? "Yes" : "") + "\t" + s.storedUrls[i] + "\n";
        }
    }
    if (json) {
        // An empty list gives "[]"; otherwise the closing bracket gets a line of its own.
        out += program.Records() == 0 ? "]\n" : "\n]\n";
    }
    return WriteAllOutput(context.output, out) ? kExitOk : kExitFailure;
}

int RunPasswordsAdd(const std::vector<std::string>& args, CCliContext& context) {
    CListCommand command(
        "passwords add",
        "--name NAME [--url URL] [--default-encrypt] [--default-decrypt] [PASSWORD-SOURCE | "
        "--encrypt-password-file FILE --decrypt-password-file FILE] [MASTER-PASSWORD-SOURCE]",
        "Adds a record at the end of the stored passwords: one password for encryption and\n"
        "decryption from PASSWORD-SOURCE (--password-file FILE, --password-fd N or\n"
        "--password-env NAME; else asked for twice on the terminal), or two passwords from the\n"
        "first lines of two files. White space at either end of the name, the passwords and the\n"
        "URL is dropped. With --default-encrypt (--default-decrypt) the record becomes the one\n"
        "default password for encryption (decryption).\n");
    CArgumentParser& parser = command.parser;
    parser.AddOption("--name", "NAME", "the user name or login (required)");
    parser.AddOption("--url", "URL", "the web address (default \"http://www.\")");
    parser.AddFlag("--default-encrypt", "make it the default password for encryption");
    parser.AddFlag("--default-decrypt", "make it the default password for decryption");
    AddPasswordSourceOptions(parser, kPasswordStem, "the password");
    parser.AddOption("--encrypt-password-file", "FILE",
                     "read the password for encryption from the first line of FILE");
    parser.AddOption("--decrypt-password-file", "FILE",
                     "read the password for decryption from the first line of FILE");
    int status = kExitOk;
    if (!command.Parse(args, status)) {
        return status;
    }
    const CParsedArguments& parsed = command.parsed;
    const CCommandHelp& help = command.help;
    if (!parsed.Has("--name")) {
        return UsageError(help.name, "missing option --name NAME");
    }
    // Both files or neither: only --encrypt-password-file is a usage error, status 2.
    bool two = parsed.Has("--encrypt-password-file") || parsed.Has("--decrypt-password-file");
    if (two && !(parsed.Has("--encrypt-password-file") && parsed.Has("--decrypt-password-file"))) {
        return UsageError(help.name,
                          "give both --encrypt-password-file and --decrypt-password-file");
    }
    CPasswordSource single;
    std::string error;
    if (!SelectPasswordSource(parsed, kPasswordStem, single, error)) {
        return UsageError(help.name, error);
    }
    // A kind other than Terminal means a --password-* option was given. With the two files that is
    // a usage error.
    if (two && single.kind != PasswordSourceKind::Terminal) {
        return UsageError(help.name,
                          "give one password source, or the two password files, not both");
    }
    // Name and URL are checked before Open, so an empty name fails with 1 before settings are read
    // or the master password is asked for.
    std::string name = Trimmed(parsed.Value("--name"));
    std::string url = Trimmed(parsed.Value("--url", "http://www."));
    if (name.empty()) {
        ReportWarning("You should enter user name");
        return kExitFailure;
    }

    // Unlocking happens only after every argument check passed.
    if (!command.Open(context, status)) {
        return status;
    }
    std::string encryptPassword, decryptPassword;
    CWipeOnExit wipeEncrypt(encryptPassword), wipeDecrypt(decryptPassword);
    if (two) {
        // The pointer picks both the option to read and the string to fill. The empty prompt is
        // never shown for a File source.
        for (auto* pair : {&encryptPassword, &decryptPassword}) {
            CPasswordSource file;
            file.kind = PasswordSourceKind::File;
            file.path = parsed.Value(pair == &encryptPassword ? "--encrypt-password-file"
                                                              : "--decrypt-password-file");
            if (ReadPassword(file, {}, *pair, error) != PasswordOutcome::Ok) {
                ReportError(error);
                return kExitFailure;
            }
        }
    } else {
        // The confirmation prompt makes the terminal ask twice; a mismatch comes back as Failed.
        switch (ReadPassword(single,
                             {"Password: ", "Confirmation: ", kEncryptionPasswordMismatchMessage},
                             encryptPassword, error)) {
            case PasswordOutcome::NoTerminal:
                return UsageError(help.name, NoTerminalMessage(kPasswordStem));
            case PasswordOutcome::Failed:
                ReportError(error);
                return kExitFailure;
            case PasswordOutcome::Ok:
                break;
        }
        // One source gives the same password for both directions.
        decryptPassword = encryptPassword;
    }
    // The swap leaves the untrimmed text in trimmed, which is wiped at once. The trimmed one stays
    // under the CWipeOnExit guard.
    std::string trimmed = Trimmed(encryptPassword);
    encryptPassword.swap(trimmed);
    SecureWipe(trimmed);
    trimmed = Trimmed(decryptPassword);
    decryptPassword.swap(trimmed);
    SecureWipe(trimmed);
    // A password of only white space is empty by now and gives status 1.
    if (encryptPassword.empty()) {
        ReportWarning("You should enter password for encryption");
        return kExitFailure;
    }
    if (decryptPassword.empty()) {
        ReportWarning("You should enter password for decryption");
        return kExitFailure;
    }

    CSettings& s = command.program.settings;
    // At most one record is the default for each direction.
    if (parsed.Has("--default-encrypt")) {
        // Every earlier record is set to "0", so the new record, appended with "1", is the only
        // default.
        std::fill(s.storedEncryptDefault.begin(), s.storedEncryptDefault.end(), "0");
    }
    if (parsed.Has("--default-decrypt")) {
        std::fill(s.storedDecryptDefault.begin(), s.storedDecryptDefault.end(), "0");
    }
    AppendStoredPassword(s, name, encryptPassword, decryptPassword, url,
                         parsed.Has("--default-encrypt") ? "1" : "0",
                         parsed.Has("--default-decrypt") ? "1" : "0");
    // Nothing is written unless the record was appended; Save writes settings.dat, then the list.
    return command.program.Save();
}

int RunPasswordsDelete(const std::vector<std::string>& args, CCliContext& context) {
    CListCommand command("passwords delete", "N... [MASTER-PASSWORD-SOURCE]",
                         "Deletes the records with the numbers N, as 'passwords list' shows them\n"
                         "(from 1).\n");
    command.parser.AddPositional("N", "the number of a record to delete");
    command.parser.RepeatLastPositional();
    int status = kExitOk;
    if (!command.Parse(args, status)) {
        return status;
    }
    // The set sorts and drops repeats: "3 1 3" gives {1, 3}.
    std::set<std::size_t> numbers;
    for (const std::string& text : command.parsed.positionals) {
        std::size_t number = RecordNumber(text);
        if (number == 0) {
            return UsageError(command.help.name, "'" + text + "' is not a record number");
        }
        numbers.insert(number);
    }
    if (!command.Open(context, status)) {
        return status;
    }
    CProgram& program = command.program;
    // Numbers are at least 1 and sorted, so checking the largest covers all. The count is only
    // known after Open.
    if (*numbers.rbegin() > program.Records()) {
        return UsageError(command.help.name,
                          "there is no record " + std::to_string(*numbers.rbegin()) +
                              "; the list holds " + std::to_string(program.Records()));
    }
    // From the last, so that the numbers of the others stay as listed.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        // Numbers are listed from 1, indexes from 0: {1, 3} removes index 2, then index 0.
        RemoveStoredPassword(program.settings, *it - 1);
    }
    return program.Save();
}

int RunPasswordsExport(const std::vector<std::string>& args, CCliContext& context) {
    CListCommand command(
        "passwords export", "FILE [MASTER-PASSWORD-SOURCE]",
        "Writes the stored passwords to FILE in the plain form of forms.dat (also\n"
        "when the list is kept enciphered), replacing a file that is there. Names\n"
        "holding settings.dat or forms.dat are reserved.\n");
    command.parser.AddPositional("FILE", "the file to write");
    int status = kExitOk;
    if (!command.Parse(args, status) || !command.Open(context, status)) {
        return status;
    }
    // Full, as the file dialog gives it, so that a bare "forms.dat" counts as reserved too.
    std::string path = TrimPath(command.parsed.positionals[0]);
    ExportOutcome outcome = ExportStoredPasswords(command.program.settings, FullPath(path));
    // Any other ExportOutcome gives status 1; nothing is saved, as the list is unchanged.
    return outcome == ExportOutcome::Exported ? kExitOk : kExitFailure;
}

int RunPasswordsImport(const std::vector<std::string>& args, CCliContext& context) {
    CListCommand command("passwords import", "FILE [--older] [MASTER-PASSWORD-SOURCE]",
                         "Adds the records of FILE (the plain form of forms.dat, as export writes\n"
                         "it) after the stored ones.\n");
    command.parser.AddPositional("FILE", "the file to read");
    command.parser.AddFlag("--older", "FILE has the form of older versions, without a header");
    int status = kExitOk;
    if (!command.Parse(args, status) || !command.Open(context, status)) {
        return status;
    }
    std::string path = TrimPath(command.parsed.positionals[0]);
    // An empty path skips this check and goes to ImportStoredPasswords as it is.
    if (!path.empty() && !PathExists(path)) {
        ReportError("There is no file \"" + path + "\".");
        return kExitFailure;
    }
    // Type 1 reads the plain form, type 2 the older one.
    if (ImportStoredPasswords(command.program.settings, path,
                              command.parsed.Has("--older") ? 2 : 1) != ImportOutcome::Imported) {
        return kExitFailure;
    }
    // Saved only after an Imported outcome.
    return command.program.Save();
}

int RunGenerate(const std::vector<std::string>& args, CCliContext& context) {
    CCommandHelp help{"generate", "[--length N] [--no-letters] [--no-capitals] [--no-digits]",
                      "Writes a random password of small letters, capital letters and digits,\n"
                      "and a line feed, to standard output.\n",
                      "Exit status: 0 done, 1 failure, 2 usage error.\n"};
    CArgumentParser parser;
    parser.AddOption("--length", "N", "the number of characters, 1 to 100 (default 12)");
    parser.AddFlag("--no-letters", "without small letters");
    parser.AddFlag("--no-capitals", "without capital letters");
    parser.AddFlag("--no-digits", "without digits");
    CParsedArguments parsed;
    int status = kExitOk;
    if (!ParseCommandArguments(parser, help, args, parsed, status)) {
        return status;
    }
    int length = 12;
    if (parsed.Has("--length")) {
        // RecordNumber's rules apply: "0", "-5", "abc" and "150" all fail the 1 to 100 check with
        // status 2.
        std::size_t number = RecordNumber(parsed.Value("--length"));
        if (number < 1 || number > 100) {
            return UsageError(help.name, "option '--length' takes a number from 1 to 100, not '" +
                                             parsed.Value("--length") + "'");
        }
        length = static_cast<int>(number);
    }
    bool letters = !parsed.Has("--no-letters");
    bool capitals = !parsed.Has("--no-capitals");
    bool digits = !parsed.Has("--no-digits");
    // With all three --no- flags there is nothing to draw from, so it is a usage error.
    if (!(letters || capitals || digits)) {
        return UsageError(help.name,
                          "Password can't be generated, as you haven't choosen any symbols.");
    }
    std::string password = GeneratePassword(length, letters, capitals, digits);
    CWipeOnExit wipePassword(password);
    // An empty result from GeneratePassword gives 1 with nothing written.
    if (password.empty()) {
        return kExitFailure;
    }
    // The line feed goes into the guarded string, so the whole output is wiped on return.
    password += "\n";
    return WriteAllOutput(context.output, password) ? kExitOk : kExitFailure;
}
