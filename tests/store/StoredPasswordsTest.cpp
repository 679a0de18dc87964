// forms.dat: the plain form byte for byte, the older sections, the enciphered text and its
// escaping, the lock, damaged files, and the files that must not be written over.
#include <gtest/gtest.h>

#include <filesystem>

#include "cipher/StoreContainer.h"
#include "cipher/Wipe.h"
#include "tests/store/StoreFixture.h"

namespace {

// Writes value as four bytes, lowest first, which is the form the plain file uses for counts and
// lengths; Le32(2) gives the bytes 2, 0, 0, 0.
std::string Le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
}

// Builds a length-prefixed string as the plain file stores it: Counted("pw1") is the bytes 3, 0,
// 0, 0 followed by "pw1", and Counted("") is just four zero bytes.
std::string Counted(const std::string& text) {
    return Le32(static_cast<std::uint32_t>(text.size())) + text;
}

// The plain file of two records written out by hand, and where its sections end.
struct CTwoRecordFile {
    // Section one holds each record's name, encrypt password and URL, in that order; bob's empty
    // URL is a zero length with no text after it.
    std::string section1 = Counted("anna") + Counted("pw1") + Counted("http://a") + Counted("bob") +
                           Counted("pw2") + Counted("");
    // Section two holds each record's encrypt mark, here "1" for anna and "0" for bob.
    std::string section2 = Counted("1") + Counted("0");
    // Section three holds each record's decrypt password and decrypt mark, matching the Add calls
    // in PlainFormByteForByte: anna's "dw1" and "", then bob's "pw2" and "1".
    std::string section3 = Counted("dw1") + Counted("") + Counted("pw2") + Counted("1");
    // The header text is 35 bytes and the record count follows it, so section one starts at byte
    // 39; the damage tests rely on both offsets.
    std::string Head() const {
        return std::string("##Tessellatedmarigold: Save Forms##") + Le32(2);
    }
    std::string Whole() const { return Head() + section1 + section2 + section3; }
};

// The repeated replacement of the separator, the slow way.
std::string EscapeByRepeatedReplacement(std::string field) {
    const std::string s = kStoreSeparator;
    // The separator is the space and eight bars seen in the enciphered texts below. Each outer
    // pass replaces every separator it finds with the eight-character " |||||||", one bar shorter,
    // and starts over until none is left. A long run therefore loses one bar per pass: "x ",
    // sixteen bars and "y" ends as "x |||||||y" after nine passes.
    for (;;) {
        std::size_t at = field.find(s);
        if (at == std::string::npos) {
            return field;
        }
        while (at != std::string::npos) {
            field.replace(at, s.size(), " |||||||");
            // The search resumes after the eight characters just written, so a replacement is not
            // matched again in the same pass.
            at = field.find(s, at + 8);
        }
    }
}

// Collects the full paths of entries directly in folder whose file name begins with prefix; rfind
// at position 0 is a starts-with test. The order is that of the directory iterator.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

}  // namespace

class StoredPasswordsTest : public StoreTest {
protected:
    // The enciphered state with a master password and the list open.
    void UseMasterPassword(CSettings& s, const std::string& password = "master") {
        SetMasterPassword(s.MasterFields(), password);
        // Mode 1 with locked at -1 is the enciphered, open state; Prepare's -1 mode is the plain
        // one.
        s.encryptStoredPasswords = 1;
        s.storeMode = 1;
        s.storeLocked = -1;
    }

    // The text inside the enciphered forms.dat.
    std::string EncipheredText(const CSettings& s) {
        // Deciphers forms.dat with the key and IV hex strings held in the settings. A failed
        // decipher is recorded by EXPECT_TRUE, and whatever data the cipher then holds is still
        // returned.
        CAesCipher cipher;
        cipher.keyHex = s.storeKeyHex;
        cipher.ivHex = s.storeIvHex;
        EXPECT_TRUE(cipher.DecryptFileToText(dir.File("forms.dat")));
        return cipher.data;
    }

    // A second start of the program in the same folder: settings, store state, plain list.
    void Restart(CSettings& s) {
        // The order follows the program: settings.dat is read, the store state is derived from it,
        // and only then is forms.dat loaded. Without settings.dat nothing is read, as
        // AtStartupNothingIsReadWithoutSettingsDat shows.
        Prepare(s);
        s.settingsWereMissing = 0;
        s.LoadSettings();
        SetStoreStateFromSettings(s);
        LoadStoreAtStartup(s);
    }
};

