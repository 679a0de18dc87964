// Import and export of the stored-password list: the six file types, the refusals with their
// texts, the count after a failed read, and the exported bytes.
#include <gtest/gtest.h>

#include "cipher/StoreContainer.h"
#include "store/ImportExport.h"
#include "tests/store/StoreFixture.h"

using ImportExportTest = StoreTest;

namespace {

// A plain file of the given records, made by a second list.
std::string PlainFileOf(const std::vector<std::string>& names) {
    // A separate list builds the file, so the settings under test are unchanged. Record "x" has
    // encrypt password "x-e" and decrypt password "x-d".
    CSettings other;
    for (const std::string& name : names) {
        AppendStoredPassword(other, name, name + "-e", name + "-d", "u", "0", "0");
    }
    return PlainStoreBytes(other);
}

}  // namespace

TEST_F(ImportExportTest, ThreeRecordsIntoTwoGiveFive) {
    Add(settings, "a");
    Add(settings, "b");
    dir.Write("in.dat", PlainFileOf({"x", "y", "z"}));
    // The count of records read from the file comes back here, 3 for this file.
    std::int32_t read = 0;
    EXPECT_EQ(ImportStoredPasswords(settings, dir.File("in.dat"), 1, &read),
              ImportOutcome::Imported);
    EXPECT_EQ(read, 3);
    ExpectConsistent(settings, "after import");
    EXPECT_EQ(Names(settings), (std::vector<std::string>{"a", "b", "x", "y", "z"}));
    // Index 4 is the fifth record, "z". The parallel fields are therefore extended in file order
    // after the existing two.
    EXPECT_EQ(settings.storedDecryptPasswords[4], "z-d");
    EXPECT_TRUE(reporter.Messages().empty());
}

// Each type reads its form and refuses the other with the list and the count unchanged.
TEST_F(ImportExportTest, EachTypeReadsItsForm) {
    const std::string plain = PlainFileOf({"x", "y"});
    // The older form is the plain form less its first 35 bytes.
    const std::string older = plain.substr(35);  // the same without the header
    dir.Write("plain.dat", plain);
    dir.Write("older.dat", older);
    const char* wrongForm = "File format doesn't match selected program version.";
    for (int type = 1; type <= kImportFileTypeCount; ++type) {
        // In the dialog filter, types 2 and 5 are the older forms and the other four read the form
        // with the header. The expected result follows from whether the type's form matches the
        // file's form.
        bool olderType = type == 2 || type == 5;
        for (bool olderFile : {false, true}) {
            std::string where = "type " + std::to_string(type) + (olderFile ? " older" : " plain");
            // Each case starts from a new list holding only "a", so a refusal can be seen to leave
            // it exactly as it was.
            CSettings s;
            Prepare(s);
            Add(s, "a");
            reporter.Clear();
            ImportOutcome outcome =
                ImportStoredPasswords(s, dir.File(olderFile ? "older.dat" : "plain.dat"), type);
            ExpectConsistent(s, where);
            if (olderType == olderFile) {
                EXPECT_EQ(outcome, ImportOutcome::Imported) << where;
                EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "x", "y"})) << where;
                EXPECT_TRUE(reporter.Messages().empty()) << where;
            } else {
                EXPECT_EQ(outcome, ImportOutcome::NotRead) << where;
                EXPECT_EQ(Names(s), std::vector<std::string>{"a"}) << where;
                ASSERT_EQ(reporter.Messages().size(), 1u) << where;
                EXPECT_EQ(reporter.Messages()[0].caption, "Error");
                EXPECT_EQ(reporter.Messages()[0].text, wrongForm) << where;
            }
        }
    }
    // The filter pairs a text with a pattern. The pair's position gives the type number 1 to 6,
    // and a double bar ends the filter.
    EXPECT_EQ(ImportDialogFilter(),
              "Quillvault v.1.3 and higher (*.dat)|*.dat|Quillvault v.1.0-1.2 (*.dat)|*.dat|"
              "Quillvault v.1.3 and higher (*.*)|*.*|"
              "Tessellatedmarigold v.2.0 and higher (*.dat)|*.dat|"
              "Tessellatedmarigold v.1.0-1.5 (*.dat)|*.dat|"
              "Tessellatedmarigold v.2.0 and higher (*.*)|*.*||");
}

