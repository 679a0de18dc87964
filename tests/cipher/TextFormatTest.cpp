// Encrypted texts: their exact form, round trips, and the wrong-password and not-encrypted
// outcomes.
#include <gtest/gtest.h>

#include "cipher/Base64.h"
#include "cipher/KeyDerivation.h"
#include "cipher/Rijndael.h"
#include "cipher/Sha256.h"
#include "cipher/TextFormat.h"

namespace {

// The text is taken by value, so any clean-up done while parsing the header changes only this
// copy. If no header is found, a default DecryptedText is returned.
DecryptedText Decrypt(CAesCipher& cipher, std::string text, const std::string& password,
                      bool cleanUp = true) {
    auto header = ParseEncryptedHeader(text, cleanUp);
    if (!header) {
        return DecryptedText{};
    }
    return DecryptText(cipher, text, *header, password);
}

// An encrypted text assembled by hand from the published building blocks, independent of
// EncryptText.
std::string AssembleText(const std::string& plain, const std::string& password,
                         const std::string& salt1, const std::string& salt2, int seed1, int seed2,
                         int passes, int checkForm) {
    // h is the hex digest of the password. K comes from salt1 and seed1, V from salt2 and seed2. K
    // is the key and V is parsed as the IV.
    std::string h = SHA256Hex(password);
    std::string k = DeriveHex(h, salt1, seed1);
    std::string v = DeriveHex(h, salt2, seed2);
    RijndaelKey key;
    EXPECT_EQ(makeKey(&key, 0, k.c_str()), 1);
    std::uint8_t iv[32];
    // ParseHex32 returns -1 after converting all 64 digits of V.
    EXPECT_EQ(ParseHex32(v.c_str(), iv), -1);
    std::string body = plain;
    // Each pass pads the body with spaces to a multiple of 32 and encrypts every block alone with
    // the same IV, then Base64-encodes the result. The next pass encrypts that Base64 text. For
    // "hello": 5 characters plus 27 spaces make 32 bytes and 44 characters. A second pass pads
    // those 44 characters with 20 spaces to 64 bytes.
    for (int p = 0; p < passes; ++p) {
        std::string blocks = body + std::string((32 - body.size() % 32) % 32, ' ');
        for (std::size_t i = 0; i < blocks.size(); i += 32) {
            RijndaelEncryptBlock(key, iv, reinterpret_cast<std::uint8_t*>(&blocks[i]));
        }
        body = Base64Encode(reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size());
    }
    std::string check = checkForm == 1 ? SHA256Hex(k) : (checkForm == 2 ? k : "");
    // The layout is salt1, salt2, seed1*seed2*passes*, then the optional check value, the pad and
    // *, then the body. The pad counts only the spaces added to the plain text in the first pass.
    return salt1 + salt2 + std::to_string(seed1) + "*" + std::to_string(seed2) + "*" +
           std::to_string(passes) + "*" + check + std::to_string((32 - plain.size() % 32) % 32) +
           "*" + body;
}

}  // namespace

TEST(TextFormat, RoundTripsOverPassesChecksAndLengths) {
    CAesCipher cipher;
    for (int passes : {1, 3, 10}) {
        for (bool withCheck : {false, true}) {
            for (std::size_t length : {1u, 31u, 32u, 33u, 100u}) {
                std::string plain;
                for (std::size_t i = 0; i < length; ++i) {
                    // Bytes run from 1 to 255 and are never zero.
                    plain += static_cast<char>(1 + (i * 53) % 255);  // any byte but zero
                }
                std::string label = "passes " + std::to_string(passes) + " check " +
                                    std::to_string(withCheck) + " length " + std::to_string(length);
                // The password contains non-ASCII characters, so its multi-byte encoding must give
                // the same key when encrypting and decrypting.
                std::string encrypted = EncryptText(cipher, plain, "pässwörd", passes, withCheck);
                if (withCheck) {
                    // The wrong password first: refused before any decryption.
                    EXPECT_EQ(Decrypt(cipher, encrypted, "password").outcome,
                              TextOutcome::WrongPassword)
                        << label;
                }
                DecryptedText result = Decrypt(cipher, encrypted, "pässwörd");
                EXPECT_EQ(result.outcome, TextOutcome::Ok) << label;
                EXPECT_EQ(result.text, plain) << label;
            }
        }
    }
}

