// settings.dat: its exact bytes, the round trip of every saved field, the refusals and the
// files that are cut short or damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/store/StoreFixture.h"

namespace {

// Little-endian integer at offset.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    // Bytes are combined lowest first and cast through uint8_t so that high bytes don't
    // sign-extend. For example, F9 FF FF FF gives 0xFFFFFFF9, which is uint32(-7).
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= std::uint32_t(static_cast<std::uint8_t>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

// This is the reverse of U32At, the lowest byte first.
std::string Le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
}

// Gives every saved field its own value, so that a field written in the wrong place shows.
void FillEveryField(CSettings& s) {
    // The negative window position checks that signed values survive the unsigned 4-byte form.
    s.windowLeft = -7;
    s.windowTop = 33;
    s.windowWidth = 1001;
    s.windowHeight = 702;
    s.windowShowState = 3;
    s.splitterPos = 222;
    s.startWithWindows = 1;
    s.useDefaultPassword = 0;
    s.invisibleMode = 1;
    s.protectWithPassword = 1;
    s.confirmWhileDecrypting = 0;
    s.showStoredPasswords = 1;
    // The 64-character hash shifts every later field by 64, which is why the offsets further on
    // are counted from 142.
    s.lockPasswordHash = std::string(64, 'A');
    s.hotkeyEncryptReplace = 0x00410003;
    s.hotkeyDecryptReplace = 0;  // no hotkey
    s.hotkeyEncryptCopy = 0x00430006;
    s.hotkeyDecryptCopy = 0x0044000f;
    s.reserved1 = 0x11223344;
    s.generatorLength = 31;
    s.generatorLetters = 0;
    s.generatorCapitals = 1;
    s.generatorDigits = 0;
    s.passwordCheckConfirmation = 0;
    s.reserved2 = -5;
    s.encryptStoredPasswords = 1;
    s.masterSalt1 = "1Aa2Bb";
    s.masterSalt2 = "3Cc4Dd";
    s.masterSalt3 = "5Ee6Ff";
    s.masterCheck = std::string(64, 'C');
    s.masterSeed1 = 1;
    s.masterSeed2 = 32767;
    s.masterSeed3 = 12345;
    s.defaultPasses = 7;
}

}  // namespace

using SettingsTest = StoreTest;

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndA143ByteFile) {
    // A first run has no file: the load says false, marks the file missing and shows no message.
    EXPECT_FALSE(settings.LoadSettings());
    EXPECT_EQ(settings.settingsWereMissing, 1);
    EXPECT_TRUE(reporter.Messages().empty());
    EXPECT_EQ(settings.hotkeyEncryptReplace, 0x00310002u);
    EXPECT_EQ(settings.hotkeyDecryptReplace, 0x00320002u);
    EXPECT_EQ(settings.hotkeyEncryptCopy, 0x00330002u);
    EXPECT_EQ(settings.hotkeyDecryptCopy, 0x00340002u);
    EXPECT_EQ(settings.defaultPasses, 1);
    EXPECT_EQ(settings.generatorLength, 12);
    EXPECT_EQ(settings.generatorLetters + settings.generatorCapitals + settings.generatorDigits, 3);
    EXPECT_EQ(settings.useDefaultPassword, 1);
    EXPECT_EQ(settings.confirmWhileDecrypting, 1);
    EXPECT_EQ(settings.passwordCheckConfirmation, 1);
    EXPECT_EQ(settings.windowWidth, 640);
    EXPECT_EQ(settings.windowHeight, 525);

    // A successful save clears the missing mark.
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(settings.settingsWereMissing, 0);
    std::string bytes = dir.Read("settings.dat");
    // 143 is 44 for the header, 24 for the geometry, 6 flags, a 4-byte hash length, 24 for the
    // hotkeys, reserved1 and the length, 4 generator flags, 4 for reserved2, 1 for the encryption
    // flag, 28 for four string lengths and three seeds, and 4 for the passes.
    ASSERT_EQ(bytes.size(), 143u);
    // Written out by hand from the layout: header, geometry, six flags, empty hash, hotkeys,
    // reserved1, generator, four flags, reserved2, the encryption flag, four empty strings,
    // three seeds and the passes.
    std::string expected(kSettingsHeader, 44);
    // These are the default left, top, width, height, show state and splitter position.
    for (std::uint32_t v : {20u, 20u, 640u, 525u, 1u, 140u}) {
        expected += Le32(v);
    }
    expected += std::string("\0\1\0\0\1\0", 6);
    expected += Le32(0);
    for (std::uint32_t v : {0x00310002u, 0x00320002u, 0x00330002u, 0x00340002u, 0u, 12u}) {
        expected += Le32(v);
    }
    expected += std::string("\1\1\1\1", 4) + Le32(0) + std::string(1, '\0');
    // The seven zeros are the lengths of the three salts and the check, followed by the three
    // seeds.
    for (int i = 0; i < 7; ++i) {
        expected += Le32(0);
    }
    expected += Le32(1);
    EXPECT_EQ(bytes, expected);
}

