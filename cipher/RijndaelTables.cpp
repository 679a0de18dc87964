// Portable Rijndael-256 rounds with 32-bit lookup tables. The state is eight little-endian
// column words (byte r of a word is row r); ShiftRows for Nb = 8 uses the offsets 1, 3, 4.
#include <cstring>

#include "cipher/RijndaelKernels.h"
#include "cipher/Wipe.h"

namespace rijndael {
namespace {

constexpr std::uint8_t Xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0));
}

constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b != 0) {
        if ((b & 1) != 0) {
            r ^= a;
        }
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr std::uint8_t Rotl8(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::uint32_t Rotl32(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

struct CTables {
    std::uint8_t sbox[256] = {};
    std::uint8_t inverseSbox[256] = {};
    std::uint32_t te[4][256] = {};
    std::uint32_t td[4][256] = {};

    constexpr CTables() {
        for (int x = 0; x < 256; ++x) {
            // Multiplicative inverse as x^254, then the affine map.
            std::uint8_t inverse = 1;
            std::uint8_t base = static_cast<std::uint8_t>(x);
            for (int e = 254; e != 0; e >>= 1) {
                if ((e & 1) != 0) {
                    inverse = GfMul(inverse, base);
                }
                base = GfMul(base, base);
            }
            if (x == 0) {
                inverse = 0;
            }
            std::uint8_t s =
                static_cast<std::uint8_t>(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^
                                          Rotl8(inverse, 3) ^ Rotl8(inverse, 4) ^ 0x63);
            sbox[x] = s;
            inverseSbox[s] = static_cast<std::uint8_t>(x);
        }
        for (int x = 0; x < 256; ++x) {
            std::uint8_t s = sbox[x];
            std::uint32_t e = std::uint32_t(GfMul(s, 2)) | std::uint32_t(s) << 8 |
                              std::uint32_t(s) << 16 | std::uint32_t(GfMul(s, 3)) << 24;
            std::uint8_t i = inverseSbox[x];
            std::uint32_t d = std::uint32_t(GfMul(i, 14)) | std::uint32_t(GfMul(i, 9)) << 8 |
                              std::uint32_t(GfMul(i, 13)) << 16 | std::uint32_t(GfMul(i, 11)) << 24;
            for (int k = 0; k < 4; ++k) {
                te[k][x] = k == 0 ? e : Rotl32(e, 8 * k);
                td[k][x] = k == 0 ? d : Rotl32(d, 8 * k);
            }
        }
    }
};

constexpr CTables kTables{};

inline std::uint32_t LoadWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void StoreWord(std::uint8_t* p, std::uint32_t w) {
    p[0] = std::uint8_t(w);
    p[1] = std::uint8_t(w >> 8);
    p[2] = std::uint8_t(w >> 16);
    p[3] = std::uint8_t(w >> 24);
}

struct CWordKeys {
    std::uint32_t w[15][8];
    explicit CWordKeys(const RoundKeys& keys) {
        for (int r = 0; r < 15; ++r) {
            for (int j = 0; j < 8; ++j) {
                w[r][j] = LoadWord(keys[r] + 4 * j);
            }
        }
    }
    ~CWordKeys() { SecureWipe(w, sizeof w); }
};

inline void EncryptState(const CWordKeys& k, std::uint32_t s[8]) {
    const auto& te = kTables.te;
    std::uint32_t t[8];
    for (int j = 0; j < 8; ++j) {
        s[j] ^= k.w[0][j];
    }
    for (int r = 1; r < 14; ++r) {
        for (int j = 0; j < 8; ++j) {
            t[j] = te[0][s[j] & 0xff] ^ te[1][(s[(j + 1) & 7] >> 8) & 0xff] ^
                   te[2][(s[(j + 3) & 7] >> 16) & 0xff] ^ te[3][s[(j + 4) & 7] >> 24] ^ k.w[r][j];
        }
        std::memcpy(s, t, sizeof t);
    }
    const auto& sb = kTables.sbox;
    for (int j = 0; j < 8; ++j) {
        t[j] =
            (std::uint32_t(sb[s[j] & 0xff]) | std::uint32_t(sb[(s[(j + 1) & 7] >> 8) & 0xff]) << 8 |
             std::uint32_t(sb[(s[(j + 3) & 7] >> 16) & 0xff]) << 16 |
             std::uint32_t(sb[s[(j + 4) & 7] >> 24]) << 24) ^
            k.w[14][j];
    }
    std::memcpy(s, t, sizeof t);
}

inline void DecryptState(const CWordKeys& k, std::uint32_t s[8]) {
    const auto& td = kTables.td;
    std::uint32_t t[8];
    for (int j = 0; j < 8; ++j) {
        s[j] ^= k.w[0][j];
    }
    for (int r = 1; r < 14; ++r) {
        for (int j = 0; j < 8; ++j) {
            t[j] = td[0][s[j] & 0xff] ^ td[1][(s[(j + 7) & 7] >> 8) & 0xff] ^
                   td[2][(s[(j + 5) & 7] >> 16) & 0xff] ^ td[3][s[(j + 4) & 7] >> 24] ^ k.w[r][j];
        }
        std::memcpy(s, t, sizeof t);
    }
    const auto& ib = kTables.inverseSbox;
    for (int j = 0; j < 8; ++j) {
        t[j] =
            (std::uint32_t(ib[s[j] & 0xff]) | std::uint32_t(ib[(s[(j + 7) & 7] >> 8) & 0xff]) << 8 |
             std::uint32_t(ib[(s[(j + 5) & 7] >> 16) & 0xff]) << 16 |
             std::uint32_t(ib[s[(j + 4) & 7] >> 24]) << 24) ^
            k.w[14][j];
    }
    std::memcpy(s, t, sizeof t);
}

template <void (*Transform)(const CWordKeys&, std::uint32_t*)>
void RunBlocks(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    CWordKeys words(keys);
    std::uint32_t s[8];
    for (std::size_t b = 0; b < count; ++b) {
        std::uint8_t* block = data + 32 * b;
        for (int j = 0; j < 8; ++j) {
            s[j] = LoadWord(block + 4 * j);
        }
        for (int p = 0; p < passes; ++p) {
            Transform(words, s);
        }
        for (int j = 0; j < 8; ++j) {
            StoreWord(block + 4 * j, s[j]);
        }
    }
    SecureWipe(s, sizeof s);
}

}  // namespace

const std::uint8_t* Sbox() {
    return kTables.sbox;
}

void EncryptTables(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    RunBlocks<EncryptState>(keys, data, count, passes);
}

void DecryptTables(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    RunBlocks<DecryptState>(keys, data, count, passes);
}

void InverseMixColumns(const std::uint8_t in[32], std::uint8_t out[32]) {
    const auto& td = kTables.td;
    const auto& sb = kTables.sbox;
    for (int j = 0; j < 8; ++j) {
        const std::uint8_t* c = in + 4 * j;
        // td[k][sbox[x]] is InvMixColumns applied to x alone in row k.
        StoreWord(out + 4 * j,
                  td[0][sb[c[0]]] ^ td[1][sb[c[1]]] ^ td[2][sb[c[2]]] ^ td[3][sb[c[3]]]);
    }
}

}  // namespace rijndael
