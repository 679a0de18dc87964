// The block layer: published Rijndael-256/256 vectors for every implementation the CPU has,
// the return codes of the reference interface, and agreement of the implementations.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cipher/AesCipher.h"
#include "cipher/Rijndael.h"
#include "cipher/Sha256.h"

namespace {

// Each pair of hex digits becomes one byte through std::stoi in base 16, so "3243" gives {0x32,
// 0x43} and upper and lower case both parse. An odd trailing digit is dropped because the size is
// hex.size() / 2. A pair that is not hex makes stoi throw, which fails the test.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    return bytes;
}

// SelectRijndaelImpl returns false for an implementation the CPU lacks, and every loop over this
// list skips such entries, so the tests run on any machine.
const RijndaelImpl kAllImpls[] = {RijndaelImpl::Tables, RijndaelImpl::AesNi, RijndaelImpl::Vaes};

// Restores the implementation chosen at start-up.
class CImplGuard {
public:
    // Records the active implementation when the guard is built, and the destructor selects it
    // again. Because it is a destructor, the restore also runs when an ASSERT leaves the test
    // early, so later tests keep the start-up choice.
    CImplGuard() : saved_(ActiveRijndaelImpl()) {}
    ~CImplGuard() { SelectRijndaelImpl(saved_); }

private:
    // The implementation that was active when the guard was constructed.
    RijndaelImpl saved_;
};

