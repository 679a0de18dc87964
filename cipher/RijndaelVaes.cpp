// Rijndael-256 rounds with VAES on 512-bit registers (AVX-512), two blocks per register; the
// kernel body is in RijndaelVaesKernel.inc.
#include <cstring>

#include "cipher/RijndaelKernels.h"
#include "cipher/Wipe.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

// Compiled for VAES and AVX-512 whatever the target flags, and only called when CpuHasVaes()
// says so. 32-bit Windows only keeps the stack 4-byte aligned: there the entry points realign it.
#if defined(__i386__)
#define QV_VAES_TARGET \
    __attribute__((target("vaes,avx512f,avx512bw,avx512vl,avx512vbmi"), force_align_arg_pointer))
#else
#define QV_VAES_TARGET __attribute__((target("vaes,avx512f,avx512bw,avx512vl,avx512vbmi")))
#endif

namespace rijndael {
namespace vaes {

using V512 = __m512i;
// GCC's _mm512_permutexvar_epi8 passes a deliberately undefined vector as its unused merge source.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "cipher/RijndaelVaesKernel.inc"
#pragma GCC diagnostic pop

}  // namespace vaes

namespace {

unsigned ReadXcr0() {
    unsigned low = 0, high = 0;
    // XGETBV by its bytes, so no target flag is needed for it.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

}  // namespace

bool CpuHasVaes() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    const unsigned kOsXsave = 1u << 27;
    if ((ecx & kOsXsave) == 0) {
        return false;
    }
    // The system saves the SSE, AVX, opmask and both upper ZMM states.
    const unsigned kStates = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7);
    if ((ReadXcr0() & kStates) != kStates) {
        return false;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    const unsigned kAvx512F = 1u << 16, kAvx512Bw = 1u << 30, kAvx512Vl = 1u << 31;  // EBX
    const unsigned kAvx512Vbmi = 1u << 1, kVaes = 1u << 9;                           // ECX
    return (ebx & kAvx512F) != 0 && (ebx & kAvx512Bw) != 0 && (ebx & kAvx512Vl) != 0 &&
           (ecx & kAvx512Vbmi) != 0 && (ecx & kVaes) != 0;
}

void EncryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    vaes::VaesRun<false>(keys, data, count, passes);
}

void DecryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    vaes::VaesRun<true>(keys, data, count, passes);
}

}  // namespace rijndael

#else  // not x86

namespace rijndael {

bool CpuHasVaes() {
    return false;
}

void EncryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    EncryptTables(keys, data, count, passes);
}

void DecryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    DecryptTables(keys, data, count, passes);
}

}  // namespace rijndael

#endif
