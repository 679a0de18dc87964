// A settings object whose program folder is a fresh temporary folder, with its messages
// recorded, for the tests of settings.dat, forms.dat and import/export.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "filejobs/FileSystem.h"
#include "store/Settings.h"
#include "store/StoredPasswords.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempDir.h"

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { Prepare(settings); }
    ~StoreTest() override { SetWriteLimitForTesting(-1); }

    // As the program starts: the folder and paths set, the options at their defaults, the
    // list plain and open.
    void Prepare(CSettings& s) const {
        s.programFolder = dir.Path() + kPathSeparator;
        s.formsPath = s.programFolder + kPathSeparator + "forms.dat";
        s.ResetSettingsDefaults();
        s.storeMode = -1;
        s.storeLocked = -1;
    }

    static void Add(CSettings& s, const std::string& name, const std::string& encrypt = "e",
                    const std::string& decrypt = "d", const std::string& url = "http://www.",
                    const std::string& encryptMark = "0", const std::string& decryptMark = "0") {
        AppendStoredPassword(s, name, encrypt, decrypt, url, encryptMark, decryptMark);
    }

    // The names, in order; and a check that the six lists and the count agree.
    static std::vector<std::string> Names(const CSettings& s) { return s.storedNames; }
    static void ExpectConsistent(const CSettings& s, const std::string& where) {
        std::size_t n = s.storedNames.size();
        EXPECT_EQ(s.storedEncryptPasswords.size(), n) << where;
        EXPECT_EQ(s.storedDecryptPasswords.size(), n) << where;
        EXPECT_EQ(s.storedUrls.size(), n) << where;
        EXPECT_EQ(s.storedEncryptDefault.size(), n) << where;
        EXPECT_EQ(s.storedDecryptDefault.size(), n) << where;
        EXPECT_EQ(static_cast<std::size_t>(s.storedCount), n) << where;
    }

    // Every byte value but zero, starting at first.
    static std::string AllBytes(int first = 1) {
        std::string text;
        for (int i = 0; i < 255; ++i) {
            text += static_cast<char>((first - 1 + i) % 255 + 1);
        }
        return text;
    }

    CTempDir dir;
    CRecordingReporter reporter;
    CSettings settings;
};
