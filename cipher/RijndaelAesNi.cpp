// Rijndael-256 rounds with AES-NI: each round is one AES round on each 16-byte half of the state,
// after a byte shuffle and a word blend that turn AES's ShiftRows into Rijndael-256's.
#include <cstring>

#include "cipher/RijndaelKernels.h"
#include "cipher/Wipe.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

// The kernels are compiled for AES-NI whatever the target flags, and only called when
// CpuHasAesNi() says so. 32-bit Windows only keeps the stack 4-byte aligned, so there the
// entry points realign it for their 16-byte spills.
#if defined(__i386__)
#define QV_AESNI_TARGET __attribute__((target("aes,sse4.1,ssse3"), force_align_arg_pointer))
#else
#define QV_AESNI_TARGET __attribute__((target("aes,sse4.1,ssse3")))
#endif

namespace rijndael {
namespace {

// The kernels keep the state in a layout of their own, in which the bytes every Rijndael-256
// ShiftRows moves between the halves form whole 32-bit words once each half is shuffled: then a
// PSHUFB and a BLENDPS per half do the job (PBLENDW and PBLENDVB would compete with PSHUFB for
// one execution port, or take two micro-ops). Half A holds the even columns, half B the odd ones,
// in the slot order below, and every column is rotated: slot row q holds state row
// (q + Rotation(slot)) % 4, with rotations that differ between encryption and decryption.
// MixColumns is a circulant matrix, so it commutes with the rotation and the AES rounds stay
// correct; the round keys are put into the same layout.
constexpr int kSlotColumn[2][4] = {{0, 4, 2, 6}, {5, 1, 7, 3}};
constexpr int kShift[4] = {0, 1, 3, 4};
// After the shuffle, words 1 and 2 of each half come from the other half.
constexpr int kRoundBlend = 0x6;
// Into and out of the layout, words 1 and 3 change halves.
constexpr int kConversionBlend = 0xA;

struct CShuffles {
    std::uint8_t half[2][16] = {};
    bool valid = true;
};

constexpr int Rotation(bool inverse, int slot) {
    return inverse ? 3 - slot : slot;
}

constexpr int HalfOf(int column) {
    return column % 2;
}

constexpr int SlotOf(int column) {
    for (int slot = 0; slot < 4; ++slot) {
        if (kSlotColumn[HalfOf(column)][slot] == column) {
            return slot;
        }
    }
    return -1;
}

// The PSHUFB masks that come before the blend in every round: after them and the blend, AES's
// ShiftRows of each half (InvShiftRows for decryption) leaves the state shifted as Rijndael-256
// shifts it, in the layout above.
constexpr CShuffles RoundShuffles(bool inverse) {
    CShuffles s;
    bool used[2][16] = {};
    for (int half = 0; half < 2; ++half) {
        for (int word = 0; word < 4; ++word) {
            // The blend takes this word of the AES input from the other half's shuffle.
            int source = (kRoundBlend >> word & 1) != 0 ? 1 - half : half;
            for (int q = 0; q < 4; ++q) {
                // AES moves it to this slot; the slot's column wants this row of that column.
                int slot = inverse ? (word + q) % 4 : (word + 4 - q) % 4;
                int column = kSlotColumn[half][slot];
                int row = (q + Rotation(inverse, slot)) % 4;
                int from = inverse ? (column + 8 - kShift[row]) % 8 : (column + kShift[row]) % 8;
                int fromSlot = SlotOf(from);
                int fromByte = 4 * fromSlot + (row + 4 - Rotation(inverse, fromSlot)) % 4;
                s.valid = s.valid && HalfOf(from) == source && !used[source][fromByte];
                used[source][fromByte] = true;
                s.half[source][4 * word + q] = static_cast<std::uint8_t>(fromByte);
            }
        }
    }
    return s;
}

// Into the layout: shuffle A to [c0 c1 c2 c3] and B to [c5 c4 c7 c6], each column rotated for
// its slot, then blend words 1 and 3 across. Out of it: the blend, then the inverse shuffles.
constexpr CShuffles ConversionShuffles(bool inverse, bool intoLayout) {
    CShuffles s;
    for (int half = 0; half < 2; ++half) {
        for (int slot = 0; slot < 4; ++slot) {
            // The blend leaves the even words of shuffled A in half A and moves its odd words to
            // half B, and the other way round for shuffled B; either way, the columns a
            // shuffled half holds must come from its own half of the block.
            int column = kSlotColumn[(half + slot) % 2][slot];
            s.valid = s.valid && column / 4 == half;
            for (int q = 0; q < 4; ++q) {
                int row = (q + Rotation(inverse, slot)) % 4;
                int standard = 4 * (column % 4) + row;
                int kernel = 4 * slot + q;
                if (intoLayout) {
                    s.half[half][kernel] = static_cast<std::uint8_t>(standard);
                } else {
                    s.half[half][standard] = static_cast<std::uint8_t>(kernel);
                }
            }
        }
    }
    return s;
}

constexpr CShuffles kEncryptShuffles = RoundShuffles(false);
constexpr CShuffles kDecryptShuffles = RoundShuffles(true);
constexpr CShuffles kIntoLayout[2] = {ConversionShuffles(false, true),
                                      ConversionShuffles(true, true)};
constexpr CShuffles kOutOfLayout[2] = {ConversionShuffles(false, false),
                                       ConversionShuffles(true, false)};
static_assert(kEncryptShuffles.valid && kDecryptShuffles.valid,
              "every byte must reach the half its next column is in, each byte once");
static_assert(kIntoLayout[0].valid && kIntoLayout[1].valid,
              "each shuffled half must take its columns from one half");

// The same conversion for a round key, done once per call with plain bytes.
void KeyIntoLayout(bool inverse, const std::uint8_t key[32], std::uint8_t out[32]) {
    for (int half = 0; half < 2; ++half) {
        for (int slot = 0; slot < 4; ++slot) {
            for (int q = 0; q < 4; ++q) {
                out[16 * half + 4 * slot + q] =
                    key[4 * kSlotColumn[half][slot] + (q + Rotation(inverse, slot)) % 4];
            }
        }
    }
}

// Round keys in the kernel layout, wiped when done.
struct CLayoutKeys {
    alignas(16) std::uint8_t bytes[15][32];
    CLayoutKeys(bool inverse, const RoundKeys& keys) {
        for (int r = 0; r < 15; ++r) {
            KeyIntoLayout(inverse, keys[r], bytes[r]);
        }
    }
    ~CLayoutKeys() { SecureWipe(bytes, sizeof bytes); }
};

QV_AESNI_TARGET inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

QV_AESNI_TARGET inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// BLENDPS of integer data: it runs on more ports than the integer blends.
template <int Words>
QV_AESNI_TARGET inline __m128i Blend(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_blend_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), Words));
}