// A file that stops after the first section is still accepted by type 3. The fields of the later
// sections are left empty.
TEST_F(ImportExportTest, AnOlderFileEndingAfterSectionOne) {
    CSettings other;
    AppendStoredPassword(other, "x", "xe", "xd", "u", "1", "1");
    std::string bytes = PlainStoreBytes(other);
    // 39 covers the 35-byte header and the count. The first section adds three 4-byte lengths and
    // strings of 1, 2 and 1 characters.
    bytes.resize(39 + 3 * 4 + 1 + 2 + 1);  // count and section 1 only
    dir.Write("old.dat", bytes);
    ASSERT_EQ(ImportStoredPasswords(settings, dir.File("old.dat"), 3), ImportOutcome::Imported);
    ExpectConsistent(settings, "imported");
    EXPECT_EQ(settings.storedEncryptPasswords[0], "xe");
    EXPECT_EQ(settings.storedDecryptPasswords[0], "");
    EXPECT_EQ(settings.storedEncryptDefault[0], "");
    EXPECT_EQ(settings.storedDecryptDefault[0], "");
}

// Each case refuses both an import and an export with the same caption and the notice icon. The
// texts for an empty path differ between the two.
TEST_F(ImportExportTest, Refusals) {
    dir.Write("in.dat", PlainFileOf({"x"}));
    static const struct {
        const char* what;
        bool locked;
        const char* path;
        ImportOutcome import;
        ExportOutcome exportOutcome;
        const char* caption;
        const char* importText;
        const char* exportText;
    } cases[] = {
        {"locked", true, "in.dat", ImportOutcome::Locked, ExportOutcome::Locked, "ATTENTION!",
         "You need to unlock 'Stored Passwords'", "You need to unlock 'Stored Passwords'"},
        {"empty path", false, "", ImportOutcome::EmptyPath, ExportOutcome::EmptyPath, "Warning",
         "File path for import is empty. Please try again.", "You haven't entered file name."},
        {"only spaces", false, "   ", ImportOutcome::EmptyPath, ExportOutcome::EmptyPath, "Warning",
         "File path for import is empty. Please try again.", "You haven't entered file name."},
    };
    for (const auto& c : cases) {
        CSettings s;
        Prepare(s);
        // A value of 1 locks the store, and -1 is used for unlocked.
        s.storeLocked = c.locked ? 1 : -1;
        // Only a real name is placed in the folder. An empty or all-space path is passed as it is,
        // so trimming it leaves nothing.
        std::string path = *c.path != 0 && *c.path != ' ' ? dir.File(c.path) : c.path;
        reporter.Clear();
        EXPECT_EQ(ImportStoredPasswords(s, path, 1), c.import) << c.what;
        EXPECT_EQ(ExportStoredPasswords(s, path), c.exportOutcome) << c.what;
        // Each case gives exactly two messages, the import's first and the export's second.
        ASSERT_EQ(reporter.Messages().size(), 2u) << c.what;
        for (const auto& m : reporter.Messages()) {
            EXPECT_EQ(m.caption, c.caption) << c.what;
            EXPECT_EQ(m.iconId, IDI_NOTICE) << c.what;
        }
        EXPECT_EQ(reporter.Messages()[0].text, c.importText) << c.what;
        EXPECT_EQ(reporter.Messages()[1].text, c.exportText) << c.what;
        // No refusal adds a record.
        EXPECT_TRUE(s.storedNames.empty()) << c.what;
    }
    // A file that does not exist imports nothing and says nothing.
    reporter.Clear();
    // A missing file is refused quietly with the count unchanged. Contrast this with the error for
    // a file of the wrong form.
    EXPECT_EQ(ImportStoredPasswords(settings, dir.File("missing.dat"), 1), ImportOutcome::NotRead);
    EXPECT_TRUE(reporter.Messages().empty());
    EXPECT_EQ(settings.storedCount, 0);
    // Spaces around a path are dropped.
    EXPECT_EQ(ImportStoredPasswords(settings, "  " + dir.File("in.dat") + " ", 4),
              ImportOutcome::Imported);
    // The filter lists six types, so 7 is refused before the file is read.
    EXPECT_EQ(ImportStoredPasswords(settings, dir.File("in.dat"), 7), ImportOutcome::BadType);
}