// Each key, plain and cipher entry is 64 hex digits: a 256-bit key and one 32-byte block.
// iterations is the passes argument of the bulk call, so the last entry expects the result of
// encrypting the same block 1000 times in a row.
const struct {
    const char* source;
    const char* key;
    const char* plain;
    const char* cipher;
    int iterations;
} kVectors[] = {
    {"Gladman 256/256", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 0",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "E62ABCE069837B65309BE4EDA2C0E149FE56C07B7082D3287F592C4A4927A277", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 1",
     "4000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "1F00B4DD622C0B2951F25970B0ED47A65F513112DACA242B5292CA314917BF94", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 2",
     "2000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "2AA9F4BE159F9F8777561281C1CC4FCD7435E6E855E222426C309838ABD5FFEE", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 3",
     "1000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "B4ADF28C3A85C337AA3150E3032B941AA49F12F911221DD91A62919CAD447CFB", 1},
    {"NESSIE Rijndael-256-256 set 2 vector 0",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "159A08E46E616E6E9978502010DAFF922EB362E77DCAAF02EAEB7354EB8B8DBA", 1},
    {"NESSIE Rijndael-256-256 set 2 vector 1",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "4000000000000000000000000000000000000000000000000000000000000000",
     "2756DDECD7558B198962F092D7BA3EEF45D9E287380AAB8E852658092AA9DFA1", 1},
    {"NESSIE Rijndael-256-256 set 2 vector 2",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "2000000000000000000000000000000000000000000000000000000000000000",
     "87B829FB7B0C16C408151D323FCB8B56EBC0573747D46C2B47BFD533ED3273C9", 1},
    {"NESSIE Rijndael-256-256 set 2 vector 3",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "1000000000000000000000000000000000000000000000000000000000000000",
     "DB462EEC713D4CC89607DCA35C4FE6E8D618C8BDACD3DD1C0A1B14E6CA8C23C6", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 0, iterated 1000 times",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "16990D2F01F21A61678538BD10F1F231A1DCB8D4E73CDDF6A33B5B5FA2368E14", 1000},
};

}  // namespace

TEST(Rijndael, PublishedVectorsForEveryAvailableImplementation) {
    CImplGuard guard;
    // The bulk layer XORs the IV into the block before each pass. With an all-zero IV that XOR
    // changes nothing, so the bulk result is the bare block cipher that the published vectors
    // describe.
    const std::uint8_t zeroIv[32] = {};
    for (RijndaelImpl impl : kAllImpls) {
        // The implementation is skipped when it cannot be selected, so on some CPUs only the table
        // rounds are checked here.
        if (!SelectRijndaelImpl(impl)) {
            continue;
        }
        for (const auto& v : kVectors) {
            std::string label = std::string(RijndaelImplName(impl)) + ": " + v.source;
            RijndaelKey enc, dec;
            // Direction 0 builds an encryption key and direction 1 a decryption key, and makeKey
            // returns 1 on success.
            ASSERT_EQ(makeKey(&enc, 0, v.key), 1) << label;
            ASSERT_EQ(makeKey(&dec, 1, v.key), 1) << label;
            std::vector<std::uint8_t> block = FromHex(v.plain);
            RijndaelEncryptBulk(enc, zeroIv, block.data(), 1, v.iterations);
            EXPECT_EQ(block, FromHex(v.cipher)) << label;
            // Decrypting with the same pass count has to undo every pass, including the 1000-pass
            // vector.
            RijndaelDecryptBulk(dec, zeroIv, block.data(), 1, v.iterations);
            EXPECT_EQ(block, FromHex(v.plain)) << label;
            // The reference-style calls work on exactly one block and one pass, so only the
            // single-iteration vectors are repeated through them.
            if (v.iterations == 1) {
                // The same through the reference-style interface.
                CAesCipher cipher;
                std::vector<std::uint8_t> one = FromHex(v.plain);
                // A freshly constructed CAesCipher must give the same block as the bulk call with
                // a zero IV, and it returns 256 for a processed block.
                EXPECT_EQ(cipher.blockEncrypt(&enc, one.data()), 256) << label;
                EXPECT_EQ(one, FromHex(v.cipher)) << label;
                EXPECT_EQ(cipher.blockDecrypt(&dec, one.data()), 256) << label;
                EXPECT_EQ(one, FromHex(v.plain)) << label;
            }
        }
    }
}

// The table implementation's output is the reference. Every other available implementation must
// match it byte for byte and then decrypt back to the plain text.
TEST(Rijndael, ImplementationsAgreeOnRandomData) {
    CImplGuard guard;
    // A fixed seed makes every IV and data byte the same on each run, so a failure can be
    // reproduced.
    std::mt19937 random(20261216);
    for (int trial = 0; trial < 6; ++trial) {
        // SHA256Hex yields exactly 64 hex digits, the key length that makeKey needs.
        std::string keyHex = SHA256Hex(std::to_string(trial));
        std::uint8_t iv[32];
        for (auto& b : iv) {
            b = static_cast<std::uint8_t>(random());
        }
        RijndaelKey enc, dec;
        ASSERT_EQ(makeKey(&enc, 0, keyHex.c_str()), 1);
        ASSERT_EQ(makeKey(&dec, 1, keyHex.c_str()), 1);
        // Counts around the group sizes of the vector kernels.
        for (std::size_t count : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 100u}) {
            for (int passes : {1, 3, 10}) {
                std::vector<std::uint8_t> plain(32 * count);
                for (auto& b : plain) {
                    b = static_cast<std::uint8_t>(random());
                }
                // The reference is computed with the table rounds every time, because the inner
                // loop leaves a different implementation selected. ASSERT_TRUE is used because the
                // table implementation must always be selectable.
                ASSERT_TRUE(SelectRijndaelImpl(RijndaelImpl::Tables));
                std::vector<std::uint8_t> reference = plain;
                RijndaelEncryptBulk(enc, iv, reference.data(), count, passes);
                for (RijndaelImpl impl : kAllImpls) {
                    if (!SelectRijndaelImpl(impl)) {
                        continue;
                    }
                    std::string label = std::string(RijndaelImplName(impl)) + " count " +
                                        std::to_string(count) + " passes " + std::to_string(passes);
                    // Odd trials work at an odd address, as blocks after a header may lie.
                    const std::size_t offset = trial % 2;
                    // For odd trials the buffer is one byte longer and data starts at offset 1.
                    // Any kernel that needs aligned blocks would then fail or give wrong bytes.
                    std::vector<std::uint8_t> buffer(offset + plain.size());
                    std::uint8_t* data = buffer.data() + offset;
                    std::memcpy(data, plain.data(), plain.size());
                    RijndaelEncryptBulk(enc, iv, data, count, passes);
                    // ASSERT stops at the first mismatch, so a broken kernel reports one label
                    // instead of hundreds.
                    ASSERT_EQ(0, std::memcmp(data, reference.data(), plain.size())) << label;
                    RijndaelDecryptBulk(dec, iv, data, count, passes);
                    ASSERT_EQ(0, std::memcmp(data, plain.data(), plain.size())) << label;
                }
            }
        }
    }
}