TEST_F(StoredPasswordsTest, PlainFormByteForByte) {
    // With an empty list the file is the 35-byte header and a zero count, 39 bytes in all.
    ASSERT_TRUE(SavePlainStore(settings, settings.formsPath));
    EXPECT_EQ(dir.Read("forms.dat"), std::string("##Tessellatedmarigold: Save Forms##") + Le32(0));

    Add(settings, "anna", "pw1", "dw1", "http://a", "1", "");
    Add(settings, "bob", "pw2", "pw2", "", "0", "1");
    ASSERT_TRUE(SaveStore(settings));
    // The two records are written in three sections rather than record by record, exactly as
    // CTwoRecordFile builds them by hand.
    EXPECT_EQ(dir.Read("forms.dat"), CTwoRecordFile().Whole());
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(StoredPasswordsTest, PlainRoundTripOfEveryByteButZero) {
    // Each field starts at a different byte, so every field differs from the others and a swap of
    // fields or records would show; only record 1 has encrypt mark "1".
    for (int r = 0; r < 3; ++r) {
        Add(settings, AllBytes(1 + r), AllBytes(50 + r), AllBytes(100 + r), AllBytes(150 + r),
            r == 1 ? "1" : "0", AllBytes(200 + r));
    }
    // settings.dat must exist, or the restart reads no forms.dat at all.
    ASSERT_TRUE(settings.SaveSettings());
    ASSERT_TRUE(SaveStore(settings));
    CSettings loaded;
    Restart(loaded);
    ExpectConsistent(loaded, "loaded");
    EXPECT_EQ(loaded.storedNames, settings.storedNames);
    EXPECT_EQ(loaded.storedEncryptPasswords, settings.storedEncryptPasswords);
    EXPECT_EQ(loaded.storedDecryptPasswords, settings.storedDecryptPasswords);
    EXPECT_EQ(loaded.storedUrls, settings.storedUrls);
    EXPECT_EQ(loaded.storedEncryptDefault, settings.storedEncryptDefault);
    EXPECT_EQ(loaded.storedDecryptDefault, settings.storedDecryptDefault);
}

TEST_F(StoredPasswordsTest, OlderFilesEndAfterSectionOneOrTwo) {
    CTwoRecordFile file;
    // The missing fields of a shorter file load as empty strings. The file is not marked damaged,
    // so formsKeepSuffix stays empty.
    static const struct {
        const char* what;
        bool withSection2;
    } cases[] = {{"ends after section 1", false}, {"ends after section 2", true}};
    for (const auto& c : cases) {
        dir.Write("forms.dat", file.Head() + file.section1 + (c.withSection2 ? file.section2 : ""));
        CSettings loaded;
        Prepare(loaded);
        ASSERT_TRUE(LoadPlainStore(loaded, loaded.formsPath, kLoadAtStartup)) << c.what;
        ExpectConsistent(loaded, c.what);
        EXPECT_EQ(loaded.storedNames, (std::vector<std::string>{"anna", "bob"}));
        EXPECT_EQ(loaded.storedUrls, (std::vector<std::string>{"http://a", ""}));
        // Without section two the encrypt marks are empty. The decrypt fields are empty in both
        // cases because section three is absent.
        EXPECT_EQ(loaded.storedEncryptDefault, (c.withSection2 ? std::vector<std::string>{"1", "0"}
                                                               : std::vector<std::string>{"", ""}));
        EXPECT_EQ(loaded.storedDecryptPasswords, (std::vector<std::string>{"", ""})) << c.what;
        EXPECT_EQ(loaded.storedDecryptDefault, (std::vector<std::string>{"", ""})) << c.what;
        EXPECT_TRUE(loaded.formsKeepSuffix.empty()) << c.what;
    }
    EXPECT_TRUE(reporter.Messages().empty());
}

// A count the file cannot hold, a bad string length, or a file cut at any byte: no crash, the
// six lists of one length, only records that are really there, and the file kept aside.
TEST_F(StoredPasswordsTest, DamagedPlainFilesYieldWhatTheyHold) {
    CTwoRecordFile file;
    const std::string whole = file.Whole();
    // Tries every cut from the bare header (35 bytes, no count) to one byte short of the whole
    // file. AppendPlainRecords gets offset 35, where the count begins, and its return becomes
    // storedCount.
    for (std::size_t length = 35; length < whole.size(); ++length) {
        std::string where = "cut to " + std::to_string(length);
        CSettings loaded;
        Prepare(loaded);
        bool damaged = false;
        loaded.storedCount = AppendPlainRecords(loaded, whole.substr(0, length), 35, &damaged);
        ExpectConsistent(loaded, where);
        // Only a prefix of anna, bob may load; no record may appear that the cut text does not
        // hold.
        ASSERT_LE(loaded.storedNames.size(), 2u) << where;
        for (std::size_t i = 0; i < loaded.storedNames.size(); ++i) {
            EXPECT_EQ(loaded.storedNames[i], i == 0 ? "anna" : "bob") << where;
        }
        // Cuts at a section's end are the older forms, not damage.
        bool atSectionEnd = length == 39 + file.section1.size() ||
                            length == 39 + file.section1.size() + file.section2.size();
        // A cut at 35 leaves no count at all, which is not counted as damage; every other cut
        // inside a section is.
        EXPECT_EQ(damaged, length > 35 && !atSectionEnd) << where;
    }
    static const struct {
        const char* what;
        std::string bytes;
        std::size_t records;
    } cases[] = {
        {"count larger than the records", file.Head().substr(0, 35) + Le32(1000000) + file.section1,
         2},
        {"count of 2^31-1, no records", file.Head().substr(0, 35) + Le32(0x7fffffff), 0},
        {"negative count", file.Head().substr(0, 35) + Le32(0xfffffffe) + file.section1, 0},
        {"negative string length", file.Head() + Counted("anna") + Le32(0x80000000) + file.section2,
         0},
        {"string length past the end",
         file.Head() + Counted("anna") + Counted("pw1") + Le32(500) + "http", 1},
    };
    // Each damaged file must still load, with LoadPlainStore returning true, only the complete
    // records kept, and formsKeepSuffix "damaged" so the file is set aside before it is next
    // written. The count 0xfffffffe is read as negative and loads nothing even though section one
    // follows it.
    for (const auto& c : cases) {
        dir.Write("forms.dat", c.bytes);
        CSettings loaded;
        Prepare(loaded);
        EXPECT_TRUE(LoadPlainStore(loaded, loaded.formsPath, kLoadAtStartup)) << c.what;
        ExpectConsistent(loaded, c.what);
        EXPECT_EQ(loaded.storedNames.size(), c.records) << c.what;
        EXPECT_EQ(loaded.formsKeepSuffix, "damaged") << c.what;
    }
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(StoredPasswordsTest, RefusedAndMissingFiles) {
    Add(settings, "kept");
    // Missing: false, no message.
    EXPECT_FALSE(LoadPlainStore(settings, dir.File("none.dat"), kLoadForImport));
    EXPECT_TRUE(reporter.Messages().empty());
    // A wrong header: the message depends on the mode; the list stays as it was.
    dir.Write("other.dat", "##Tessellatedmarigold: Save Forms#!" + Le32(0));
    static const struct {
        int mode;
        const char* text;
    } cases[] = {{kLoadAtStartup, "Password file has been corrupted."},
                 {kLoadForImport, "File format doesn't match selected program version."}};
    for (const auto& c : cases) {
        reporter.Clear();
        // A refused file must leave the list in memory untouched, whatever the mode.
        EXPECT_FALSE(LoadPlainStore(settings, dir.File("other.dat"), c.mode));
        ASSERT_EQ(reporter.Messages().size(), 1u);
        EXPECT_EQ(reporter.Messages()[0].caption, "Error");
        EXPECT_EQ(reporter.Messages()[0].text, c.text);
        EXPECT_EQ(Names(settings), std::vector<std::string>{"kept"});
        ExpectConsistent(settings, c.text);
    }
    // A path that cannot be opened as a file.
    std::filesystem::create_directory(dir.File("folder.dat"));
    reporter.Clear();
    // A folder sits at this path, so it cannot be opened as a file. Only the start of the message
    // is compared; the error number after it is not checked.
    EXPECT_FALSE(LoadPlainStore(settings, dir.File("folder.dat"), kLoadForImport));
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text.rfind(
                  "Could not open file \"" + dir.File("folder.dat") + "\", open error ", 0),
              0u)
        << reporter.Messages()[0].text;
}

TEST_F(StoredPasswordsTest, AtStartupNothingIsReadWithoutSettingsDat) {
    Add(settings, "anna");
    // forms.dat now exists, but no settings.dat was ever saved in this folder.
    ASSERT_TRUE(SaveStore(settings));
    CSettings loaded;
    Prepare(loaded);
    loaded.settingsWereMissing = 0;
    EXPECT_FALSE(loaded.LoadSettings());  // no settings.dat
    SetStoreStateFromSettings(loaded);
    // Without settings.dat the store state stays in plain mode (-1), and LoadStoreAtStartup then
    // leaves the list empty.
    EXPECT_EQ(loaded.storeMode, -1);
    LoadStoreAtStartup(loaded);
    EXPECT_TRUE(loaded.storedNames.empty());
    EXPECT_TRUE(reporter.Messages().empty());
}

// A forms.dat that the start-up did not read (settings.dat missing, or the file refused as
// corrupted, or read only in part) is renamed before the next save writes the list in memory.
TEST_F(StoredPasswordsTest, AnUnreadFormsDatIsSetAsideBeforeItIsWritten) {
    CTwoRecordFile file;
    static const struct {
        const char* what;
        bool settingsMissing;
        std::string forms;
        const char* suffix;
        const char* message;
    } cases[] = {
        {"settings.dat missing", true, file.Whole(), "unread", nullptr},
        {"refused as corrupted", false, "not a password file", "unread",
         "Password file has been corrupted."},
        {"read in part", false, file.Whole().substr(0, 50), "damaged", nullptr},
    };
    // Each case uses its own temporary folder, so the set-aside files of one case cannot be
    // counted in another.
    for (const auto& c : cases) {
        CTempDir folder;
        CSettings s;
        s.programFolder = folder.Path();
        s.formsPath = folder.File("forms.dat");
        s.ResetSettingsDefaults();
        // Only the first case lacks settings.dat; the other two save one with the defaults, so
        // start-up does try to read forms.dat.
        if (!c.settingsMissing) {
            ASSERT_TRUE(s.SaveSettings());
        }
        // For "read in part", 50 bytes is the 39-byte head, the 8 bytes of Counted("anna") and
        // three bytes of the next length.
        folder.Write("forms.dat", c.forms);
        reporter.Clear();
        s.settingsWereMissing = 0;
        s.LoadSettings();
        SetStoreStateFromSettings(s);
        LoadStoreAtStartup(s);
        ASSERT_EQ(reporter.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        // "unread" marks a file that start-up did not take in, and "damaged" marks one it took in
        // only in part.
        EXPECT_EQ(s.formsKeepSuffix, c.suffix) << c.what;

        reporter.Clear();
        AppendStoredPassword(s, "new", "e", "e", "", "0", "0");
        // The first save moves the old file, byte for byte, to a name that starts with
        // forms.dat.<suffix>-, and it warns once with that path.
        ASSERT_TRUE(SaveStore(s)) << c.what;
        auto kept = FilesStartingWith(folder.Path(), std::string("forms.dat.") + c.suffix + "-");
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_EQ(ReadFileBytes(kept[0]), c.forms) << c.what;
        ASSERT_EQ(reporter.Messages().size(), 1u) << c.what;
        EXPECT_EQ(reporter.Messages()[0].caption, "Warning");
        EXPECT_NE(reporter.Messages()[0].text.find(kept[0]), std::string::npos);
        // The new file holds the list in memory, and the next save just replaces it.
        CSettings again;
        // LoadPlainStore with kLoadForImport needs no settings.dat, so it can check the new file
        // directly.
        again.formsPath = s.formsPath;
        ASSERT_TRUE(LoadPlainStore(again, again.formsPath, kLoadForImport));
        ASSERT_FALSE(again.storedNames.empty()) << c.what;
        EXPECT_EQ(again.storedNames.back(), "new") << c.what;
        reporter.Clear();
        // The setting aside happens only once: the second save gives no warning and leaves exactly
        // one set-aside file.
        ASSERT_TRUE(SaveStore(s));
        EXPECT_TRUE(reporter.Messages().empty()) << c.what;
        EXPECT_EQ(FilesStartingWith(folder.Path(), "forms.dat.").size(), 1u) << c.what;
    }
}

TEST_F(StoredPasswordsTest, AFailedSaveLeavesTheOldFileWhole) {
    Add(settings, "anna");
    ASSERT_TRUE(SaveStore(settings));
    const std::string old = dir.Read("forms.dat");
    Add(settings, "bob");
    // The write limit makes this save fail. It is reset right after so the later saves in this
    // test can succeed; the fixture's destructor resets it as well.
    SetWriteLimitForTesting(20);
    EXPECT_FALSE(SaveStore(settings));
    SetWriteLimitForTesting(-1);
    // The failed save must leave forms.dat as it was and report the open error shown below.
    EXPECT_EQ(dir.Read("forms.dat"), old);
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Could not open file \"" + settings.formsPath + "\", open error 13");
    EXPECT_EQ(settings.storedCount, 2);  // still in memory for the next save

    // The enciphered form too.
    UseMasterPassword(settings);
    ASSERT_TRUE(SaveStore(settings));
    const std::string enciphered = dir.Read("forms.dat");
    Add(settings, "carl");
    // The enciphered save of three records must likewise fail and leave the earlier enciphered
    // file as it was.
    SetWriteLimitForTesting(40);
    EXPECT_FALSE(SaveStore(settings));
    SetWriteLimitForTesting(-1);
    EXPECT_EQ(dir.Read("forms.dat"), enciphered);
}

TEST_F(StoredPasswordsTest, EncipheredTextAndContainer) {
    UseMasterPassword(settings);
    ASSERT_TRUE(SaveStore(settings));
    // An empty enciphered list is 32 bytes on disk: the text "0", the separator and 22 spaces of
    // fill make 32 characters.
    EXPECT_EQ(dir.Read("forms.dat").size(), 32u);
    EXPECT_EQ(EncipheredText(settings), "0 ||||||||" + std::string(22, ' '));

    Add(settings, "anna", "pw1", "dw1", "http://a", "1", "");
    Add(settings, "bob", "pw2", "pw2", "", "0", "1");
    // The text is the count and the separator, then each record's six fields, each followed by the
    // separator: name, encrypt password, decrypt password, URL, encrypt mark and decrypt mark. An
    // empty field leaves two separators side by side, as after anna's "1".
    EXPECT_EQ(EncipheredStoreText(settings),
              "2 ||||||||anna ||||||||pw1 ||||||||dw1 ||||||||http://a ||||||||1 |||||||| "
              "||||||||bob ||||||||pw2 ||||||||pw2 |||||||| ||||||||0 ||||||||1 ||||||||");
    ASSERT_TRUE(SaveStore(settings));
    std::string text = EncipheredText(settings);
    // The deciphered text is filled out to a multiple of 32, so only its start equals the record
    // text.
    EXPECT_EQ(text.size() % 32, 0u);
    EXPECT_EQ(text.substr(0, EncipheredStoreText(settings).size()), EncipheredStoreText(settings));
}

// Escaping shortens each separator inside a field by one bar until none remains, so a field can
// never split a record. It cannot be undone, and a field reads back in its escaped form.
TEST_F(StoredPasswordsTest, EscapingOfTheSeparator) {
    static const struct {
        const char* field;
        const char* back;
    } cases[] = {
        {"a ||||||||b", "a |||||||b"},
        {" ||||||||", " |||||||"},              // at the very start
        {" |||||||||", " |||||||"},             // a space and nine bars
        {"x ||||||||||||||||y", "x |||||||y"},  // replaced until none is left
        {"a ||||||| ||||||||", "a ||||||| |||||||"},
        {"trailing   ", "trailing   "},
        {"a |", "a |"},  // trailing bars that do not form the separator
        {"||||||||||", "||||||||||"},
        {"  ||||||||", "  |||||||"},
        {"", ""},
    };
    // Enciphered mode is needed because the separator belongs to the enciphered text; each case's
    // field fills all six fields of one record.
    UseMasterPassword(settings);
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeStoreField(c.field), c.back) << c.field;
        Add(settings, c.field, c.field, c.field, c.field, c.field, c.field);
    }
    ASSERT_TRUE(SaveStore(settings));
    // The key and IV are copied before LockStore and put back after it, so UnlockStore can
    // decipher the file the lock just wrote without a master password check.
    std::string key = settings.storeKeyHex, iv = settings.storeIvHex;
    LockStore(settings);
    settings.storeKeyHex = key;
    settings.storeIvHex = iv;
    UnlockStore(settings);
    ExpectConsistent(settings, "reopened");
    ASSERT_EQ(settings.storedNames.size(), sizeof cases / sizeof cases[0]);
    for (std::size_t i = 0; i < settings.storedNames.size(); ++i) {
        for (const auto* list : {&settings.storedNames, &settings.storedEncryptPasswords,
                                 &settings.storedDecryptPasswords, &settings.storedUrls,
                                 &settings.storedEncryptDefault, &settings.storedDecryptDefault}) {
            // Every one of the six lists, including the marks, must hold the escaped form.
            EXPECT_EQ((*list)[i], cases[i].back) << cases[i].field;
        }
    }
}

