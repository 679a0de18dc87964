// Helpers of the file engine tests.
#include "tests/filejobs/FileJobTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cipher/Rijndael.h"

namespace {

// The Rijndael key schedule and the 32-byte IV that each model pass uses; the model functions pass
// direction 0 for encryption and 1 for decryption.
struct CModelKey {
    RijndaelKey key;
    std::uint8_t iv[32] = {};
    CModelKey(const std::string& keyHex, const std::string& ivHex, std::uint8_t direction) {
        makeKey(&key, direction, keyHex.c_str());
        ParseHex32(ivHex.c_str(), iv);
    }
};

// One pass over data[0 .. end) as the block-at-a-time worker did it.
void ModelPass(std::string& data, std::int64_t end, const CModelKey& k, bool decrypt) {
    // Zeroed once per call, that is once per pass, and not between blocks: a short last block
    // keeps the tail of the previous block's output.
    std::uint8_t buffer[32] = {};
    // pos steps in 32-byte blocks while pos < end; callers pass the padded length minus one, so
    // each block that starts inside the data runs exactly once.
    for (std::int64_t pos = 0; pos < end; pos += 32) {
        std::size_t available =
            std::min<std::size_t>(32, data.size() - static_cast<std::size_t>(pos));
        std::memcpy(buffer, data.data() + pos, available);
        if (decrypt) {
            RijndaelDecryptBlock(k.key, k.iv, buffer);
        } else {
            RijndaelEncryptBlock(k.key, k.iv, buffer);
        }
        // A short last block grows the data to a full 32 bytes, so after the first pass the length
        // is a multiple of 32.
        if (data.size() < static_cast<std::size_t>(pos) + 32) {
            data.resize(static_cast<std::size_t>(pos) + 32);
        }
        std::memcpy(&data[static_cast<std::size_t>(pos)], buffer, 32);
    }
}

}  // namespace

std::string ModelEncryptFile(const std::string& plain, const std::string& headerFields,
                             const std::string& keyHex, const std::string& ivHex, int passes) {
    CModelKey k(keyHex, ivHex, 0);
    std::int64_t n = static_cast<std::int64_t>(plain.size());
    // Bytes needed to reach the next multiple of 32: n = 33 gives pad 31 and end 63, so blocks at
    // 0 and 32; n = 64 gives pad 0.
    std::int64_t pad = (32 - n % 32) % 32;
    std::string data = plain;
    for (int pass = 0; pass < passes; ++pass) {
        ModelPass(data, n + pad - 1, k, false);
    }
    // The pad count is written in decimal and followed by '*', then come the encrypted blocks.
    return headerFields + std::to_string(pad) + "*" + data;
}

std::optional<std::string> ModelDecryptFile(const std::string& file, std::int64_t dataOffset,
                                            std::int32_t pad, int passes, const std::string& keyHex,
                                            const std::string& ivHex) {
    std::int64_t m = static_cast<std::int64_t>(file.size()) - dataOffset;
    // No data after the header yields no value.
    if (m <= 0) {
        return std::nullopt;
    }
    CModelKey k(keyHex, ivHex, 1);
    // The block count follows the stored bytes, not the header's pad: m = 224 gives padCount 0 and
    // end 223, seven blocks.
    std::int64_t padCount = (32 - m % 32) % 32;
    std::string data = file.substr(static_cast<std::size_t>(dataOffset));
    for (int pass = 0; pass < passes; ++pass) {
        ModelPass(data, padCount + m - 1, k, true);
    }
    // Keeps m - pad bytes, bounded to 0..data.size(): m = 224 and pad 31 keep 193; a pad larger
    // than m keeps none.
    std::int64_t keep =
        std::clamp<std::int64_t>(m - pad, 0, static_cast<std::int64_t>(data.size()));
    data.resize(static_cast<std::size_t>(keep));
    return data;
}

CJobResult RunPreparedJob(CFileJob& job, bool decrypt, const CJobSetup& setup, int* finishes) {
    // Chunk size and worker count come from the setup, overriding what the job held.
    job.chunkSize = setup.chunkSize;
    job.workers = setup.workers;
    CJobControl control;
    // finishes must point to a counter that outlives the run; each call of the finish handler
    // increments it.
    control.SetFinishHandler([finishes](const CJobResult&) { ++*finishes; });
    if (setup.configure) {
        // Run before the job starts, so observers and an early abort are in place for its first
        // step.
        setup.configure(control);
    }
    return decrypt ? RunDecryptionJob(job, control) : RunEncryptionJob(job, control);
}

namespace {

// The job's files, opened as the window opens them; false with the outcome in run.prepared.
bool OpenJobFiles(const std::string& source, const std::string& target, CFileJob& job,
                  CJobRun& run) {
    job.sourcePath = source;
    job.targetPath = target;
    CJobResult prepared;
    // The source is opened into job.source with the standard size limit.
    if (!PrepareFileJob(source, target, job.source, kMaxJobFileSize, &prepared)) {
        // Only the outcome is kept; result, finishes and ran stay at their defaults.
        run.prepared = prepared.outcome;
        return false;
    }
    return true;
}

// Runs a job whose key is prepared, keeping its key and IV in run.
void RunJob(CFileJob& job, bool decrypt, const CJobSetup& setup, CJobRun& run) {
    // Key and IV are copied before the run.
    run.keyHex = job.keyHex;
    run.ivHex = job.ivHex;
    run.ran = true;
    run.result = RunPreparedJob(job, decrypt, setup, &run.finishes);
}

}  // namespace

CJobRun EncryptFileForTest(const std::string& source, const std::string& target,
                           const std::string& password, int passes, bool withCheck,
                           const CJobSetup& setup) {
    CJobRun run;
    CFileJob job;
    if (!OpenJobFiles(source, target, job, run)) {
        return run;
    }
    PrepareEncryptionJob(job, password, passes, withCheck);
    // The header is copied after PrepareEncryptionJob has built it.
    run.headerFields = job.header;
    RunJob(job, false, setup, run);
    return run;
}

CJobRun DecryptFileForTest(const std::string& source, const std::string& target,
                           const std::string& password, const CJobSetup& setup) {
    CJobRun run;
    CFileJob job;
    if (!OpenJobFiles(source, target, job, run)) {
        return run;
    }
    // A failed decryption preparation stops here with run.ran still false.
    run.prepared = PrepareDecryptionJob(job, password);
    if (run.prepared != JobOutcome::Ok) {
        return run;
    }
    RunJob(job, true, setup, run);
    return run;
}

std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind at position 0 matches only names that start with QVL.
        if (name.rfind("QVL", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

std::string PatternBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The seed is scrambled into the starting state, then each byte is the top 8 bits of a 32-bit
    // linear congruential step, so equal seeds give equal bytes.
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    // at stops at the first differing index, or at the shorter length when one string is a prefix
    // of the other: "abc" against "abd" gives 2, "ab" against "abc" gives 2.
    while (at < common && actual[at] == expected[at]) {
        ++at;
    }
    return ::testing::AssertionFailure() << "got " << actual.size() << " bytes, expected "
                                         << expected.size() << ", first difference at " << at;
}
