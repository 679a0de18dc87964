// The program's cipher object: a key text, an IV text and a data text, turned into encrypted
// 32-byte blocks and back. Blocks are not chained: every block is C = E_K(P xor IV) with the
// same IV, which the stored formats depend on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cipher/Rijndael.h"

class CAesCipher {
public:
    std::string keyHex;  // key as 64 hex characters
    std::string ivHex;   // IV as 64 hex characters
    std::string data;    // text to encrypt, or the text collected by decryption
    std::uint8_t iv[32] = {};

    CAesCipher() = default;
    CAesCipher(const CAesCipher&) = default;
    CAesCipher& operator=(const CAesCipher&) = default;
    ~CAesCipher();

    // 1 ready (also when ivText is null: iv keeps its bytes); -7 a character is not hex (the
    // bytes parsed before it stay written).
    int cipherInit(const char* ivText);
    // 256 always.
    int blockEncrypt(const RijndaelKey* key, std::uint8_t block[32]) const;
    // 256; -5 no key or a key made for encryption; -2 a direction other than 0 and 1.
    int blockDecrypt(const RijndaelKey* key, std::uint8_t block[32]) const;

    // Base64 of the encrypted blocks of data (last block completed with spaces); "" on failure.
    std::string EncryptToBase64();
    // Decrypts the whole 32-byte blocks of bytes; each block adds its bytes up to its first zero
    // byte. "" on failure.
    std::string DecryptBlocks(const std::uint8_t* bytes, std::size_t count);
    // Writes the encrypted blocks of data to path (replacing it only once complete).
    bool EncryptTextToFile(const std::string& path);
    // Reads and decrypts path into data.
    bool DecryptFileToText(const std::string& path);

    // Empties keyHex, ivHex, data and iv.
    void Wipe();

private:
    // makeKey and cipherInit with the error boxes; false after a box.
    bool Prepare(RijndaelKey& key, std::uint8_t direction);
    // The encrypted blocks of data, raw.
    bool EncryptDataBlocks(std::string& out);
};
