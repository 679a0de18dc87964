// Import and export of the stored-password list.
#include "store/ImportExport.h"

#include "cipher/Report.h"
#include "store/StoredPasswords.h"

// The order is the dialog's list order, and typeIndex - 1 indexes it, so moving an entry changes
// which reader a chosen type runs.
const CImportFileType kImportFileTypes[] = {
    {"Quillvault v.1.3 and higher (*.dat)", "*.dat", false},
    {"Quillvault v.1.0-1.2 (*.dat)", "*.dat", true},
    {"Quillvault v.1.3 and higher (*.*)", "*.*", false},
    {"Tessellatedmarigold v.2.0 and higher (*.dat)", "*.dat", false},
    {"Tessellatedmarigold v.1.0-1.5 (*.dat)", "*.dat", true},
    {"Tessellatedmarigold v.2.0 and higher (*.*)", "*.*", false},
};
// The element count is taken from the array itself, so the bounds check in ImportStoredPasswords
// follows any entry added or removed.
const int kImportFileTypeCount = sizeof kImportFileTypes / sizeof kImportFileTypes[0];

const char kExportDialogFilter[] = "Dat (*.dat)|*.dat|All Files (*.*)|*.*||";
const char kExportDefaultExtension[] = "dat";

// Pairs are joined with '|', with no separator before the first: two types A and B give
// "A|*.dat|B|*.dat||".
std::string ImportDialogFilter() {
    std::string filter;
    for (const CImportFileType& type : kImportFileTypes) {
        if (!filter.empty()) {
            filter += '|';
        }
        filter += std::string(type.description) + "|" + type.pattern;
    }
    return filter + "||";
}

// Both ends are cut at the same set of white-space characters. For example, "  C:\x.dat \n" gives
// "C:\x.dat". A path of only white space gives "".
std::string TrimPath(const std::string& path) {
    static const char kSpace[] = " \t\r\n\v\f";
    std::size_t first = path.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return std::string();
    }
    return path.substr(first, path.find_last_not_of(kSpace) - first + 1);
}

bool RefuseWhileStoreLocked(const CSettings& settings) {
    // Only the value 1 refuses; -1 and any other value let the operation go on.
    if (settings.storeLocked != 1) {
        return false;
    }
    ReportMessage("ATTENTION!", "", "You need to unlock 'Stored Passwords'", IDI_NOTICE);
    return true;
}

ImportOutcome ImportStoredPasswords(CSettings& settings, const std::string& chosenPath,
                                    int typeIndex, std::int32_t* recordsRead) {
    // This is zeroed first, so every early return reports 0 records.
    if (recordsRead != nullptr) {
        *recordsRead = 0;
    }
    // The lock is checked before the path, so a locked list is reported even for an empty path.
    if (RefuseWhileStoreLocked(settings)) {
        return ImportOutcome::Locked;
    }
    std::string path = TrimPath(chosenPath);
    if (path.empty()) {
        ReportMessage("Warning", "", "File path for import is empty. Please try again.",
                      IDI_NOTICE);
        return ImportOutcome::EmptyPath;
    }
    // The type is checked only after the path, so an empty path gets its message whatever the
    // type.
    if (typeIndex < 1 || typeIndex > kImportFileTypeCount) {
        return ImportOutcome::BadType;
    }
    // The readers overwrite storedCount with the count of the file alone, so the old count is
    // saved to add back or restore.
    std::int32_t oldCount = settings.storedCount;
    // The readers append the file's records and set storedCount to their number.
    bool read = kImportFileTypes[typeIndex - 1].older
                    ? LoadLegacyStore(settings, path)
                    : LoadPlainStore(settings, path, kLoadForImport);
    if (!read) {
        // With no read, the count goes back to what it was before the call.
        settings.storedCount = oldCount;
        return ImportOutcome::NotRead;
    }
    if (recordsRead != nullptr) {
        *recordsRead = settings.storedCount;
    }
    // For example, 5 old records and a file of 3: the reader sets 3, *recordsRead gets 3, and
    // storedCount ends at 8.
    settings.storedCount = oldCount + settings.storedCount;
    return ImportOutcome::Imported;
}

ExportOutcome ExportStoredPasswords(CSettings& settings, const std::string& chosenPath) {
    if (RefuseWhileStoreLocked(settings)) {
        return ExportOutcome::Locked;
    }
    // Both the empty check and the name check run on the trimmed path, and the trimmed path is
    // also what is written to.
    std::string path = TrimPath(chosenPath);
    if (path.empty()) {
        ReportMessage("Warning", "", "You haven't entered file name.", IDI_NOTICE);
        return ExportOutcome::EmptyPath;
    }
    // The dialog gives full paths, so the first character is never where a name begins;
    // letter case counts (Forms.dat is accepted).
    if (path.find("settings.dat", 1) != std::string::npos ||
        path.find("forms.dat", 1) != std::string::npos) {
        ReportMessage("Warning", "",
                      "This file name is reserved in Quillvault. Please enter another file name.",
                      IDI_NOTICE);
        return ExportOutcome::ReservedName;
    }
    // The export writes the whole list as it stands; no records are filtered.
    return SavePlainStore(settings, path) ? ExportOutcome::Exported : ExportOutcome::WriteFailed;
}
