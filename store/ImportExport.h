// Import and export of the stored-password list: the file types, the refusals and the
// operations behind the Import/Export page's two buttons. The page shows the file dialogs and
// passes the chosen path (and type) in.
#pragma once

#include <cstdint>
#include <string>

#include "store/Settings.h"

struct CImportFileType {
    const char* description;
    const char* pattern;
    bool older;  // the older form without a header (LoadLegacyStore)
};

// The import types in the order of the open dialog's list; the dialog's index counts from 1.
extern const CImportFileType kImportFileTypes[];
extern const int kImportFileTypeCount;
// "description|pattern|..." for the six types, ended by "||".
std::string ImportDialogFilter();
extern const char kExportDialogFilter[];
extern const char kExportDefaultExtension[];

// Step one of both buttons, before any dialog: false, after the message, while the list is
// locked.
bool RefuseWhileStoreLocked(const CSettings& settings);

enum class ImportOutcome {
    Imported,  // the records follow the old ones; storedCount counts them all
    Locked,    // "You need to unlock 'Stored Passwords'"
    EmptyPath,
    NotRead,  // missing file (no message), open error or wrong form (the reader's message)
    BadType,  // a type index outside 1 ... 6
};

// Adds the records of the file at path, read as type typeIndex (1 ... 6). *recordsRead gets
// the number of records added. After a failed read storedCount is restored.
ImportOutcome ImportStoredPasswords(CSettings& settings, const std::string& path, int typeIndex,
                                    std::int32_t* recordsRead = nullptr);

enum class ExportOutcome {
    Exported,
    Locked,
    EmptyPath,
    ReservedName,  // the path holds settings.dat or forms.dat after its first character
    WriteFailed,   // "Could not open file ..." was shown
};

// Writes the list in the plain form of forms.dat to path, replacing a file that is there.
ExportOutcome ExportStoredPasswords(CSettings& settings, const std::string& path);

// The path without white space at either end.
std::string TrimPath(const std::string& path);
