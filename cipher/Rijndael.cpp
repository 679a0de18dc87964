// makeKey, the key schedule, and the choice of round implementation.
#include "cipher/Rijndael.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cipher/RijndaelKernels.h"
#include "cipher/Wipe.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Rijndael key schedule for Nk = 8 and Nb = 8: 120 words, with the extra SubWord on word 4
// of every 8.
void ExpandKey(const std::uint8_t key[32], std::uint8_t roundKeys[15][32]) {
    const std::uint8_t* sbox = rijndael::Sbox();
    std::uint8_t w[120][4];
    // The first 8 words are the key bytes themselves.
    std::memcpy(w, key, 32);
    std::uint8_t rcon = 1;
    for (int i = 8; i < 120; ++i) {
        std::uint8_t t[4] = {w[i - 1][0], w[i - 1][1], w[i - 1][2], w[i - 1][3]};
        // Every 8th word rotates the previous word by one byte, substitutes each byte and xors
        // rcon into the first.
        if (i % 8 == 0) {
            std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
            // rcon doubles in GF(2^8) and reduces by 0x1b on overflow; it is used 14 times, for i
            // = 8, 16, ... 112.
            rcon = static_cast<std::uint8_t>((rcon << 1) ^ ((rcon & 0x80) != 0 ? 0x1b : 0));
        } else if (i % 8 == 4) {
            for (auto& b : t) {
                b = sbox[b];
            }
        }
        for (int k = 0; k < 4; ++k) {
            w[i][k] = static_cast<std::uint8_t>(w[i - 8][k] ^ t[k]);
        }
    }
    // 120 words of 4 bytes are 480 bytes, exactly the 15 round keys of 32 bytes.
    std::memcpy(roundKeys, w, 15 * 32);
    SecureWipe(w, sizeof w);
}

struct CImplChoice {
    RijndaelImpl active;
    // Later checks override earlier ones, so Vaes is preferred over AesNi, and AesNi over Tables.
    CImplChoice() {
        active = RijndaelImpl::Tables;
        if (rijndael::CpuHasAesNi()) {
            active = RijndaelImpl::AesNi;
        }
        if (rijndael::CpuHasVaes()) {
            active = RijndaelImpl::Vaes;
        }
        // An explicit choice from the environment, when the CPU supports it.
        if (const char* wanted = std::getenv("QUILLVAULT_RIJNDAEL")) {
            // An unknown or unsupported name in the variable leaves the CPU-based choice in place.
            for (RijndaelImpl impl :
                 {RijndaelImpl::Tables, RijndaelImpl::AesNi, RijndaelImpl::Vaes}) {
                if (std::string(wanted) == RijndaelImplName(impl) && RijndaelImplAvailable(impl)) {
                    active = impl;
                }
            }
        }
    }
};

CImplChoice& Choice() {
    // Built on first use, so the environment variable is read only once per process.
    static CImplChoice choice;
    return choice;
}

// Round keys with the IV folded in, wiped when done.
struct CFoldedKeys {
    std::uint8_t keys[15][32];
    // AddRoundKey is an xor, so xoring iv into round key 0 equals xoring the plaintext first. For
    // decryption, inverseKeys[14] is roundKeys[0], the last key applied, which gives D_K(C) xor
    // iv.
    CFoldedKeys(const std::uint8_t source[15][32], const std::uint8_t iv[32], int foldInto) {
        std::memcpy(keys, source, sizeof keys);
        for (int i = 0; i < 32; ++i) {
            keys[foldInto][i] ^= iv[i];
        }
    }
    ~CFoldedKeys() { SecureWipe(keys, sizeof keys); }
};

}  // namespace

RijndaelKey::~RijndaelKey() {
    // The whole object is wiped, including the key text and both schedules.
    SecureWipe(this, sizeof *this);
}

int ParseHex32(const char* text, std::uint8_t out[32]) {
    for (int i = 0; i < 32; ++i) {
        int high = HexValue(text[2 * i]);
        // The low character is not read when the high one is bad. For "0A1" and its terminator,
        // byte 1 fails on the terminator and 1 is returned.
        int low = high < 0 ? -1 : HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return i;
        }
        out[i] = static_cast<std::uint8_t>(16 * high + low);
    }
    return -1;
}