// The one-pass escape against the repeated replacement: every field of spaces, bars and a
// letter up to ten characters, and longer runs of mostly bars.
TEST_F(StoredPasswordsTest, EscapeMatchesTheRepeatedReplacement) {
    // Fields of up to ten characters over a space, a bar and a letter cover every arrangement: n
    // is read as a base-3 number, lowest digit first, giving 3^length fields for each length.
    const char alphabet[] = {' ', '|', 'a'};
    for (int length = 0; length <= 10; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) {
            total *= 3;
        }
        for (int n = 0; n < total; ++n) {
            std::string field;
            for (int i = 0, code = n; i < length; ++i, code /= 3) {
                field += alphabet[code % 3];
            }
            ASSERT_EQ(EscapeStoreField(field), EscapeByRepeatedReplacement(field)) << field;
        }
    }
    // A linear congruential generator with a fixed seed makes the 5000 fields of 40 characters the
    // same on every run. About one character in six is a space, which gives long runs of bars; the
    // unsigned arithmetic wraps.
    std::uint32_t state = 12345;
    for (int n = 0; n < 5000; ++n) {
        std::string field;
        for (int i = 0; i < 40; ++i) {
            state = state * 1103515245u + 12345u;
            field += (state >> 16) % 6 == 0 ? ' ' : '|';
        }
        ASSERT_EQ(EscapeStoreField(field), EscapeByRepeatedReplacement(field)) << field;
    }
}