TEST(TextFormat, LayoutOfANewText) {
    CAesCipher cipher;
    std::string encrypted = EncryptText(cipher, "x", "secret", 1, true);
    std::string text = encrypted;
    auto header = ParseEncryptedHeader(text, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->salt1.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(header->salt2.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_GE(header->seed1, 0);
    EXPECT_LE(header->seed1, 32767);
    EXPECT_EQ(header->passes, 1);
    // "x" is one character, so 31 spaces fill its block. One 32-byte block encodes to 44 Base64
    // characters.
    EXPECT_EQ(header->pad, 31);
    EXPECT_EQ(encrypted.size() - header->dataStart, 44u);
    // Field 9 is the digest of K, never K itself; K and V stay in the cipher object.
    std::string k = DeriveHex(SHA256Hex("secret"), header->salt1, header->seed1);
    EXPECT_EQ(header->checkValue, SHA256Hex(k));
    // K does not appear anywhere in the output, even though the cipher object keeps it.
    EXPECT_EQ(encrypted.find(k), std::string::npos);
    EXPECT_EQ(cipher.keyHex, k);
    EXPECT_EQ(cipher.ivHex, DeriveHex(SHA256Hex("secret"), header->salt2, header->seed2));
    // The header written for files is the same text without pad and body.
    std::string fileHeader = BuildEncryptedHeader(cipher, "secret", 3, false);
    std::string fileText = fileHeader + "0*";
    auto parsed = ParseEncryptedHeader(fileText, false);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->passes, 3);
    EXPECT_EQ(parsed->checkValue, "");
    // The two 64-digit salts take 128 characters. The numeric fields and stars must fit in the
    // remaining 82.
    EXPECT_LE(fileHeader.size(), 210u);
}

TEST(TextFormat, HandAssembledTextsDecrypt) {
    CAesCipher cipher;
    // Both salts are 64 upper-case hex digits, the same form a new text gets.
    const std::string salt1 = SHA256Hex("1Aa2Bb"), salt2 = SHA256Hex("3Cc4Dd");
    static const struct {
        const char* plain;
        int passes;
        int checkForm;  // 0 none, 1 digest of K, 2 K itself (the earlier form)
        const char* why;
    } cases[] = {
        {"hello", 1, 0, "no check value"},
        {"hello", 1, 1, "check value is the digest of K"},
        {"hello", 2, 2, "earlier form: field 9 holds K itself"},
        {"ends in spaces   ", 3, 1, "trailing spaces of the plain text stay"},
    };
    for (const auto& c : cases) {
        std::string text =
            AssembleText(c.plain, "pw", salt1, salt2, 1234, 32767, c.passes, c.checkForm);
        DecryptedText result = Decrypt(cipher, text, "pw");
        EXPECT_EQ(result.outcome, TextOutcome::Ok) << c.why;
        EXPECT_EQ(result.text, c.plain) << c.why;
    }
    // A check value written in lower case never matches.
    std::string text = AssembleText("hello", "pw", salt1, salt2, 5, 6, 1, 1);
    std::string k = DeriveHex(SHA256Hex("pw"), salt1, 5);
    std::string lower = SHA256Hex(k);
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // Only the case of the 64-character check value changes, and the password is right. A refusal
    // therefore shows that the comparison is case-sensitive.
    text.replace(text.find(SHA256Hex(k)), 64, lower);
    EXPECT_EQ(Decrypt(cipher, text, "pw").outcome, TextOutcome::WrongPassword);
}

TEST(TextFormat, CleanUpToleratesWrappingAndIndentation) {
    CAesCipher cipher;
    std::string encrypted = EncryptText(cipher, "wrapped text", "pw", 2, true);
    std::string wrapped = "  \r\n\t";
    for (std::size_t i = 0; i < encrypted.size(); i += 20) {
        // Every 20 characters a CR LF and two spaces are inserted, after a leading run of
        // whitespace. Clean-up must strip all of it before the fields are read.
        wrapped += encrypted.substr(i, 20) + "\r\n  ";
    }
    wrapped += "\r\n\n";
    DecryptedText result = Decrypt(cipher, wrapped, "pw");
    EXPECT_EQ(result.outcome, TextOutcome::Ok);
    EXPECT_EQ(result.text, "wrapped text");
    // A lone line feed inside the salts shifts them: a wrong key, here caught by the check.
    std::string broken = encrypted.substr(0, 10) + "\n" + encrypted.substr(10);
    EXPECT_EQ(Decrypt(cipher, broken, "pw").outcome, TextOutcome::WrongPassword);
    EXPECT_EQ(CleanUpEncryptedText(" a\r\r\n\nb c\t"), "a\r\nbc");
}

TEST(TextFormat, NotEncryptedTexts) {
    CAesCipher cipher;
    // Encrypting an empty text gives a header that parses with pad 0 but has an empty body. It is
    // still reported as not encrypted.
    std::string empty = EncryptText(cipher, "", "pw", 1, false);
    std::string star3 = std::string(128, 'A') + "1*2*0*";
    static const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {std::string(128, 'A') + "*", "shorter than 129 characters after clean-up"},
        {std::string(128, 'A') + "1*2", "only one star"},
        {std::string(128, 'A') + "1*2*", "only two stars"},
        {std::string(60, '*') + std::string(68, 'A') + "1*2",
         "stars before index 128 do not count"},
        {empty, "the encryption of an empty text: empty body"},
        {star3, "three stars and no body"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decrypt(cipher, c.text, "pw").outcome, TextOutcome::NotEncrypted) << c.why;
    }
    std::string text = empty;
    // The header of the empty text parses. The empty body is refused only later, by the
    // decryption.
    auto header = ParseEncryptedHeader(text, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->pad, 0);
}