TEST_F(SettingsTest, EveryFieldAtItsOffsetIn289Bytes) {
    FillEveryField(settings);
    // 0x0301 has the low byte 1, which is why the byte for generatorCapitals reads 1.
    settings.generatorCapitals = 0x0301;  // only the low byte is written
    ASSERT_TRUE(settings.SaveSettings());
    std::string b = dir.Read("settings.dat");
    // 289 is 143 plus the 64-character hash, three 6-character salts and the 64-character check.
    ASSERT_EQ(b.size(), 289u);
    EXPECT_EQ(std::memcmp(b.data(), "Quillvaultsafekeepingsuite settings.dat 3.0\0", 44), 0);
    const std::size_t P = 142;  // 78 + the 64 characters of the lock hash
    static const struct {
        std::size_t offset;
        std::uint32_t value;
        const char* field;
    } ints[] = {
        {44, std::uint32_t(-7), "windowLeft"},
        {48, 33, "windowTop"},
        {52, 1001, "windowWidth"},
        {56, 702, "windowHeight"},
        {60, 3, "windowShowState"},
        {64, 222, "splitterPos"},
        {74, 64, "L"},
        {P, 0x00410003, "hotkeyEncryptReplace"},
        {P + 4, 0, "hotkeyDecryptReplace"},
        {P + 8, 0x00430006, "hotkeyEncryptCopy"},
        {P + 12, 0x0044000f, "hotkeyDecryptCopy"},
        {P + 16, 0x11223344, "reserved1"},
        {P + 20, 31, "generatorLength"},
        {P + 28, std::uint32_t(-5), "reserved2"},
        {P + 33, 6, "masterSalt1 length"},
        {P + 43, 6, "masterSalt2 length"},
        {P + 53, 6, "masterSalt3 length"},
        {P + 63, 64, "masterCheck length"},
        {P + 131, 1, "masterSeed1"},
        {P + 135, 32767, "masterSeed2"},
        {P + 139, 12345, "masterSeed3"},
        {P + 143, 7, "defaultPasses"},
    };
    // Each string is a 4-byte length followed by its characters. For example, masterSalt1's length
    // sits at P+33 and its text at P+37, so the next length starts at P+43.
    for (const auto& c : ints) {
        EXPECT_EQ(U32At(b, c.offset), c.value) << c.field;
    }
    static const struct {
        std::size_t offset;
        int value;
        const char* field;
    } flags[] = {
        {68, 1, "startWithWindows"},
        {69, 0, "useDefaultPassword"},
        {70, 1, "invisibleMode"},
        {71, 1, "protectWithPassword"},
        {72, 0, "confirmWhileDecrypting"},
        {73, 1, "showStoredPasswords"},
        {P + 24, 0, "generatorLetters"},
        {P + 25, 1, "generatorCapitals"},
        {P + 26, 0, "generatorDigits"},
        {P + 27, 0, "passwordCheckConfirmation"},
        {P + 32, 1, "encryptStoredPasswords"},
    };
    for (const auto& c : flags) {
        EXPECT_EQ(static_cast<std::uint8_t>(b[c.offset]), c.value) << c.field;
    }
    EXPECT_EQ(b.substr(78, 64), std::string(64, 'A'));
    EXPECT_EQ(b.substr(P + 37, 6), "1Aa2Bb");
    EXPECT_EQ(b.substr(P + 47, 6), "3Cc4Dd");
    EXPECT_EQ(b.substr(P + 57, 6), "5Ee6Ff");
    EXPECT_EQ(b.substr(P + 67, 64), std::string(64, 'C'));
}