TEST_F(StoredPasswordsTest, DamagedEncipheredTexts) {
    // Empty text, fill only, or a missing number loads nothing and is not damage. A count larger
    // than the fields present loads the one full record the ten fields hold and sets damaged, and
    // so does a count too big to read. A negative count loads nothing and is not flagged.
    static const struct {
        const char* what;
        std::string text;
        std::size_t records;
        bool damaged;
    } cases[] = {
        {"empty", "", 0, false},
        {"only the fill", std::string(32, ' '), 0, false},
        {"no separator", "garbage without separators", 0, true},
        {"no number", "x ||||||||", 0, false},
        {"count larger than the fields",
         "3 ||||||||a ||||||||b ||||||||c ||||||||d ||||||||1 ||||||||0 ||||||||e ||||||||f "
         "||||||||",
         1, true},
        {"huge count", "99999999999999999999 ||||||||a ||||||||", 0, true},
        {"negative count",
         "-3 ||||||||a ||||||||b ||||||||c ||||||||d ||||||||e ||||||||f ||||||||", 0, false},
    };
    for (const auto& c : cases) {
        CSettings loaded;
        bool damaged = false;
        // AppendEncipheredRecords returns the number of records it appended, which becomes
        // storedCount so ExpectConsistent can compare it.
        loaded.storedCount = AppendEncipheredRecords(loaded, c.text, &damaged);
        ExpectConsistent(loaded, c.what);
        EXPECT_EQ(loaded.storedNames.size(), c.records) << c.what;
        EXPECT_EQ(damaged, c.damaged) << c.what;
    }
}

