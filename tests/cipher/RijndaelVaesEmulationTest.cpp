// The VAES kernel body on a portable emulation of the AVX-512 and VAES intrinsics it uses, so it
// is checked on any CPU: against the table rounds, and the emulated AES rounds against AES-NI.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cipher/Rijndael.h"
#include "cipher/RijndaelKernels.h"
#include "cipher/Sha256.h"
#include "cipher/Wipe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <wmmintrin.h>
// This macro is defined only on x86, where wmmintrin.h is included. Elsewhere the preprocessor
// reads the undefined name as 0, so the hardware comparison is compiled out.
#define QV_HAVE_AESNI_CHECK 1
#endif

namespace vaesemu {

// The intrinsics as Intel documents them, on 64 plain bytes; AES works on each 16-byte lane.
struct V512 {
    // The 64 bytes form four 16-byte AES lanes: lane n is bytes 16n to 16n + 15. One 32-byte
    // Rijndael block spans two lanes.
    std::uint8_t b[64];
};

V512 _mm512_setzero_si512() {
    return V512{};
}

// memcpy puts no alignment requirement on p, which matches the unaligned form of the intrinsic.
V512 _mm512_loadu_si512(const void* p) {
    V512 v;
    std::memcpy(v.b, p, 64);
    return v;
}

void _mm512_storeu_si512(void* p, V512 v) {
    std::memcpy(p, v.b, 64);
}

// Element i (8 bytes) is read or written only when mask bit i is set; others read as zero.
V512 _mm512_maskz_loadu_epi64(std::uint8_t mask, const void* p) {
    // v starts all zero, so the elements that are not selected read as zero. Only the selected
    // eight-byte pieces of p are read. For example, mask 0x0F loads bytes 0 to 31, one block, and
    // never reads past them.
    V512 v{};
    for (int i = 0; i < 8; ++i) {
        if ((mask >> i & 1) != 0) {
            std::memcpy(v.b + 8 * i, static_cast<const std::uint8_t*>(p) + 8 * i, 8);
        }
    }
    return v;
}

// Memory under a clear mask bit is left untouched. This is what must keep the guard bytes after
// the last block intact in the kernel test.
void _mm512_mask_storeu_epi64(void* p, std::uint8_t mask, V512 v) {
    for (int i = 0; i < 8; ++i) {
        if ((mask >> i & 1) != 0) {
            std::memcpy(static_cast<std::uint8_t*>(p) + 8 * i, v.b + 8 * i, 8);
        }
    }
}

V512 _mm512_xor_si512(V512 a, V512 b) {
    for (int i = 0; i < 64; ++i) {
        a.b[i] ^= b.b[i];
    }
    return a;
}

// VPERMB: byte i of the result is byte idx[i] mod 64 of a.
V512 _mm512_permutexvar_epi8(V512 idx, V512 a) {
    V512 r;
    for (int i = 0; i < 64; ++i) {
        r.b[i] = a.b[idx.b[i] & 63];
    }
    return r;
}

// Multiplication in GF(2^8) with the AES reduction 0x1b, by shift and add. Each step XORs the
// current a into r when the low bit of b is set, then doubles a and reduces it when bit 7 was set.
// The standard example Mul(0x57, 0x13) gives 0xfe.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    for (; b != 0; b >>= 1) {
        if ((b & 1) != 0) {
            r ^= a;
        }
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0));
    }
    return r;
}

// The table is built once, on the first call, by storing x at index Sbox()[x]. This inverts the
// S-box only because the S-box is a permutation of 0 to 255.
const std::uint8_t* InverseSbox() {
    static const std::vector<std::uint8_t> inverse = [] {
        std::vector<std::uint8_t> table(256);
        for (int x = 0; x < 256; ++x) {
            table[rijndael::Sbox()[x]] = static_cast<std::uint8_t>(x);
        }
        return table;
    }();
    return inverse.data();
}

