// Helpers of the file engine tests: a block-at-a-time model of the file format, and jobs run
// the way the pages and the tool run them.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filejobs/FileJob.h"
#include "filejobs/JobControl.h"

// The encrypted file as a worker that encrypts one 32-byte block at a time in place makes it:
// each pass runs over the data with a 32-byte buffer zeroed when the pass starts; a short last
// block is read over the buffer's previous content.
std::string ModelEncryptFile(const std::string& plain, const std::string& headerFields,
                             const std::string& keyHex, const std::string& ivHex, int passes);

// The decryption of the data after dataOffset the same way, cut to m - pad bytes (and never
// longer than the decrypted blocks). No value when no data follows the header.
std::optional<std::string> ModelDecryptFile(const std::string& file, std::int64_t dataOffset,
                                            std::int32_t pad, int passes, const std::string& keyHex,
                                            const std::string& ivHex);

// How a test job is run.
struct CJobSetup {
    std::size_t chunkSize = kDefaultJobChunkSize;
    int workers = 0;
    // Called with the control before the job starts (observers, an early abort, ...).
    std::function<void(CJobControl&)> configure;
};

struct CJobRun {
    JobOutcome prepared = JobOutcome::Ok;  // PrepareFileJob / PrepareDecryptionJob
    CJobResult result;                     // the job's result (not run when preparing failed)
    int finishes = 0;                      // calls of the finish handler
    std::string headerFields;              // encryption: fields 1 to 9 used
    std::string keyHex, ivHex;             // the job's key and IV
    bool ran = false;
};

// PrepareFileJob, then the header and key, then the job.
CJobRun EncryptFileForTest(const std::string& source, const std::string& target,
                           const std::string& password, int passes, bool withCheck,
                           const CJobSetup& setup = {});
// PrepareFileJob, then the header and the password check, then the job.
CJobRun DecryptFileForTest(const std::string& source, const std::string& target,
                           const std::string& password, const CJobSetup& setup = {});
// Runs a job built by the caller (its source not yet open).
CJobResult RunPreparedJob(CFileJob& job, bool decrypt, const CJobSetup& setup, int* finishes);

// Names of the temporary files ("QVL....tmp") in a folder.
std::vector<std::string> TempFilesIn(const std::string& folder);

// Compares file contents, naming the sizes and the first differing offset instead of
// printing the bytes.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Deterministic bytes of a given size.
std::string PatternBytes(std::size_t size, unsigned seed = 1);
