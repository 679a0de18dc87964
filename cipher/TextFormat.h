// Encrypted text: hex salts, decimal seeds, passes, an optional check value and pad separated
// by '*', then a Base64 body. The same header starts an encrypted file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cipher/AesCipher.h"

// The texts the callers show for the outcomes (caption "Warning", icon IDI_NOTICE).
extern const char kTextNotEncryptedMessage[];
extern const char kFileNotEncryptedMessage[];
extern const char kWrongPasswordMessage[];

struct EncryptedHeader {
    std::string salt1;  // characters 0-63
    std::string salt2;  // characters 64-127
    std::int32_t seed1 = 0;
    std::int32_t seed2 = 0;
    std::int32_t passes = 1;  // 1 when the text has no passes field
    std::string checkValue;   // empty when absent
    std::int32_t pad = 0;
    std::int32_t dataStart = 0;  // index of the first body character
};

enum class TextOutcome { Ok, WrongPassword, NotEncrypted };

struct DecryptedText {
    TextOutcome outcome = TextOutcome::NotEncrypted;
    std::string text;
};

// The encrypted text of plain; K and V are left in cipher. passes is kept within 1 ... 10.
std::string EncryptText(CAesCipher& cipher, const std::string& plain, const std::string& password,
                        int passes, bool withCheck);

// Fields 1 to 9 of the header (no pad, no final '*'); sets cipher.keyHex = K, ivHex = V.
std::string BuildEncryptedHeader(CAesCipher& cipher, const std::string& password, int passes,
                                 bool withCheck);

// The clean-up of texts from an edit field or the clipboard: surrounding white space, every
// CR LF pair, then every space removed.
std::string CleanUpEncryptedText(const std::string& text);

// Parses the header; with cleanUp the text is first cleaned up in place (DecryptText wants the
// cleaned text). No value: not encrypted.
std::optional<EncryptedHeader> ParseEncryptedHeader(std::string& text, bool cleanUp);

// False when the header's check value matches neither SHA256Hex(K) nor K (wrong password);
// otherwise sets cipher.keyHex = K and ivHex = V.
bool PrepareDecryption(CAesCipher& cipher, const EncryptedHeader& header,
                       const std::string& password);

// Decrypts a (cleaned-up) text with its parsed header.
DecryptedText DecryptText(CAesCipher& cipher, const std::string& text,
                          const EncryptedHeader& header, const std::string& password);

// Decimal fields are read like atoi: leading white space, optional sign, leading digits,
// anything after them ignored, 0 without digits (clamped to the 32-bit range).
std::int32_t ReadDecimal(const std::string& text, std::size_t begin, std::size_t end);