TEST(Rijndael, PassesAreRepeatedSingleBlockEncryptions) {
    // C = E(P ^ IV) applied passes times, the same IV each time (no chaining).
    std::string keyHex = SHA256Hex("key");
    std::uint8_t iv[32];
    // The IV bytes are i * 7 + 1, for example 1, 8 and 15 for the first three. They are all
    // nonzero, so the XOR before each pass really changes the block.
    for (int i = 0; i < 32; ++i) {
        iv[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    RijndaelKey enc;
    ASSERT_EQ(makeKey(&enc, 0, keyHex.c_str()), 1);
    std::uint8_t twoBlocks[64];
    for (int i = 0; i < 64; ++i) {
        // The two blocks are identical. Without chaining, both ciphertexts must equal the
        // single-block result. Any carrying of state from block to block would make the second
        // block differ.
        twoBlocks[i] = static_cast<std::uint8_t>(i % 32);  // two equal blocks
    }
    std::uint8_t single[32];
    std::memcpy(single, twoBlocks, 32);
    // Three single-block calls with the same IV should match passes = 3 in the bulk call below.
    for (int p = 0; p < 3; ++p) {
        RijndaelEncryptBlock(enc, iv, single);
    }
    RijndaelEncryptBulk(enc, iv, twoBlocks, 2, 3);
    EXPECT_EQ(0, std::memcmp(twoBlocks, single, 32));
    EXPECT_EQ(0, std::memcmp(twoBlocks + 32, single, 32));
}

TEST(Rijndael, MakeKeyReturnCodes) {
    RijndaelKey key;
    const std::string hex64 = SHA256Hex("abc");
    // A null key object gives -3 before the key text is looked at.
    EXPECT_EQ(makeKey(nullptr, 0, hex64.c_str()), -3);
    // 63 digits is one short of the 64 needed and gives -2, the same code as a null text.
    EXPECT_EQ(makeKey(&key, 0, hex64.substr(0, 63).c_str()), -2);
    EXPECT_EQ(makeKey(&key, 0, nullptr), -2);
    // The 'G' replaces the digit at index 10 and keeps the length at 64, so -2 here comes from the
    // character check alone.
    EXPECT_EQ(makeKey(&key, 0, (hex64.substr(0, 10) + "G" + hex64.substr(11)).c_str()), -2);
    // Characters after the 64th are ignored; lower and upper case give the same key.
    RijndaelKey upper, longer, lower;
    ASSERT_EQ(makeKey(&upper, 0, hex64.c_str()), 1);
    // A 65th character is never read, so appending 'Z' does not change the key.
    ASSERT_EQ(makeKey(&longer, 0, (hex64 + "Z").c_str()), 1);
    // SHA256Hex writes upper-case digits, so the lowered copy differs in every letter but must
    // produce the same round keys.
    std::string lowered = hex64;
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    ASSERT_EQ(makeKey(&lower, 0, lowered.c_str()), 1);
    EXPECT_EQ(0, std::memcmp(upper.roundKeys, longer.roundKeys, sizeof upper.roundKeys));
    EXPECT_EQ(0, std::memcmp(upper.roundKeys, lower.roundKeys, sizeof upper.roundKeys));
    // The direction is stored without validation.
    ASSERT_EQ(makeKey(&key, 7, hex64.c_str()), 1);
    EXPECT_EQ(key.direction, 7);
}

TEST(Rijndael, CipherInitAndBlockDecryptCodes) {
    CAesCipher cipher;
    const std::string ivHex = SHA256Hex("iv");
    // cipherInit reads 64 hex digits into the 32-byte iv and returns 1.
    ASSERT_EQ(cipher.cipherInit(ivHex.c_str()), 1);
    std::uint8_t saved[32];
    std::memcpy(saved, cipher.iv, 32);
    // No text: 1, and the IV keeps its bytes.
    EXPECT_EQ(cipher.cipherInit(nullptr), 1);
    EXPECT_EQ(0, std::memcmp(saved, cipher.iv, 32));
    // A bad character: -7; the bytes before it are written.
    std::string bad = "00" + ivHex.substr(2, 8) + "x" + ivHex.substr(11);
    EXPECT_EQ(cipher.cipherInit(bad.c_str()), -7);
    EXPECT_EQ(cipher.iv[0], 0);
    EXPECT_EQ(0, std::memcmp(saved + 1, cipher.iv + 1, 4));
    // A text of only 40 digits also gives -7, like a bad character.
    EXPECT_EQ(cipher.cipherInit(ivHex.substr(0, 40).c_str()), -7);

    RijndaelKey encKey, oddKey;
    ASSERT_EQ(makeKey(&encKey, 0, ivHex.c_str()), 1);
    // Direction 2 is neither encryption nor decryption, and it sets up the -2 case below.
    ASSERT_EQ(makeKey(&oddKey, 2, ivHex.c_str()), 1);
    std::uint8_t block[32] = {1, 2, 3};
    std::uint8_t copy[32];
    std::memcpy(copy, block, 32);
    // An encryption key gives -5, the same as a null key. A key with direction 2 gives -2 instead.
    // None of the three refusals touches the block, which the memcmp confirms.
    EXPECT_EQ(cipher.blockDecrypt(&encKey, block), -5);
    EXPECT_EQ(cipher.blockDecrypt(nullptr, block), -5);
    EXPECT_EQ(cipher.blockDecrypt(&oddKey, block), -2);
    EXPECT_EQ(0, std::memcmp(block, copy, 32));
    // Encryption does not look at the direction.
    EXPECT_EQ(cipher.blockEncrypt(&oddKey, block), 256);
}