// N blocks at once, all passes: enough independent AES rounds in flight to hide their latency.
template <int N, bool Inverse>
QV_AESNI_TARGET inline void RunGroup(const CLayoutKeys& keys, std::uint8_t* data, int passes) {
    __m128i a[N], b[N];
    {
        const __m128i intoA = Load(kIntoLayout[Inverse].half[0]);
        const __m128i intoB = Load(kIntoLayout[Inverse].half[1]);
        for (int i = 0; i < N; ++i) {
            __m128i x = _mm_shuffle_epi8(Load(data + 32 * i), intoA);
            __m128i y = _mm_shuffle_epi8(Load(data + 32 * i + 16), intoB);
            a[i] = Blend<kConversionBlend>(x, y);
            b[i] = Blend<kConversionBlend>(y, x);
        }
    }
    const CShuffles& round = Inverse ? kDecryptShuffles : kEncryptShuffles;
    const __m128i shuffleA = Load(round.half[0]);
    const __m128i shuffleB = Load(round.half[1]);
    const __m128i* k = reinterpret_cast<const __m128i*>(keys.bytes);
    for (int p = 0; p < passes; ++p) {
        for (int i = 0; i < N; ++i) {
            a[i] = _mm_xor_si128(a[i], _mm_load_si128(k));
            b[i] = _mm_xor_si128(b[i], _mm_load_si128(k + 1));
        }
        for (int r = 1; r < 14; ++r) {
            const __m128i keyA = _mm_load_si128(k + 2 * r);
            const __m128i keyB = _mm_load_si128(k + 2 * r + 1);
            for (int i = 0; i < N; ++i) {
                __m128i x = _mm_shuffle_epi8(a[i], shuffleA);
                __m128i y = _mm_shuffle_epi8(b[i], shuffleB);
                a[i] = Blend<kRoundBlend>(x, y);
                b[i] = Blend<kRoundBlend>(y, x);
                a[i] = Inverse ? _mm_aesdec_si128(a[i], keyA) : _mm_aesenc_si128(a[i], keyA);
                b[i] = Inverse ? _mm_aesdec_si128(b[i], keyB) : _mm_aesenc_si128(b[i], keyB);
            }
        }
        const __m128i keyA = _mm_load_si128(k + 28);
        const __m128i keyB = _mm_load_si128(k + 29);
        for (int i = 0; i < N; ++i) {
            __m128i x = _mm_shuffle_epi8(a[i], shuffleA);
            __m128i y = _mm_shuffle_epi8(b[i], shuffleB);
            a[i] = Blend<kRoundBlend>(x, y);
            b[i] = Blend<kRoundBlend>(y, x);
            a[i] = Inverse ? _mm_aesdeclast_si128(a[i], keyA) : _mm_aesenclast_si128(a[i], keyA);
            b[i] = Inverse ? _mm_aesdeclast_si128(b[i], keyB) : _mm_aesenclast_si128(b[i], keyB);
        }
    }
    const __m128i outA = Load(kOutOfLayout[Inverse].half[0]);
    const __m128i outB = Load(kOutOfLayout[Inverse].half[1]);
    for (int i = 0; i < N; ++i) {
        __m128i x = Blend<kConversionBlend>(a[i], b[i]);
        __m128i y = Blend<kConversionBlend>(b[i], a[i]);
        Store(data + 32 * i, _mm_shuffle_epi8(x, outA));
        Store(data + 32 * i + 16, _mm_shuffle_epi8(y, outB));
    }
}

