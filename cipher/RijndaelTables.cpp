// Portable Rijndael-256 rounds with 32-bit lookup tables. The state is eight little-endian
// column words (byte r of a word is row r); ShiftRows for Nb = 8 uses the offsets 1, 3, 4.
#include <cstring>

#include "cipher/RijndaelKernels.h"
#include "cipher/Wipe.h"

namespace rijndael {
namespace {

// Doubles x in GF(2^8), reducing by 0x1b when the top bit falls off: Xtime(0x80) is 0x00 ^ 0x1b =
// 0x1b, Xtime(0x57) is 0xae.
constexpr std::uint8_t Xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0));
}

// Shift-and-add multiplication: for each set bit of b, a is added at that power of two. For
// example, 0x57 times 0x13 (0x10 + 0x02 + 0x01) is 0x07 ^ 0xae ^ 0x57 = 0xfe.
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

// Built entirely at compile time by the constexpr constructor, so no table is filled at run time
// and no initialisation order matters.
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
            // Square-and-multiply over the bits of 254. Because x^255 = 1 for any nonzero x, x^254
            // is its inverse.
            for (int e = 254; e != 0; e >>= 1) {
                if ((e & 1) != 0) {
                    inverse = GfMul(inverse, base);
                }
                base = GfMul(base, base);
            }
            // Zero has no inverse and is mapped to 0 by definition.
            if (x == 0) {
                inverse = 0;
            }
            // The affine map XORs the byte with four rotations of itself and 0x63. For example, x
            // = 1 has inverse 1, giving 0x01 ^ 0x02 ^ 0x04 ^ 0x08 ^ 0x10 ^ 0x63 = 0x7c.
            std::uint8_t s =
                static_cast<std::uint8_t>(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^
                                          Rotl8(inverse, 3) ^ Rotl8(inverse, 4) ^ 0x63);
            sbox[x] = s;
            // The S-box is a permutation, so each inverseSbox entry is written exactly once.
            inverseSbox[s] = static_cast<std::uint8_t>(x);
        }
        for (int x = 0; x < 256; ++x) {
            std::uint8_t s = sbox[x];
            // te[0] holds the S-box output times the MixColumns column (2, 1, 1, 3), with row r in
            // byte r to match the little-endian column words.
            std::uint32_t e = std::uint32_t(GfMul(s, 2)) | std::uint32_t(s) << 8 |
                              std::uint32_t(s) << 16 | std::uint32_t(GfMul(s, 3)) << 24;
            std::uint8_t i = inverseSbox[x];
            // td[0] holds the inverse S-box output times the InvMixColumns column (14, 9, 13, 11).
            std::uint32_t d = std::uint32_t(GfMul(i, 14)) | std::uint32_t(GfMul(i, 9)) << 8 |
                              std::uint32_t(GfMul(i, 13)) << 16 | std::uint32_t(GfMul(i, 11)) << 24;
            for (int k = 0; k < 4; ++k) {
                // te[k] and td[k] serve an input byte in row k, so the column is rotated by k
                // bytes. The k == 0 case avoids Rotl32 by 0, which would shift by 32.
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

// All 15 round keys as eight column words each, read once per call and wiped when the object
// leaves scope.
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

// The state as eight column words in locals, so that the compiler keeps them in registers.
struct CState {
    std::uint32_t c0, c1, c2, c3, c4, c5, c6, c7;
};

using Table = std::uint32_t[4][256];

// One output column of a middle round: the four table lookups of its rows, then the round key.
inline std::uint32_t Column(const Table& t, std::uint32_t row0, std::uint32_t row1,
                            std::uint32_t row2, std::uint32_t row3, std::uint32_t key) {
    // Each lookup takes the row-k byte of a different source column, so SubBytes, ShiftRows and
    // MixColumns happen in four loads and four XORs.
    return t[0][row0 & 0xff] ^ t[1][(row1 >> 8) & 0xff] ^ t[2][(row2 >> 16) & 0xff] ^
           t[3][row3 >> 24] ^ key;
}

// One output column of the last round: S-box bytes only.
inline std::uint32_t LastColumn(const std::uint8_t* box, std::uint32_t row0, std::uint32_t row1,
                                std::uint32_t row2, std::uint32_t row3, std::uint32_t key) {
    // The last round has no MixColumns, so the substituted bytes are placed straight into their
    // rows.
    return (std::uint32_t(box[row0 & 0xff]) | std::uint32_t(box[(row1 >> 8) & 0xff]) << 8 |
            std::uint32_t(box[(row2 >> 16) & 0xff]) << 16 | std::uint32_t(box[row3 >> 24]) << 24) ^
           key;
}

// Encryption reads row r of column j from column j + 1, j + 3, j + 4 (rows 1, 2, 3).
template <typename Step>
inline CState ShiftLeft(const CState& s, const std::uint32_t* k, Step step) {
    // For example, output column 5 takes row 0 from c5, row 1 from c6, row 2 from c0 (5 + 3 wraps
    // to 0) and row 3 from c1 (5 + 4 wraps to 1).
    return CState{step(s.c0, s.c1, s.c3, s.c4, k[0]), step(s.c1, s.c2, s.c4, s.c5, k[1]),
                  step(s.c2, s.c3, s.c5, s.c6, k[2]), step(s.c3, s.c4, s.c6, s.c7, k[3]),
                  step(s.c4, s.c5, s.c7, s.c0, k[4]), step(s.c5, s.c6, s.c0, s.c1, k[5]),
                  step(s.c6, s.c7, s.c1, s.c2, k[6]), step(s.c7, s.c0, s.c2, s.c3, k[7])};
}

// Decryption reads them from column j - 1, j - 3, j - 4.
template <typename Step>
inline CState ShiftRight(const CState& s, const std::uint32_t* k, Step step) {
    // For example, output column 2 takes rows 0 to 3 from c2, c1, c7 (2 - 3 wraps to 7) and c6.
    return CState{step(s.c0, s.c7, s.c5, s.c4, k[0]), step(s.c1, s.c0, s.c6, s.c5, k[1]),
                  step(s.c2, s.c1, s.c7, s.c6, k[2]), step(s.c3, s.c2, s.c0, s.c7, k[3]),
                  step(s.c4, s.c3, s.c1, s.c0, k[4]), step(s.c5, s.c4, s.c2, s.c1, k[5]),
                  step(s.c6, s.c5, s.c3, s.c2, k[6]), step(s.c7, s.c6, s.c4, s.c3, k[7])};
}

inline CState AddKey(const CState& s, const std::uint32_t* k) {
    return CState{s.c0 ^ k[0], s.c1 ^ k[1], s.c2 ^ k[2], s.c3 ^ k[3],
                  s.c4 ^ k[4], s.c5 ^ k[5], s.c6 ^ k[6], s.c7 ^ k[7]};
}

// One key addition, 13 full rounds and one last round use all 15 keys in order, giving the 14
// rounds of Rijndael with a 256-bit key.
inline CState EncryptState(const CWordKeys& k, CState s) {
    auto middle = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t key) { return Column(kTables.te, a, b, c, d, key); };
    auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t key) { return LastColumn(kTables.sbox, a, b, c, d, key); };
    s = AddKey(s, k.w[0]);
    for (int r = 1; r < 14; ++r) {
        s = ShiftLeft(s, k.w[r], middle);
    }
    return ShiftLeft(s, k.w[14], last);
}