TEST_F(SettingsTest, SaveThenLoadGivesEverySavedFieldBack) {
    FillEveryField(settings);
    // Strings may hold any byte but zero.
    settings.lockPasswordHash = AllBytes(1);
    settings.masterSalt1 = AllBytes(100);
    settings.masterCheck = AllBytes(200);
    // The store key is set but must come back empty, which shows it is not written to the file.
    settings.storeKeyHex = std::string(64, 'K');  // never saved
    ASSERT_TRUE(settings.SaveSettings());

    CSettings loaded;
    Prepare(loaded);
    // The mark starts at 0, so the final check shows that loading an existing file does not set
    // it.
    loaded.settingsWereMissing = 0;
    ASSERT_TRUE(loaded.LoadSettings());
    // Comparing the full saved bytes of both objects covers every field at once.
    EXPECT_EQ(loaded.SettingsBytes(), settings.SettingsBytes());
    EXPECT_EQ(loaded.lockPasswordHash, AllBytes(1));
    EXPECT_EQ(loaded.masterSalt1, AllBytes(100));
    EXPECT_EQ(loaded.masterCheck, AllBytes(200));
    EXPECT_EQ(loaded.reserved1, 0x11223344);
    EXPECT_EQ(loaded.reserved2, -5);
    EXPECT_EQ(loaded.hotkeyDecryptReplace, 0u);
    // After a load, currentPasses takes the saved default of 7.
    EXPECT_EQ(loaded.currentPasses, 7);
    EXPECT_EQ(loaded.storeKeyHex, "");
    EXPECT_EQ(loaded.settingsWereMissing, 0);
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(SettingsTest, AStringEndsAtItsFirstZeroByte) {
    // The length field counts all 7 bytes, so the reader skips all of them. The text keeps only
    // "abc", but the following fields stay aligned.
    settings.lockPasswordHash = std::string("abc\0def", 7);
    ASSERT_TRUE(settings.SaveSettings());
    CSettings loaded;
    Prepare(loaded);
    ASSERT_TRUE(loaded.LoadSettings());
    EXPECT_EQ(loaded.lockPasswordHash, "abc");
    // The bytes after the zero still count: the fields that follow are in place.
    EXPECT_EQ(loaded.hotkeyEncryptReplace, 0x00310002u);
    EXPECT_EQ(loaded.defaultPasses, 1);
}

// The broken files are a changed header character, a missing zero at 43, a cut to 20 bytes and an
// empty file. Each one must give exactly one "Wrong settings.dat" error.
TEST_F(SettingsTest, AWrongHeaderIsRefusedAndGivesTheDefaults) {
    // This saves the defaults, the 143-byte file, which each case then damages.
    settings.SaveSettings();
    const std::string good = dir.Read("settings.dat");
    static const struct {
        const char* what;
        std::size_t offset;  // byte changed; npos: the file is cut to `length`
        std::size_t length;
    } cases[] = {
        {"first byte", 0, 0},
        {"last header character", 42, 0},
        {"no zero byte at 43", 43, 0},
        {"file of 20 bytes", std::string::npos, 20},
        {"empty file", std::string::npos, 0},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        if (c.offset != std::string::npos) {
            bytes[c.offset] = 'x';
        } else {
            bytes.resize(c.length);
        }
        dir.Write("settings.dat", bytes);
        CSettings loaded;
        Prepare(loaded);
        // windowLeft starts at 999, so reading back 20 shows that a refused file resets the fields
        // to their defaults. A file that is present but wrong is not marked missing.
        loaded.windowLeft = 999;
        reporter.Clear();
        EXPECT_FALSE(loaded.LoadSettings()) << c.what;
        ASSERT_EQ(reporter.Messages().size(), 1u) << c.what;
        EXPECT_EQ(reporter.Messages()[0].caption, "Error");
        EXPECT_EQ(reporter.Messages()[0].text, "Wrong settings.dat");
        EXPECT_EQ(loaded.windowLeft, 20) << c.what;
        EXPECT_EQ(loaded.settingsWereMissing, 0) << c.what;
    }
}

// A file cut anywhere, or with a string length that is negative or runs past the end: no crash,
// the fields before the damage are read, the rest keep their defaults, the load says false.
TEST_F(SettingsTest, DamagedFilesReadWhatIsThere) {
    FillEveryField(settings);
    ASSERT_TRUE(settings.SaveSettings());
    const std::string good = dir.Read("settings.dat");
    // Every cut from the bare 44-byte header up to one byte short is tried. windowLeft is read
    // once 48 bytes are present, and the hash once 142 are present. The passes end the file, so
    // every cut leaves them at 1.
    for (std::size_t length = 44; length < good.size(); ++length) {
        dir.Write("settings.dat", good.substr(0, length));
        CSettings loaded;
        Prepare(loaded);
        std::string where = "cut to " + std::to_string(length);
        EXPECT_FALSE(loaded.LoadSettings()) << where;
        EXPECT_EQ(loaded.windowLeft, length >= 48 ? -7 : 20) << where;
        EXPECT_EQ(loaded.lockPasswordHash, length >= 142 ? std::string(64, 'A') : "") << where;
        EXPECT_EQ(loaded.defaultPasses, 1) << where;
        EXPECT_EQ(loaded.currentPasses, 1) << where;
    }
    static const struct {
        const char* what;
        std::uint32_t length;
    } lengths[] = {{"negative", 0xffffffffu}, {"past the end", 1000}, {"huge", 0x7fffffffu}};
    for (const auto& c : lengths) {
        std::string bytes = good;
        // The hash length at 74 is replaced by a bad value. splitterPos, before it, is still read,
        // while the hash and every field after it keep their defaults.
        bytes.replace(74, 4, Le32(c.length));
        dir.Write("settings.dat", bytes);
        CSettings loaded;
        Prepare(loaded);
        EXPECT_FALSE(loaded.LoadSettings()) << c.what;
        EXPECT_EQ(loaded.splitterPos, 222) << c.what;
        EXPECT_EQ(loaded.lockPasswordHash, "") << c.what;
        EXPECT_EQ(loaded.hotkeyEncryptReplace, 0x00310002u) << c.what;
        EXPECT_EQ(loaded.encryptStoredPasswords, 0) << c.what;
    }
}

// settings.dat holds the master data without which an enciphered forms.dat cannot be read, so
// a file the load could not read is kept beside the new one.
TEST_F(SettingsTest, AnUnreadFileIsSetAsideByTheNextSave) {
    // A valid header followed by five bytes stops inside the window geometry, so the load fails.
    std::string damaged = std::string(kSettingsHeader, 44) + "short";
    dir.Write("settings.dat", damaged);
    EXPECT_FALSE(settings.LoadSettings());
    reporter.Clear();
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(dir.Read("settings.dat").size(), 143u);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        // rfind from position 0 is a prefix test on the file name.
        if (name.rfind("settings.dat.unread-", 0) == 0) {
            kept.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), damaged);
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].caption, "Warning");
    // The warning names the path of the set-aside copy.
    EXPECT_NE(reporter.Messages()[0].text.find(kept[0]), std::string::npos);
    // Only once.
    reporter.Clear();
    // The second save finds nothing to set aside and shows no warning.
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileWhole) {
    FillEveryField(settings);
    ASSERT_TRUE(settings.SaveSettings());
    const std::string old = dir.Read("settings.dat");
    settings.windowLeft = 5;
    settings.settingsWereMissing = 1;
    // A 100-byte limit is below the 289 bytes, so the write fails before the old file is touched.
    SetWriteLimitForTesting(100);
    EXPECT_FALSE(settings.SaveSettings());
    SetWriteLimitForTesting(-1);
    EXPECT_EQ(dir.Read("settings.dat"), old);
    // Only a successful save clears the missing mark, so it stays 1 after the failure.
    EXPECT_EQ(settings.settingsWereMissing, 1);
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].caption, "Error");
    EXPECT_EQ(reporter.Messages()[0].text, "File open error 13");
    // Nothing but settings.dat is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    // A single entry shows that no partial or temporary file is left behind.
    EXPECT_EQ(files, 1);
}