int makeKey(RijndaelKey* key, std::uint8_t direction, const char* keyMaterial) {
    if (key == nullptr) {
        return RIJNDAEL_BAD_KEY_INSTANCE;
    }
    key->direction = direction;
    // The zero fill makes a text shorter than 64 characters fail, since the zeros after it are not
    // hex; keyMaterial[64] always stays zero.
    std::memset(key->keyMaterial, 0, sizeof key->keyMaterial);
    if (keyMaterial != nullptr) {
        std::size_t n = 0;
        while (n < 64 && keyMaterial[n] != '\0') {
            ++n;
        }
        std::memcpy(key->keyMaterial, keyMaterial, n);
    }
    std::uint8_t bytes[32];
    // On failure the direction and key text are already overwritten, but the round keys keep their
    // old bytes.
    if (ParseHex32(key->keyMaterial, bytes) >= 0) {
        SecureWipe(bytes, sizeof bytes);
        return RIJNDAEL_BAD_KEY_MAT;
    }
    ExpandKey(bytes, key->roundKeys);
    SecureWipe(bytes, sizeof bytes);
    // Equivalent inverse cipher: the round keys backwards, InvMixColumns on the inner ones.
    std::memcpy(key->inverseKeys[0], key->roundKeys[14], 32);
    // Inverse key r is round key 14 - r passed through InvMixColumns, for r from 1 to 13. The
    // outer keys 0 and 14 are copied unchanged.
    for (int r = 1; r < 14; ++r) {
        rijndael::InverseMixColumns(key->roundKeys[14 - r], key->inverseKeys[r]);
    }
    std::memcpy(key->inverseKeys[14], key->roundKeys[0], 32);
    return RIJNDAEL_TRUE;
}

bool RijndaelImplAvailable(RijndaelImpl impl) {
    switch (impl) {
        case RijndaelImpl::Tables:
            return true;
        case RijndaelImpl::AesNi:
            return rijndael::CpuHasAesNi();
        case RijndaelImpl::Vaes:
            return rijndael::CpuHasVaes();
    }
    return false;
}

RijndaelImpl ActiveRijndaelImpl() {
    return Choice().active;
}

const char* RijndaelImplName(RijndaelImpl impl) {
    switch (impl) {
        case RijndaelImpl::Tables:
            return "tables";
        case RijndaelImpl::AesNi:
            return "aesni";
        case RijndaelImpl::Vaes:
            return "vaes";
    }
    return "?";
}

bool SelectRijndaelImpl(RijndaelImpl impl) {
    if (!RijndaelImplAvailable(impl)) {
        return false;
    }
    Choice().active = impl;
    return true;
}

void RijndaelEncryptBulk(const RijndaelKey& key, const std::uint8_t iv[32], std::uint8_t* data,
                         std::size_t count, int passes) {
    // A zero count or a pass count of zero or below leaves the data untouched and builds no folded
    // keys.
    if (count == 0 || passes <= 0) {
        return;
    }
    // The IV is folded into a wiped copy, so the key object itself is never changed.
    CFoldedKeys folded(key.roundKeys, iv, 0);
    switch (Choice().active) {
        case RijndaelImpl::Vaes:
            rijndael::EncryptVaes(folded.keys, data, count, passes);
            break;
        case RijndaelImpl::AesNi:
            rijndael::EncryptAesNi(folded.keys, data, count, passes);
            break;
        case RijndaelImpl::Tables:
            rijndael::EncryptTables(folded.keys, data, count, passes);
            break;
    }
}

void RijndaelDecryptBulk(const RijndaelKey& key, const std::uint8_t iv[32], std::uint8_t* data,
                         std::size_t count, int passes) {
    if (count == 0 || passes <= 0) {
        return;
    }
    CFoldedKeys folded(key.inverseKeys, iv, 14);
    switch (Choice().active) {
        case RijndaelImpl::Vaes:
            rijndael::DecryptVaes(folded.keys, data, count, passes);
            break;
        case RijndaelImpl::AesNi:
            rijndael::DecryptAesNi(folded.keys, data, count, passes);
            break;
        case RijndaelImpl::Tables:
            rijndael::DecryptTables(folded.keys, data, count, passes);
            break;
    }
}

void RijndaelEncryptBlock(const RijndaelKey& key, const std::uint8_t iv[32],
                          std::uint8_t block[32]) {
    // A single block takes the bulk path, so it uses the same active implementation as the bulk
    // calls.
    RijndaelEncryptBulk(key, iv, block, 1, 1);
}

void RijndaelDecryptBlock(const RijndaelKey& key, const std::uint8_t iv[32],
                          std::uint8_t block[32]) {
    RijndaelDecryptBulk(key, iv, block, 1, 1);
}
