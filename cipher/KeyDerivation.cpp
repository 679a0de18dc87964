// URAND, salts, the shuffle, and the fixed-range srand/rand.
#include "cipher/KeyDerivation.h"

#include <chrono>
#include <cmath>
#include <random>

#include "cipher/Sha256.h"
#include "cipher/Wipe.h"

namespace {

// Seed taken when the generator is drawn from before anything seeded it. It decides the first
// random salts after start-up; a fixed value would repeat those salts in every run, so each
// process draws its own.
std::int32_t DrawDefaultSeed() {
    std::uint32_t value = 0;
    try {
        value = std::random_device()();
    } catch (...) {
        value = static_cast<std::uint32_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
    // Masked to 31 bits and kept nonzero so the seed is positive: a draw of 0x80000000 masks to 0
    // and becomes 1.
    value &= 0x7fffffff;
    return value == 0 ? 1 : static_cast<std::int32_t>(value);
}

// iy of -1 marks a generator that was never seeded; m2 of 0 marks constants not yet computed.
struct CUrandState {
    std::int32_t iy = -1;
    std::int32_t m2 = 0;
    std::int32_t ia = 0;
    std::int32_t ic = 0;
    std::int32_t mic = 0;
    double s = 0.0;
};

// One state shared by every caller. Shuffle reseeds it, so salts drawn after a shuffle continue
// that shuffle's sequence.
CUrandState urand;

// Two's-complement wrapping arithmetic on 32-bit values, as the published algorithm assumes.
inline std::int32_t Wrap(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Starts at 1, so StdRandNext without StdRandSeed gives the same sequence as a seed of 1.
std::uint32_t stdRandState = 1;

}  // namespace

void UrandSeed(std::int32_t seed) {
    // Seeds of zero or below become 1.
    urand.iy = seed > 0 ? seed : 1;
    // The constants are computed only on the first seeding; later seeds only reset iy.
    if (urand.m2 != 0) {
        return;
    }
    std::int32_t m = 1;
    // m doubles through 1, 2, ... 2^30. Doubling 2^30 wraps to a negative value, m >= d stops the
    // loop, and m2 ends as 2^30.
    for (;;) {
        urand.m2 = m;
        std::int32_t d = WrapAdd(m, m);
        if (m >= d) {
            break;
        }
        m = d;
    }
    const double pi = 3.14159265358979323846;
    double h = urand.m2;
    urand.ia = 8 * static_cast<std::int32_t>(std::trunc(h * pi / 32.0)) + 5;
    urand.ic = 2 * static_cast<std::int32_t>(std::trunc(h * (0.5 - std::sqrt(3.0) / 6.0))) + 1;
    urand.mic = WrapAdd(WrapSub(urand.m2, urand.ic), urand.m2);
    // iy stays in [0, 2*m2), so multiplying by 0.5/m2 gives a value in [0, 1).
    urand.s = 0.5 / h;
}

double UrandNext() {
    if (urand.iy == -1) {
        // The first draw without seeding uses the per-process default seed, so unseeded salts
        // differ between runs.
        UrandSeed(UrandDefaultSeed());
    }
    const std::int32_t twoM2 = WrapAdd(urand.m2, urand.m2);
    urand.iy = WrapMul(urand.iy, urand.ia);
    // These wrapping corrections bring iy back into [0, 2*m2) after the multiply and the add.
    if (urand.iy > urand.mic) {
        urand.iy = WrapSub(urand.iy, twoM2);
    }
    urand.iy = WrapAdd(urand.iy, urand.ic);
    if (urand.iy / 2 > urand.m2) {
        urand.iy = WrapSub(urand.iy, twoM2);
    }
    if (urand.iy < 0) {
        urand.iy = WrapAdd(urand.iy, twoM2);
    }
    return urand.iy * urand.s;
}

std::int32_t UrandBelow(std::int32_t n) {
    // For example, UrandNext 0.5 gives trunc(16383.5) = 16383, and 16383 mod 10 = 3. n must be
    // nonzero, and results for positive n lie in 0 ... n-1.
    std::int32_t r = static_cast<std::int32_t>(UrandNext() * 32767.0) % n;
    return r < 0 ? r + n : r;
}

std::string MakeRandomSalt() {
    std::string salt;
    for (int i = 0; i < 2; ++i) {
        salt += static_cast<char>('0' + UrandBelow(10));
        salt += static_cast<char>('A' + UrandBelow(26));
        salt += static_cast<char>('a' + UrandBelow(26));
    }
    return salt;
}

std::string Shuffle(const std::string& first, const std::string& second, std::int32_t seed) {
    UrandSeed(seed);
    // When the lengths differ, first is paired with itself: "ab" with "xyz" gives the pool "aabb",
    // not a mix with the second text.
    const std::string& other = second.size() == first.size() ? second : first;
    std::string pool;
    pool.reserve(2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        pool += first[i];
        pool += other[i];
    }
    std::string result;
    result.reserve(pool.size());
    // Characters are drawn without replacement, so the result is a permutation of the pool, and
    // the same for the same seed.
    while (!pool.empty()) {
        std::int32_t p = UrandBelow(static_cast<std::int32_t>(pool.size()));
        result += pool[static_cast<std::size_t>(p)];
        pool.erase(static_cast<std::size_t>(p), 1);
    }
    SecureWipe(pool);
    return result;
}

std::string DeriveHex(const std::string& first, const std::string& second, std::int32_t seed) {
    std::string shuffled = Shuffle(first, second, seed);
    // The shuffled text is wiped when the function returns, after the digest is taken.
    CWipeOnExit wipe(shuffled);
    return SHA256Hex(shuffled);
}

std::int32_t UrandDefaultSeed() {
    // Initialised once, so every unseeded first draw in a process shares this seed.
    static const std::int32_t seed = DrawDefaultSeed();
    return seed;
}

void UrandResetForTesting() {
    urand = CUrandState();
}

std::int32_t UrandCurrentForTesting() {
    return urand.iy;
}

void StdRandSeed(std::uint32_t seed) {
    stdRandState = seed;
}

std::int32_t StdRandNext() {
    // Unsigned arithmetic wraps modulo 2^32; bits 16 to 30 give values from 0 to 32767.
    stdRandState = stdRandState * 214013u + 2531011u;
    return static_cast<std::int32_t>((stdRandState >> 16) & 0x7fff);
}

std::uint32_t TickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits wraps every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