// Reserved names are matched case-sensitively: "forms.dat" is refused and "Forms.dat" is written.
// "myforms.dat" and "forms.dat.bak" are refused as well.
TEST_F(ImportExportTest, ReservedNamesForExport) {
    Add(settings, "a");
    static const struct {
        const char* name;
        bool reserved;
    } cases[] = {
        {"myforms.dat", true},   {"forms.dat", true},  {"settings.dat", true},
        {"forms.dat.bak", true}, {"Forms.dat", false}, {"Settings.DAT", false},
        {"export.dat", false},
    };
    for (const auto& c : cases) {
        reporter.Clear();
        ExportOutcome outcome = ExportStoredPasswords(settings, dir.File(c.name));
        if (c.reserved) {
            EXPECT_EQ(outcome, ExportOutcome::ReservedName) << c.name;
            ASSERT_EQ(reporter.Texts(),
                      std::vector<std::string>{"This file name is reserved in Quillvault. Please "
                                               "enter another file name."})
                << c.name;
            EXPECT_EQ(reporter.Messages()[0].caption, "Warning");
        } else {
            EXPECT_EQ(outcome, ExportOutcome::Exported) << c.name;
            EXPECT_TRUE(reporter.Messages().empty()) << c.name;
        }
    }
}

// The exported file is the plain forms.dat of the list, also while forms.dat is enciphered;
// an existing file is replaced, and a failed write leaves it whole.
TEST_F(ImportExportTest, ExportWritesThePlainForm) {
    // Record "b" has equal encrypt and decrypt passwords and an empty user, so those values also
    // appear in the bytes compared.
    Add(settings, "a", "ae", "ad", "u", "1", "0");
    Add(settings, "b", "be", "be", "", "0", "1");
    ASSERT_EQ(ExportStoredPasswords(settings, dir.File("plain-export.dat")),
              ExportOutcome::Exported);
    // The store is saved in plain mode here, so forms.dat must match the export byte for byte.
    ASSERT_TRUE(SaveStore(settings));
    EXPECT_EQ(dir.Read("plain-export.dat"), dir.Read("forms.dat"));

    // After a master password is set and mode 1 is saved, forms.dat is enciphered. The export must
    // still match the earlier plain bytes, and the final check confirms forms.dat now differs from
    // it.
    SetMasterPassword(settings.MasterFields(), "m");
    settings.storeMode = 1;
    ASSERT_TRUE(SaveStore(settings));
    dir.Write("export.dat", "old contents");
    ASSERT_EQ(ExportStoredPasswords(settings, dir.File("export.dat")), ExportOutcome::Exported);
    EXPECT_EQ(dir.Read("export.dat"), dir.Read("plain-export.dat"));
    EXPECT_NE(dir.Read("forms.dat"), dir.Read("export.dat"));

    Add(settings, "c");
    // A 10-byte write limit makes the write fail partway. The limit is lifted straight after, so
    // it cannot affect the checks or later writes.
    SetWriteLimitForTesting(10);
    EXPECT_EQ(ExportStoredPasswords(settings, dir.File("export.dat")), ExportOutcome::WriteFailed);
    SetWriteLimitForTesting(-1);
    // The failed export leaves the earlier export.dat as it was, even though record "c" was added.
    EXPECT_EQ(dir.Read("export.dat"), dir.Read("plain-export.dat"));
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Could not open file \"" + dir.File("export.dat") + "\", open error 13");
}
