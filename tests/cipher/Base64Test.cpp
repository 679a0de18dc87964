// Base64: RFC 4648 encoding and the lenient decoding of encrypted texts.
#include <gtest/gtest.h>

#include "cipher/Base64.h"

namespace {
std::string Encode(const std::string& s) {
    return Base64Encode(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
}  // namespace

// Besides the seven vectors, all 256 byte values must survive encoding and decoding.
TEST(Base64, Rfc4648Vectors) {
    static const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.plain), c.encoded) << "RFC 4648 section 10: " << c.plain;
        EXPECT_EQ(Base64Decode(c.encoded), c.plain) << c.encoded;
    }
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    EXPECT_EQ(Base64Decode(Encode(all)), all);
    // The 256 bytes encode to 344 characters, and the encoder inserts no line breaks even at that
    // length.
    EXPECT_EQ(Encode(all).find_first_of("\r\n"), std::string::npos);
}

// Any character outside the alphabet, '=' included, is skipped wherever it stands; a last group of
// one character yields nothing, of two one byte, of three two bytes.
TEST(Base64, DecodingSkipsForeignCharactersAndNeverFails) {
    static const struct {
        const char* encoded;
        const char* plain;
        const char* why;
    } cases[] = {
        {"Zm9v\r\nYmFy", "foobar", "line breaks are skipped"},
        {" Z m 9 v ", "foo", "spaces are skipped"},
        {"Zm=9v", "foo", "'=' inside is skipped too"},
        {"Zm9vY", "foo", "a single left-over character gives nothing"},
        {"Zm9vYm", "foob", "a final group of two gives one byte"},
        {"Zm9vYmE", "fooba", "a final group of three gives two bytes"},
        {"*!?", "", "nothing of the alphabet"},
    };
    // Each case's why text is printed when it fails, naming the rule that broke.
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Decode(c.encoded), c.plain) << c.why;
    }
}
