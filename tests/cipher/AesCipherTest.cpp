// CAesCipher: the text and file forms of the block layer and its error boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "cipher/AesCipher.h"
#include "cipher/Base64.h"
#include "cipher/Sha256.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempDir.h"

namespace {

// Every test enciphers with the same key and IV, the hex digests of two fixed texts.
CAesCipher MakeCipher() {
    CAesCipher cipher;
    cipher.keyHex = SHA256Hex("key text");
    cipher.ivHex = SHA256Hex("iv text");
    return cipher;
}

std::string Bytes(const std::string& base64) {
    return Base64Decode(base64);
}

}  // namespace

// Each started 32-byte block gives 32 bytes of ciphertext, and base64 gives 4 characters per 3
// bytes, rounded up: 33 characters make 2 blocks, 64 bytes, so 88 characters ending in "==" since
// 64 leaves 1 over 3; 97 make 128 bytes, 172 characters and one "=". Empty text gives empty
// output.
TEST(AesCipher, Base64LengthsFollowTheBlockCount) {
    static const struct {
        std::size_t length;
        std::size_t encoded;
        const char* ending;
    } cases[] = {{0, 0, ""},     {1, 44, "="},  {32, 44, "="}, {33, 88, "=="},
                 {64, 88, "=="}, {65, 128, ""}, {96, 128, ""}, {97, 172, "="}};
    CAesCipher cipher = MakeCipher();
    for (const auto& c : cases) {
        cipher.data = std::string(c.length, 'x');
        std::string out = cipher.EncryptToBase64();
        EXPECT_EQ(out.size(), c.encoded) << c.length;
        if (c.encoded != 0) {
            // Padding can only be among the last two characters, so the '=' signs are counted
            // there.
            std::string end = out.substr(out.size() - 2);
            std::size_t equals = std::count(end.begin(), end.end(), '=');
            EXPECT_EQ(equals, std::strlen(c.ending)) << c.length;
        }
    }
}

// Blocks 0 and 2 hold the same 32 characters and must encipher alike, while block 1 differs, so
// each block is enciphered without depending on the others.
TEST(AesCipher, EqualAlignedBlocksGiveEqualCiphertext) {
    CAesCipher cipher = MakeCipher();
    std::string run(32, 'Q');
    cipher.data = run + "different block of 32 chars....." + run;
    std::string bytes = Bytes(cipher.EncryptToBase64());
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes.substr(0, 32), bytes.substr(64, 32));
    EXPECT_NE(bytes.substr(0, 32), bytes.substr(32, 32));
}

TEST(AesCipher, DecryptBlocksKeepsSpacesAndStopsAtZeroBytes) {
    CAesCipher cipher = MakeCipher();
    cipher.data = "short text";
    std::string bytes = Bytes(cipher.EncryptToBase64());
    auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The spaces that completed the block come back; removing them is the text format's job.
    EXPECT_EQ(cipher.DecryptBlocks(p, bytes.size()), "short text" + std::string(22, ' '));
    // 40 bytes: one block decrypted, 8 ignored.
    std::string forty = bytes + std::string(8, 'z');
    EXPECT_EQ(cipher.DecryptBlocks(reinterpret_cast<const std::uint8_t*>(forty.data()), 40),
              "short text" + std::string(22, ' '));
    // Fewer than 32 bytes hold no whole block and give an empty text.
    EXPECT_EQ(cipher.DecryptBlocks(p, 31), "");
    // A block whose plain text starts with a zero byte adds nothing; one with a zero inside
    // adds the bytes before it.
    cipher.data = std::string(1, '\0') + std::string(31, 'a') + "bc" + std::string(1, '\0') + "def";
    std::string withZeros = Bytes(cipher.EncryptToBase64());
    EXPECT_EQ(cipher.DecryptBlocks(reinterpret_cast<const std::uint8_t*>(withZeros.data()),
                                   withZeros.size()),
              "bc");
}

// Each failure gives an empty result and one box: a key that is not hex reports "makeKey error!",
// a non-hex IV reports "cipherInit error!" for both enciphering and deciphering.
TEST(AesCipher, BadKeyOrIvShowsTheCipherBoxAndGivesNothing) {
    CRecordingReporter reporter;
    CAesCipher cipher = MakeCipher();
    cipher.data = "text";
    cipher.keyHex = "not hex";
    EXPECT_EQ(cipher.EncryptToBase64(), "");
    cipher.keyHex = SHA256Hex("k");
    cipher.ivHex = std::string(64, 'g');
    EXPECT_EQ(cipher.EncryptToBase64(), "");
    std::uint8_t block[32] = {};
    EXPECT_EQ(cipher.DecryptBlocks(block, 32), "");
    auto messages = reporter.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "makeKey error!");
    EXPECT_EQ(messages[1].text, "cipherInit error!");
    EXPECT_EQ(messages[2].text, "cipherInit error!");
    for (const auto& m : messages) {
        EXPECT_EQ(m.caption, "Error");
        EXPECT_EQ(m.groupTitle, "AES");
        EXPECT_EQ(m.iconId, IDI_NOTICE);
    }
}

// The file length is the text length rounded up to a multiple of 32 (an empty text gives an empty
// file), and deciphering replaces the "leftover" data with the text plus space fill: 33 'm' come
// back as 33 'm' and 31 spaces.
TEST(AesCipher, FileRoundTripAndLengths) {
    CTempDir dir;
    CAesCipher cipher = MakeCipher();
    static const struct {
        std::size_t length;
        std::size_t fileSize;
    } cases[] = {{0, 0}, {1, 32}, {32, 32}, {33, 64}};
    for (const auto& c : cases) {
        std::string text(c.length, 'm');
        cipher.data = text;
        ASSERT_TRUE(cipher.EncryptTextToFile(dir.File("f.dat"))) << c.length;
        EXPECT_EQ(dir.Read("f.dat").size(), c.fileSize) << c.length;
        cipher.data = "leftover";
        ASSERT_TRUE(cipher.DecryptFileToText(dir.File("f.dat"))) << c.length;
        std::string padded = text + std::string(c.fileSize - c.length, ' ');
        EXPECT_EQ(cipher.data, padded) << c.length;
    }
}

TEST(AesCipher, PartialLastBlockOfAFileStillDecrypts) {
    CTempDir dir;
    CAesCipher cipher = MakeCipher();
    cipher.data = std::string(64, 'p');
    ASSERT_TRUE(cipher.EncryptTextToFile(dir.File("f.dat")));
    std::string bytes = dir.Read("f.dat");
    // 40 bytes are one whole block and 8 bytes of the second.
    dir.Write("cut.dat", bytes.substr(0, 40));
    ASSERT_TRUE(cipher.DecryptFileToText(dir.File("cut.dat")));
    // The first block is intact; the partial one decrypts to something meaningless.
    EXPECT_EQ(cipher.data.substr(0, 32), std::string(32, 'p'));
}

// The cause number shown is 2 for the missing file and 3 for the missing folder; unlike the cipher
// boxes, which carry the group title "AES", these carry an empty one.
TEST(AesCipher, FileErrorsShowTheirCauseNumber) {
    CRecordingReporter reporter;
    CTempDir dir;
    CAesCipher cipher = MakeCipher();
    EXPECT_FALSE(cipher.DecryptFileToText(dir.File("missing.dat")));
    cipher.data = "x";
    EXPECT_FALSE(cipher.EncryptTextToFile(dir.File("no such folder/f.dat")));
    auto messages = reporter.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, "File open error 2");
    EXPECT_EQ(messages[1].text, "File open error 3");
    EXPECT_EQ(messages[1].groupTitle, "");
}
