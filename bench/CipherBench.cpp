// Throughput of the Rijndael-256 bulk layer for every implementation this CPU has: one thread,
// a 64 MiB buffer, 1 and 10 passes, encryption and decryption. Bytes per second count the buffer
// once whatever the passes, against the thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/Rijndael.h"

namespace {

// 64 MiB is 2,097,152 blocks of 32 bytes, so the bulk calls below always receive whole blocks and
// no tail.
constexpr std::size_t kBufferBytes = std::size_t{64} << 20;

// Built on the first call, as a function-local static, and shared by every benchmark.
// Shift-and-xor steps from a fixed start value make the bytes identical in every run.
std::vector<std::uint8_t>& Buffer() {
    static std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> bytes(kBufferBytes);
        std::uint32_t x = 2463534242u;
        for (auto& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<std::uint8_t>(x);
        }
        return bytes;
    }();
    return buffer;
}

void RunBulk(benchmark::State& state, RijndaelImpl impl, bool decrypt, int passes) {
    // Selecting sets the process-wide choice, so it also governs every later bulk call until the
    // next selection.
    if (!SelectRijndaelImpl(impl)) {
        state.SkipWithError("not available on this CPU");
        return;
    }
    static const char kKey[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F00112233445566778899AABBCCDDEEFF";
    RijndaelKey key;
    // makeKey fills both the encryption and the inverse round keys, so here the direction only
    // sets the key's direction field.
    makeKey(&key, decrypt ? 1 : 0, kKey);
    std::uint8_t iv[32];
    for (int i = 0; i < 32; ++i) {
        iv[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 29));
    }
    std::vector<std::uint8_t>& buffer = Buffer();
    // The buffer is transformed in place, so each iteration works on the previous iteration's
    // output and not on the original bytes.
    for (auto _ : state) {
        if (decrypt) {
            RijndaelDecryptBulk(key, iv, buffer.data(), buffer.size() / 32, passes);
        } else {
            RijndaelEncryptBulk(key, iv, buffer.data(), buffer.size() / 32, passes);
        }
        // Without these the compiler could treat the in-place writes as dead stores and drop the
        // work being timed.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Only implementations this CPU supports are registered, so the skip in RunBulk is a second
    // guard.
    for (RijndaelImpl impl : {RijndaelImpl::Vaes, RijndaelImpl::AesNi, RijndaelImpl::Tables}) {
        if (!RijndaelImplAvailable(impl)) {
            continue;
        }
        for (bool decrypt : {false, true}) {
            for (int passes : {1, 10}) {
                std::string name = std::string("Rijndael256/") + RijndaelImplName(impl) +
                                   (decrypt ? "/decrypt" : "/encrypt") +
                                   "/passes:" + std::to_string(passes);
                // Captures by value because impl, decrypt and passes are loop variables that are
                // gone by the time the benchmarks run.
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    RunBulk(state, impl, decrypt, passes);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
    // Runs after registration so that command-line filters match the names registered above.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