// Blocks in flight. A round step of one block (shuffle, blend, AESENC) takes about 8 cycles of
// latency, and one AESENC issues per cycle: five blocks keep the unit busy without running out
// of the 16 xmm registers.
constexpr int kGroup = 5;

template <bool Inverse>
QV_AESNI_TARGET void RunBlocks(const RoundKeys& roundKeys, std::uint8_t* data, std::size_t count,
                               int passes) {
    CLayoutKeys keys(Inverse, roundKeys);
    for (; count >= kGroup; count -= kGroup, data += 32 * kGroup) {
        RunGroup<kGroup, Inverse>(keys, data, passes);
    }
    switch (count) {
        case 4:
            RunGroup<4, Inverse>(keys, data, passes);
            break;
        case 3:
            RunGroup<3, Inverse>(keys, data, passes);
            break;
        case 2:
            RunGroup<2, Inverse>(keys, data, passes);
            break;
        case 1:
            RunGroup<1, Inverse>(keys, data, passes);
            break;
        default:
            break;
    }
}

}  // namespace

bool CpuHasAesNi() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    const unsigned kSse2 = 1u << 26;  // EDX
    const unsigned kSsse3 = 1u << 9, kSse41 = 1u << 19, kAes = 1u << 25;
    return (edx & kSse2) != 0 && (ecx & kSsse3) != 0 && (ecx & kSse41) != 0 && (ecx & kAes) != 0;
}

void EncryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    RunBlocks<false>(keys, data, count, passes);
}

void DecryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    RunBlocks<true>(keys, data, count, passes);
}

}  // namespace rijndael

#else  // not x86

namespace rijndael {

bool CpuHasAesNi() {
    return false;
}

void EncryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    EncryptTables(keys, data, count, passes);
}

void DecryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    DecryptTables(keys, data, count, passes);
}

}  // namespace rijndael

#endif