TEST_F(StoredPasswordsTest, LockUnlockAndDiscard) {
    UseMasterPassword(settings, "right one");
    Add(settings, "anna", "pw1", "dw1", "u1", "1", "0");
    Add(settings, "bob", "pw2", "pw2", "u2", "0", "1");
    Add(settings, "carl", "pw3", "pw3", "u3", "0", "0");
    std::vector<std::string> names = settings.storedNames;
    std::vector<std::string> passwords = settings.storedDecryptPasswords;

    // Locking writes settings.dat and the enciphered forms.dat, then empties the lists in memory
    // and sets storeLocked to 1.
    ASSERT_TRUE(LockStore(settings));
    EXPECT_EQ(settings.storeLocked, 1);
    ExpectConsistent(settings, "locked");
    EXPECT_TRUE(settings.storedNames.empty());
    // Written first: settings.dat and the enciphered list.
    EXPECT_EQ(dir.Read("settings.dat").size(), 143u + 3 * 6 + 64);
    // The first eleven characters are the count 3, the separator and the first letter of "anna".
    EXPECT_EQ(EncipheredText(settings).substr(0, 11), "3 ||||||||a");
    // A locked list is never written.
    const std::string lockedFile = dir.Read("forms.dat");
    // Saving or locking again while locked still returns true, but forms.dat stays byte for byte
    // as it was.
    EXPECT_TRUE(SaveStore(settings));
    EXPECT_TRUE(LockStore(settings));
    EXPECT_EQ(dir.Read("forms.dat"), lockedFile);

    // As the next start: the key comes only from the right master password.
    CSettings next;
    // The restart takes the enciphered mode and the locked state back from settings.dat.
    Restart(next);
    EXPECT_EQ(next.storeMode, 1);
    EXPECT_EQ(next.storeLocked, 1);
    EXPECT_FALSE(CheckMasterPassword(next.MasterFields(), "wrong one"));
    EXPECT_TRUE(CheckMasterPassword(next.MasterFields(), "right one"));
    // Unlocking deciphers forms.dat, fills the lists again with the same names, decrypt passwords
    // and marks, and sets storeLocked back to -1.
    UnlockStore(next);
    EXPECT_EQ(next.storeLocked, -1);
    ExpectConsistent(next, "unlocked");
    EXPECT_EQ(next.storedNames, names);
    EXPECT_EQ(next.storedDecryptPasswords, passwords);
    EXPECT_EQ(next.storedEncryptDefault, (std::vector<std::string>{"1", "0", "0"}));

    // Discard drops a locked list without touching forms.dat; the next save writes it empty.
    DiscardLockedStore(next);  // open: nothing happens
    EXPECT_EQ(next.storedNames, names);
    ASSERT_TRUE(LockStore(next));
    // Discarding a locked list empties and reopens it (storeLocked -1), while forms.dat stays the
    // locked file until the next save writes an empty enciphered list.
    DiscardLockedStore(next);
    EXPECT_EQ(next.storeLocked, -1);
    ExpectConsistent(next, "discarded");
    EXPECT_EQ(dir.Read("forms.dat"), lockedFile);
    ASSERT_TRUE(SaveStore(next));
    EXPECT_EQ(EncipheredText(next), "0 ||||||||" + std::string(22, ' '));
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(StoredPasswordsTest, ALockThatCannotWriteKeepsTheListOpen) {
    UseMasterPassword(settings);
    Add(settings, "anna");
    ASSERT_TRUE(SaveStore(settings));
    const std::string old = dir.Read("forms.dat");
    Add(settings, "bob");
    // A write limit of 0 makes the lock's write fail. LockStore then returns false, keeps
    // storeLocked at -1 and both names in memory, and leaves the one-record file on disk.
    SetWriteLimitForTesting(0);
    EXPECT_FALSE(LockStore(settings));
    SetWriteLimitForTesting(-1);
    EXPECT_EQ(settings.storeLocked, -1);
    EXPECT_EQ(Names(settings), (std::vector<std::string>{"anna", "bob"}));
    EXPECT_EQ(dir.Read("forms.dat"), old);
}

TEST_F(StoredPasswordsTest, AnUnreadableEncipheredFileIsKeptAtUnlock) {
    UseMasterPassword(settings, "m");
    Add(settings, "anna");
    // The lock writes the one-record file that is cut below.
    ASSERT_TRUE(LockStore(settings));
    // Damaged: the second half of the record's text is gone.
    std::string bytes = dir.Read("forms.dat");
    CSettings next;
    Restart(next);
    ASSERT_TRUE(CheckMasterPassword(next.MasterFields(), "m"));
    // The file is cut to its first 32-byte block only after the restart and the password check, so
    // UnlockStore is what reads the damaged bytes.
    dir.Write("forms.dat", bytes.substr(0, 32));
    UnlockStore(next);
    ExpectConsistent(next, "unlocked");
    EXPECT_TRUE(next.storedNames.empty());
    // Unlocking takes nothing from the cut file and marks it damaged; the next save sets the 32
    // cut bytes aside under forms.dat.damaged- before writing the new list.
    EXPECT_EQ(next.formsKeepSuffix, "damaged");
    AppendStoredPassword(next, "new", "e", "e", "", "0", "0");
    ASSERT_TRUE(SaveStore(next));
    auto kept = FilesStartingWith(dir.Path(), "forms.dat.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), bytes.substr(0, 32));
}
