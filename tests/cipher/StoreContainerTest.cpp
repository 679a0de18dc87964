// The master password and the enciphered store container.
#include <gtest/gtest.h>

#include "cipher/Base64.h"
#include "cipher/Sha256.h"
#include "cipher/StoreContainer.h"
#include "tests/support/TempDir.h"

TEST(StoreContainer, SetThenCheckTheMasterPassword) {
    CMasterData master;
    SetMasterPassword(master.Fields(), "master");
    // The first master salt has six characters, the length of the random salts.
    EXPECT_EQ(master.masterSalt1.size(), 6u);
    EXPECT_EQ(master.masterCheck.size(), 64u);
    // Copies are taken here, because the fields are cleared below and must be rebuilt by the
    // check.
    std::string key = master.storeKeyHex, iv = master.storeIvHex;
    // Three different texts, none of them the digest of the password.
    EXPECT_NE(master.masterCheck, key);
    EXPECT_NE(key, iv);
    EXPECT_NE(master.masterCheck, iv);
    for (const std::string* value : {&master.masterCheck, &key, &iv}) {
        EXPECT_NE(*value, SHA256Hex("master"));
    }
    // Each seed lies in 0 to 32767, the fixed range of the platform-independent rand.
    for (std::int32_t seed : {master.masterSeed1, master.masterSeed2, master.masterSeed3}) {
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 32767);
    }
    master.storeKeyHex.clear();
    master.storeIvHex.clear();
    // A wrong password only changes in case, and it returns false. It also leaves the cleared key
    // empty, so a failed check writes nothing.
    EXPECT_FALSE(CheckMasterPassword(master.Fields(), "Master"));
    EXPECT_EQ(master.storeKeyHex, "");
    EXPECT_TRUE(CheckMasterPassword(master.Fields(), "master"));
    EXPECT_EQ(master.storeKeyHex, key);
    EXPECT_EQ(master.storeIvHex, iv);
}

TEST(StoreContainer, FileLengthsAndRoundTrip) {
    CTempDir dir;
    CMasterData master;
    SetMasterPassword(master.Fields(), "m");
    CAesCipher cipher;
    static const struct {
        std::size_t length;
        std::size_t fileSize;
    } cases[] = {{0, 0}, {33, 64}, {64, 64}};
    for (const auto& c : cases) {
        std::string text(c.length, 'r');
        ASSERT_TRUE(SaveStoreContainer(cipher, master.Fields(), text, dir.File("forms.dat")));
        EXPECT_EQ(dir.Read("forms.dat").size(), c.fileSize);
        ASSERT_TRUE(OpenStoreContainer(cipher, master.Fields(), dir.File("forms.dat")));
        // Reading the file back gives the text followed by spaces up to the file length. The
        // padding spaces are not removed.
        EXPECT_EQ(cipher.data, text + std::string(c.fileSize - c.length, ' '));
    }
    // The blocks are the plain text encrypted with the store key and IV, nothing else.
    ASSERT_TRUE(SaveStoreContainer(cipher, master.Fields(), "0 ||||||||", dir.File("forms.dat")));
    CAesCipher check;
    check.keyHex = master.storeKeyHex;
    check.ivHex = master.storeIvHex;
    check.data = "0 ||||||||";
    std::string expected = check.EncryptToBase64();
    std::string bytes = dir.Read("forms.dat");
    // The file holds only the raw encrypted blocks. Its Base64 form therefore equals
    // EncryptToBase64 of the same text under the store key and IV.
    EXPECT_EQ(Base64Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
              expected);
    CAesCipher reader;
    reader.keyHex = master.storeKeyHex;
    reader.ivHex = master.storeIvHex;
    ASSERT_TRUE(reader.DecryptFileToText(dir.File("forms.dat")));
    // Ten characters fill one 32-byte block, so 22 padding spaces follow after decryption.
    EXPECT_EQ(reader.data, "0 ||||||||" + std::string(22, ' '));
}
