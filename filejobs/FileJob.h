// The file encryption engine: the checks before a job, and the jobs that encrypt or decrypt a
// file into a temporary file beside the target and put it in place in one step.
//
// Encrypted file: the header of an encrypted text (salts, seeds, passes, optional check value,
// pad, each field ending in '*'), then (n + pad) / 32 raw blocks of 32 bytes, each the plain
// block at the same place encrypted `passes` times with the same key and IV. The last block is
// completed with pad filler bytes that the reader drops by count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "filejobs/FileSystem.h"
#include "filejobs/JobControl.h"

// Files above this size are refused (2 x 10^9 bytes, not 2^31).
constexpr std::int64_t kMaxJobFileSize = 2000000000;
// Bytes a worker reads, transforms and writes at once.
constexpr std::size_t kDefaultJobChunkSize = 4u << 20;

// A job as the engine runs it. The page (or the tool) fills it; the job owns its source file,
// its own copy of the key and IV, and wipes them.
struct CFileJob {
    std::string sourcePath;
    std::string targetPath;  // may equal sourcePath: the file is replaced in place
    // Open source, as PrepareFileJob leaves it; the job opens it when it is not open, and
    // closes it on every ending path.
    CFile source;
    std::string header;              // encryption: header fields 1 to 9 (BuildEncryptedHeader)
    std::int64_t dataOffset = 0;     // decryption: offset of the first encrypted block
    std::int32_t pad = 0;            // decryption: filler bytes to drop at the end
    std::int32_t passes = 1;         // encryption: 1 ... 10; decryption: as read (0 or less: none)
    std::string keyHex;              // K, 64 hex characters
    std::string ivHex;               // V, 64 hex characters
    bool announceCompletion = true;  // show "Encryption is completed." and its twin
    std::size_t chunkSize = kDefaultJobChunkSize;  // rounded down to a multiple of 32
    int workers = 0;  // threads that share the chunks; 0: one per core, at most 8

    CFileJob() = default;
    CFileJob(CFileJob&&) = default;
    CFileJob& operator=(CFileJob&&) = default;
    ~CFileJob();
};

// Opens and checks the files of a job; the order of the checks and their messages are the
// program's: the source for exclusive reading (for reading and writing when it is also the
// target), then the target, then the size. An existing target is only tested (it must be
// writable and not in use) and a new one must be creatable in its folder; nothing is changed
// until the finished job replaces it. True with `source` open; false after a message (and
// *result says why, when given).
bool PrepareFileJob(const std::string& sourcePath, const std::string& targetPath, CFile& source,
                    std::int64_t sizeLimit = kMaxJobFileSize, CJobResult* result = nullptr);

// The header text of an encrypted file: up to 256 bytes from the start, up to the first zero
// byte.
std::string ReadFileHeader(CFile& source);

// For a job whose source is open: builds the header with a fresh salt and the key and IV into
// the job (not into the shared cipher object).
void PrepareEncryptionJob(CFileJob& job, const std::string& password, int passes, bool withCheck);

// For a job whose source is open: reads and parses the header, checks the password against the
// check value and fills dataOffset, pad, passes, keyHex and ivHex. Ok; Empty (no message);
// NotEncrypted or WrongPassword after their message. The source is closed unless Ok.
JobOutcome PrepareDecryptionJob(CFileJob& job, const std::string& password);

// Run the whole job on the calling thread, with helper threads for the other cores. They report
// their outcome through ReportMessage (success too, unless announceCompletion is off), call the
// control's finish handler exactly once, and leave the source closed, no temporary file, and
// either the complete result at the target or nothing changed.
CJobResult RunEncryptionJob(CFileJob& job, CJobControl& control);
CJobResult RunDecryptionJob(CFileJob& job, CJobControl& control);