// This has the same shape as encryption. Keys are used from w[0] upward, and the td tables mix
// before the key is added, so the caller's keys must follow the equivalent inverse cipher's order
// and form.
inline CState DecryptState(const CWordKeys& k, CState s) {
    auto middle = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t key) { return Column(kTables.td, a, b, c, d, key); };
    auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t key) { return LastColumn(kTables.inverseSbox, a, b, c, d, key); };
    s = AddKey(s, k.w[0]);
    for (int r = 1; r < 14; ++r) {
        s = ShiftRight(s, k.w[r], middle);
    }
    return ShiftRight(s, k.w[14], last);
}

inline CState LoadState(const std::uint8_t* block) {
    return CState{LoadWord(block),      LoadWord(block + 4),  LoadWord(block + 8),
                  LoadWord(block + 12), LoadWord(block + 16), LoadWord(block + 20),
                  LoadWord(block + 24), LoadWord(block + 28)};
}

inline void StoreState(std::uint8_t* block, const CState& s) {
    StoreWord(block, s.c0);
    StoreWord(block + 4, s.c1);
    StoreWord(block + 8, s.c2);
    StoreWord(block + 12, s.c3);
    StoreWord(block + 16, s.c4);
    StoreWord(block + 20, s.c5);
    StoreWord(block + 24, s.c6);
    StoreWord(block + 28, s.c7);
}

// Each 32-byte block is loaded once, run through all passes while in registers, and stored once. A
// count of 0 touches nothing, and passes of 0 or less store the block unchanged.
template <CState (*Transform)(const CWordKeys&, CState)>
void RunBlocks(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    CWordKeys words(keys);
    for (std::size_t b = 0; b < count; ++b) {
        std::uint8_t* block = data + 32 * b;
        CState s = LoadState(block);
        for (int p = 0; p < passes; ++p) {
            s = Transform(words, s);
        }
        StoreState(block, s);
    }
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

// Writes column j of out as word j, in the same little-endian order, so the result can be used as
// a round key directly.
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