TEST(TextFormat, HeaderFieldsFollowTheParsingRules) {
    // The two digests supply the 128 salt characters, so each tail starts exactly where the seeds
    // are read.
    const std::string salts = SHA256Hex("a") + SHA256Hex("b");
    const std::string check = SHA256Hex("c");
    static const struct {
        std::string tail;
        std::int32_t seed1, seed2, passes, pad;
        bool hasCheck;
        const char* why;
    } cases[] = {
        {"12*34*3*7*body", 12, 34, 3, 7, false, "four stars, no check value"},
        {"12*34*3*" + check + "7*body", 12, 34, 3, 7, true, "four stars with check value"},
        {"12*34*7*body", 12, 34, 1, 7, false, "three stars: one pass, no passes field"},
        {"12*34*" + check + "15*body", 12, 34, 1, 15, true, "three stars with a check value"},
        {"1x2*-3*0*5*b", 1, -3, 0, 5, false, "atoi: leading digits, sign, zero passes"},
        {"ab*34*2*5*b*c*d", 0, 34, 2, 5, false, "no digits read as 0; later stars are body"},
        {"99999999999*1*1*1*b", 2147483647, 1, 1, 1, false, "overflow clamps"},
    };
    for (const auto& c : cases) {
        std::string text = salts + c.tail;
        auto h = ParseEncryptedHeader(text, false);
        ASSERT_TRUE(h) << c.why;
        EXPECT_EQ(h->salt1, salts.substr(0, 64)) << c.why;
        EXPECT_EQ(h->seed1, c.seed1) << c.why;
        EXPECT_EQ(h->seed2, c.seed2) << c.why;
        EXPECT_EQ(h->passes, c.passes) << c.why;
        EXPECT_EQ(h->pad, c.pad) << c.why;
        EXPECT_EQ(h->checkValue, c.hasCheck ? check : "") << c.why;
        // dataStart points just past the star that ends the pad field, where the body begins.
        EXPECT_EQ(text[h->dataStart - 1], '*') << c.why;
    }
}

TEST(TextFormat, ZeroPassesGivesTheBodyUnchangedMinusThePad) {
    CAesCipher cipher;
    std::string text = SHA256Hex("a") + SHA256Hex("b") + "1*2*0*3*abcdefg";
    DecryptedText result = Decrypt(cipher, text, "pw", false);
    EXPECT_EQ(result.outcome, TextOutcome::Ok);
    // With zero passes the body is not decoded. Pad 3 cuts "abcdefg" to "abcd".
    EXPECT_EQ(result.text, "abcd");
    // A pad larger than the body removes nothing.
    text = SHA256Hex("a") + SHA256Hex("b") + "1*2*0*30*abc";
    // A pad of 30 is larger than the 3-character body, so the body stays whole.
    EXPECT_EQ(Decrypt(cipher, text, "pw", false).text, "abc");
}

TEST(TextFormat, DamagedPassesFieldEndsQuickly) {
    CAesCipher cipher;
    std::string encrypted = EncryptText(cipher, "some text to hide", "pw", 2, false);
    std::string text = encrypted;
    auto h = ParseEncryptedHeader(text, false);
    ASSERT_TRUE(h);
    // The passes field is set to two billion, and decryption returns NotEncrypted instead of
    // running that many passes.
    h->passes = 2000000000;
    EXPECT_EQ(DecryptText(cipher, text, *h, "pw").outcome, TextOutcome::NotEncrypted);
}
