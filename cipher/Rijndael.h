// Rijndael with a 256-bit block and a 256-bit key (Nb = Nk = 8, 14 rounds), behind the call
// interface of the reference code, plus a bulk entry point for the file engine.
#pragma once

#include <cstddef>
#include <cstdint>

struct RijndaelKey {
    std::uint8_t direction = 0;           // 0 made for encryption, 1 for decryption (not validated)
    char keyMaterial[65] = {};            // the key text, zero-filled
    std::uint8_t roundKeys[15][32] = {};  // expanded key, round 0 first
    // Round keys of the equivalent inverse cipher, in the order decryption uses them.
    std::uint8_t inverseKeys[15][32] = {};
    RijndaelKey() = default;
    RijndaelKey(const RijndaelKey&) = default;
    RijndaelKey& operator=(const RijndaelKey&) = default;
    ~RijndaelKey();
};

// Return codes of the block layer; callers compare with 1 and 256.
enum : int {
    RIJNDAEL_TRUE = 1,
    RIJNDAEL_BITS = 256,
    RIJNDAEL_BAD_KEY_MAT = -2,
    RIJNDAEL_BAD_KEY_INSTANCE = -3,
    RIJNDAEL_BAD_CIPHER_STATE = -5,
    RIJNDAEL_BAD_IV = -7,
};

// 1 ready; -3 no key object; -2 a character of the 64 is not hexadecimal. A missing key
// text counts as 64 zero characters, which fail with -2.
int makeKey(RijndaelKey* key, std::uint8_t direction, const char* keyMaterial);

// Parses 64 hex characters (either case) into 32 bytes. Returns the index of the first bad
// character pair's byte, or -1 when all 32 were read; bytes before a bad one are written.
int ParseHex32(const char* text, std::uint8_t out[32]);

// One block: C = E_K(P xor iv), P = D_K(C) xor iv.
void RijndaelEncryptBlock(const RijndaelKey& key, const std::uint8_t iv[32],
                          std::uint8_t block[32]);
void RijndaelDecryptBlock(const RijndaelKey& key, const std::uint8_t iv[32],
                          std::uint8_t block[32]);

// Bulk: count consecutive 32-byte blocks in place, each encrypted (or decrypted) passes times
// with the same key and IV. All passes of a block are done while it is in registers/cache.
void RijndaelEncryptBulk(const RijndaelKey& key, const std::uint8_t iv[32], std::uint8_t* data,
                         std::size_t count, int passes);
void RijndaelDecryptBulk(const RijndaelKey& key, const std::uint8_t iv[32], std::uint8_t* data,
                         std::size_t count, int passes);

// The rounds are implemented three ways; one is chosen at start-up by a CPU check (the
// environment variable QUILLVAULT_RIJNDAEL=tables|aesni|vaes narrows the choice).
enum class RijndaelImpl { Tables, AesNi, Vaes };
bool RijndaelImplAvailable(RijndaelImpl impl);
RijndaelImpl ActiveRijndaelImpl();
const char* RijndaelImplName(RijndaelImpl impl);
// For tests and benchmarks: run with a given implementation (false when the CPU lacks it).
bool SelectRijndaelImpl(RijndaelImpl impl);