// One AES round on a 16-byte lane (byte i is row i % 4, column i / 4), in the order of Intel's
// pseudocode: (Inv)ShiftRows, (Inv)SubBytes, (Inv)MixColumns unless last, then the round key.
void AesLane(std::uint8_t* state, const std::uint8_t* key, bool inverse, bool last) {
    // t holds the state after the row shift and the substitution, with the same layout: row r of
    // column c is at index r + 4 * c.
    std::uint8_t t[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Output column c, row r takes its byte from column (c + r) % 4 going forward and from
            // column (c - r) % 4 in the inverse. For r = 1 and c = 0, forward reads column 1 and
            // inverse reads column 3.
            int from = inverse ? (c + 4 - r) % 4 : (c + r) % 4;
            std::uint8_t x = state[r + 4 * from];
            t[r + 4 * c] = inverse ? InverseSbox()[x] : rijndael::Sbox()[x];
        }
    }
    // The last-round instructions skip the column mixing, so only the shift, the substitution and
    // the key remain.
    if (!last) {
        static const std::uint8_t kForward[4] = {2, 3, 1, 1}, kInverse[4] = {14, 11, 13, 9};
        const std::uint8_t* m = inverse ? kInverse : kForward;
        for (int c = 0; c < 4; ++c) {
            // The column is copied first, because t is overwritten row by row in the loop below.
            std::uint8_t a[4] = {t[4 * c], t[4 * c + 1], t[4 * c + 2], t[4 * c + 3]};
            for (int r = 0; r < 4; ++r) {
                // The coefficient for input row j of output row r is m[(4 + j - r) % 4]. So row 0
                // uses 2, 3, 1, 1 and row 1 uses 1, 2, 3, 1, which is the circulant matrix. The
                // inverse uses 14, 11, 13, 9 in the same way.
                t[4 * c + r] = static_cast<std::uint8_t>(
                    Mul(a[0], m[(4 - r) % 4]) ^ Mul(a[1], m[(5 - r) % 4]) ^
                    Mul(a[2], m[(6 - r) % 4]) ^ Mul(a[3], m[(7 - r) % 4]));
            }
        }
    }
    for (int i = 0; i < 16; ++i) {
        // The round key is XORed last, for the inverse rounds too, in the order of the processor's
        // aesdec.
        state[i] = t[i] ^ key[i];
    }
}

// Each lane is transformed on its own with the matching 16 bytes of key. a is taken by value, so
// the caller's state stays unchanged.
V512 AesLanes(V512 a, const V512& key, bool inverse, bool last) {
    for (int lane = 0; lane < 4; ++lane) {
        AesLane(a.b + 16 * lane, key.b + 16 * lane, inverse, last);
    }
    return a;
}

// The four wrappers map onto the inverse and last flags. The kernel included below is compiled
// inside this namespace, so its calls to these names resolve to the emulation and not to the
// hardware intrinsics.
V512 _mm512_aesenc_epi128(V512 a, V512 key) {
    return AesLanes(a, key, false, false);
}

V512 _mm512_aesenclast_epi128(V512 a, V512 key) {
    return AesLanes(a, key, false, true);
}

V512 _mm512_aesdec_epi128(V512 a, V512 key) {
    return AesLanes(a, key, true, false);
}

V512 _mm512_aesdeclast_epi128(V512 a, V512 key) {
    return AesLanes(a, key, true, true);
}

using rijndael::RoundKeys;
#define QV_VAES_TARGET
#include "cipher/RijndaelVaesKernel.inc"
#undef QV_VAES_TARGET

}  // namespace vaesemu

namespace {

#if QV_HAVE_AESNI_CHECK
// kind uses the same encoding as the test loop: 0 aesenc, 1 aesenclast, 2 aesdec, 3 aesdeclast.
// The target attribute lets this one function use AES-NI without building the whole file for it.
// The test calls it only after CpuHasAesNi.
__attribute__((target("aes"))) void HardwareAesRound(std::uint8_t* state, const std::uint8_t* key,
                                                     int kind) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    switch (kind) {
        case 0:
            s = _mm_aesenc_si128(s, k);
            break;
        case 1:
            s = _mm_aesenclast_si128(s, k);
            break;
        case 2:
            s = _mm_aesdec_si128(s, k);
            break;
        default:
            s = _mm_aesdeclast_si128(s, k);
            break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), s);
}
#endif

}  // namespace

