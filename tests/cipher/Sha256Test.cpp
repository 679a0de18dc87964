// SHA256Hex against the FIPS 180-2 examples.
#include <gtest/gtest.h>

#include "cipher/Sha256.h"

// The expected digests are upper-case hex, and the comparison is exact, so SHA256Hex must produce
// upper case.
TEST(Sha256Hex, PublishedVectors) {
    static const struct {
        const char* source;
        std::string message;
        const char* digest;
    } cases[] = {
        {"FIPS 180-2 empty message", "",
         "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"FIPS 180-2 B.1", "abc",
         "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"FIPS 180-2 B.2", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"FIPS 180-2 B.3", std::string(1000000, 'a'),
         "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SHA256Hex(c.message), c.digest) << c.source;
    }
}

TEST(Sha256Hex, HighBytesAndLengthsAroundTheBlockSize) {
    // Digests with bytes >= 0x80 must not sign-extend; padding boundaries at 55/56/64 bytes.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            // Every byte has its high bit set: 0x80 plus (i * 37) % 128, so i = 0 gives 0x80 and i
            // = 1 gives 0xA5.
            text += static_cast<char>(0x80 + (i * 37) % 128);
        }
        std::string hex = SHA256Hex(text);
        ASSERT_EQ(hex.size(), 64u) << length;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << length;
        // Hashing in pieces gives the same digest as in one go.
        CSha256 sha;
        // For every listed length, 7 % (length + 1) is 7. The first piece is therefore 7 bytes and
        // the second is the rest, so the split never falls on a 64-byte block boundary.
        sha.Update(text.data(), 7 % (length + 1));
        sha.Update(text.data() + 7 % (length + 1), length - 7 % (length + 1));
        std::uint8_t digest[32];
        sha.Final(digest);
        // BytesToHex must give the same upper-case form as SHA256Hex for the incremental digest to
        // compare equal.
        EXPECT_EQ(BytesToHex(digest, 32), hex) << length;
    }
}