TEST(RijndaelVaesEmulation, AesRoundsMatchTheProcessor) {
#if QV_HAVE_AESNI_CHECK
    // Without AES-NI there is no hardware to compare with, so the test is skipped rather than
    // failed.
    if (!rijndael::CpuHasAesNi()) {
        GTEST_SKIP() << "no AES-NI to compare with";
    }
    std::mt19937 random(7);
    const char* kNames[] = {"aesenc", "aesenclast", "aesdec", "aesdeclast"};
    for (int trial = 0; trial < 200; ++trial) {
        vaesemu::V512 state, key;
        for (int i = 0; i < 64; ++i) {
            state.b[i] = static_cast<std::uint8_t>(random());
            key.b[i] = static_cast<std::uint8_t>(random());
        }
        for (int kind = 0; kind < 4; ++kind) {
            // kind >= 2 selects the inverse round and odd kinds select the last round, matching
            // the switch in HardwareAesRound.
            vaesemu::V512 emulated = vaesemu::AesLanes(state, key, kind >= 2, kind % 2 == 1);
            for (int lane = 0; lane < 4; ++lane) {
                std::uint8_t hardware[16];
                std::memcpy(hardware, state.b + 16 * lane, 16);
                // One 128-bit hardware round per lane is compared against the same lane of the
                // 512-bit emulation.
                HardwareAesRound(hardware, key.b + 16 * lane, kind);
                ASSERT_EQ(0, std::memcmp(hardware, emulated.b + 16 * lane, 16))
                    << kNames[kind] << " trial " << trial << " lane " << lane;
            }
        }
    }
#else
    GTEST_SKIP() << "not an x86 processor";
#endif
}

TEST(RijndaelVaesEmulation, KernelMatchesTablesForEveryCountAndPasses) {
    std::mt19937 random(20261217);
    // Every buffer carries 64 extra random bytes after its blocks. Both runs must leave them
    // unchanged, because the whole vectors are compared.
    const std::size_t kGuard = 64;
    for (int trial = 0; trial < 2; ++trial) {
        RijndaelKey key;
        ASSERT_EQ(makeKey(&key, 1, SHA256Hex("vaes " + std::to_string(trial)).c_str()), 1);
        std::uint8_t iv[32];
        for (auto& b : iv) {
            b = static_cast<std::uint8_t>(random());
        }
        // The IV folded in as the bulk layer does it.
        std::uint8_t encryptKeys[15][32], decryptKeys[15][32];
        // There are 15 round keys of 32 bytes each: the first whitening key plus 14 rounds for a
        // 256-bit block and key.
        std::memcpy(encryptKeys, key.roundKeys, sizeof encryptKeys);
        std::memcpy(decryptKeys, key.inverseKeys, sizeof decryptKeys);
        // The bulk layer computes C = E(P ^ IV). XORing the IV into round key 0 folds that step
        // into the first key addition. On the decryption side the IV goes into entry 14, which
        // this test treats as the key that ends decryption, so decryption yields P.
        for (int i = 0; i < 32; ++i) {
            encryptKeys[0][i] ^= iv[i];
            decryptKeys[14][i] ^= iv[i];
        }
        // Around the group of 16 blocks and its two-block registers, odd and even tails.
        for (std::size_t count : {1u, 2u, 3u, 4u, 7u, 15u, 16u, 17u, 18u, 31u, 32u, 33u, 50u}) {
            for (int passes : {1, 3, 10}) {
                std::string label =
                    "count " + std::to_string(count) + " passes " + std::to_string(passes);
                std::vector<std::uint8_t> plain(32 * count + kGuard);
                for (auto& b : plain) {
                    b = static_cast<std::uint8_t>(random());
                }
                std::vector<std::uint8_t> expected = plain;
                // The table rounds on the same IV-folded keys give the expected bytes, including
                // the untouched guard.
                rijndael::EncryptTables(encryptKeys, expected.data(), count, passes);
                std::vector<std::uint8_t> data = plain;
                vaesemu::VaesRun<false>(encryptKeys, data.data(), count, passes);
                ASSERT_EQ(data, expected) << "encrypt " << label;  // the guard bytes included

                // The table decryption is checked to round-trip first, so a later mismatch points
                // at the kernel and not at the reference.
                rijndael::DecryptTables(decryptKeys, expected.data(), count, passes);
                ASSERT_EQ(expected, plain) << label;
                vaesemu::VaesRun<true>(decryptKeys, data.data(), count, passes);
                ASSERT_EQ(data, plain) << "decrypt " << label;
            }
        }
        // The key copies are wiped before they go out of scope.
        SecureWipe(encryptKeys, sizeof encryptKeys);
        SecureWipe(decryptKeys, sizeof decryptKeys);
    }
}
