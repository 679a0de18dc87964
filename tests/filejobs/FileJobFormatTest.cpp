// The file engine's output, byte for byte: the encrypted layout, round trips over sizes, passes
// and chunkings, and the decryption of damaged files.
#include <gtest/gtest.h>

#include "cipher/TextFormat.h"
#include "filejobs/FileJob.h"
#include "tests/filejobs/FileJobTestSupport.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempDir.h"

namespace {

// Each test gets its own temporary folder and a reporter that collects the messages the jobs send.
class FileJobFormat : public ::testing::Test {
protected:
    CTempDir dir;
    CRecordingReporter reporter;
};

// Small chunks spread a small file over many chunks and three workers; the default chunking
// keeps it in one.
const CJobSetup kSmallChunks{64 * 32, 3, nullptr};
// Default chunk size and worker count.
const CJobSetup kDefaultChunks{};

}  // namespace

// Covers 7 sizes, 3 pass counts, check on or off, and in place or a separate target: 84 rows.
// sameFile flips fastest, so odd rows (separate target) use the default chunks and even rows (in
// place) use the small ones. The last size, 18449, fills nine small chunks and leaves 17 bytes.
TEST_F(FileJobFormat, RoundTripsMatchTheBlockModel) {
    static const std::size_t sizes[] = {0, 1, 31, 32, 33, 4096, 3 * 64 * 32 * 3 + 17};
    static const int passesList[] = {1, 3, 10};
    int row = 0;
    for (std::size_t size : sizes) {
        for (int passes : passesList) {
            for (bool withCheck : {false, true}) {
                for (bool sameFile : {false, true}) {
                    ++row;
                    std::string why = "size " + std::to_string(size) + ", passes " +
                                      std::to_string(passes) + (withCheck ? ", check" : "") +
                                      (sameFile ? ", in place" : ", other target");
                    const CJobSetup& setup = row % 2 == 0 ? kSmallChunks : kDefaultChunks;
                    std::string plain = PatternBytes(size, static_cast<unsigned>(row));
                    std::string source = dir.File("plain" + std::to_string(row));
                    std::string encrypted = sameFile ? source : source + ".qv";
                    std::string decrypted = sameFile ? source : source + ".out";
                    WriteFileBytes(source, plain);
                    reporter.Clear();

                    CJobRun enc =
                        EncryptFileForTest(source, encrypted, "pw", passes, withCheck, setup);
                    ASSERT_EQ(enc.result.outcome, JobOutcome::Ok) << why;
                    EXPECT_EQ(enc.finishes, 1) << why;
                    std::string file = ReadFileBytes(encrypted);
                    // Padding up to the next multiple of 32: size 1 gives 31, size 32 gives 0, and
                    // size 0 gives (32 - 0) % 32 = 0.
                    std::int64_t pad = (32 - static_cast<std::int64_t>(size) % 32) % 32;
                    // The file is the header fields, the pad in decimal, one separator byte and
                    // the padded data. For size 33 that is the fields, "31", '*' and 64 bytes.
                    EXPECT_EQ(file.size(), enc.headerFields.size() + std::to_string(pad).size() +
                                               1 + size + static_cast<std::size_t>(pad))
                        << why;
                    // Compared with the reference model, using the key and IV the run exposes.
                    EXPECT_TRUE(SameBytes(file, ModelEncryptFile(plain, enc.headerFields,
                                                                 enc.keyHex, enc.ivHex, passes)))
                        << why;
                    if (!sameFile) {
                        EXPECT_TRUE(SameBytes(ReadFileBytes(source), plain)) << why;
                    }

                    // Only a file with a check value can reject a wrong password. Preparation
                    // stops, the job never runs, and the encrypted file stays as it was.
                    if (withCheck) {
                        CJobRun wrong = DecryptFileForTest(encrypted, decrypted, "wrong", setup);
                        EXPECT_EQ(wrong.prepared, JobOutcome::WrongPassword) << why;
                        EXPECT_FALSE(wrong.ran) << why;
                        EXPECT_TRUE(SameBytes(ReadFileBytes(encrypted), file)) << why;
                    }
                    CJobRun dec = DecryptFileForTest(encrypted, decrypted, "pw", setup);
                    // A zero-size source leaves a header with no data. Decryption reports
                    // NotEncrypted, still finishes once, and creates no new output, so the target
                    // exists only when it is the source itself.
                    if (size == 0) {
                        // Header alone: no data after it.
                        EXPECT_EQ(dec.result.outcome, JobOutcome::NotEncrypted) << why;
                        EXPECT_EQ(dec.finishes, 1) << why;
                        EXPECT_TRUE(SameBytes(ReadFileBytes(encrypted), file)) << why;
                        EXPECT_EQ(PathExists(decrypted), sameFile) << why;
                    } else {
                        ASSERT_EQ(dec.result.outcome, JobOutcome::Ok) << why;
                        EXPECT_EQ(dec.finishes, 1) << why;
                        EXPECT_TRUE(SameBytes(ReadFileBytes(decrypted), plain)) << why;
                    }
                    // The reporter must have received exactly these texts, in this order.
                    std::vector<std::string> expected = {"Encryption is completed."};
                    if (withCheck) {
                        expected.push_back("Wrong password. Please try again.");
                    }
                    expected.push_back(size == 0 ? "File is not encrypted, couldn't decrypt file!"
                                                 : "Decryption is completed.");
                    EXPECT_EQ(reporter.Texts(), expected) << why;
                    EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << why;
                }
            }
        }
    }
}

// The header is the fields, the pad and '*', followed by the size rounded up to 32 (0 stays 0).
// Keeping the header within 210 bytes means a 256-byte read holds all of it, so the parse below
// finds passes 2 and dataStart at the header's end.
TEST_F(FileJobFormat, EncryptedLayoutOfSmallFiles) {
    static const struct {
        std::size_t size;
        const char* pad;
        std::size_t dataBytes;
    } cases[] = {{0, "0", 0}, {1, "31", 32}, {31, "1", 32}, {32, "0", 32}, {33, "31", 64}};
    for (const auto& c : cases) {
        std::string source = dir.File("s" + std::to_string(c.size));
        WriteFileBytes(source, std::string(c.size, 'x'));
        CJobRun run = EncryptFileForTest(source, source + ".qv", "pw", 2, true, kDefaultChunks);
        ASSERT_EQ(run.result.outcome, JobOutcome::Ok) << c.size;
        std::string file = ReadFileBytes(source + ".qv");
        std::string header = run.headerFields + c.pad + "*";
        EXPECT_EQ(file.substr(0, header.size()), header) << c.size;
        EXPECT_EQ(file.size() - header.size(), c.dataBytes) << c.size;
        EXPECT_LE(header.size(), 210u) << c.size;
        std::string text = file.substr(0, 256);
        auto parsed = ParseEncryptedHeader(text, false);
        ASSERT_TRUE(parsed) << c.size;
        EXPECT_EQ(parsed->passes, 2) << c.size;
        EXPECT_EQ(static_cast<std::size_t>(parsed->dataStart), header.size()) << c.size;
        // The check value is the digest of K, never K.
        EXPECT_EQ(file.find(run.keyHex), std::string::npos) << c.size;
    }
}

// 300 bytes pad by 20 to 320 bytes of data. Each cut keeps only the first length bytes of that
// data. The output is length - 20 bytes, or nothing: a cut at 33 gives 13 bytes and a cut at 5
// gives 0.
TEST_F(FileJobFormat, TruncatedFilesDecryptLikeTheBlockModel) {
    // A 300-byte file encrypted with 3 passes, its data cut at various points. Chunks of two
    // blocks put some cuts at the start of a chunk, away from the block that completes them.
    std::string plain = PatternBytes(300, 7);
    std::string source = dir.File("plain");
    WriteFileBytes(source, plain);
    CJobRun enc = EncryptFileForTest(source, source + ".qv", "pw", 3, false, kDefaultChunks);
    ASSERT_EQ(enc.result.outcome, JobOutcome::Ok);
    std::string full = ReadFileBytes(source + ".qv");
    // Header length: everything before the 320 data bytes.
    std::size_t h = full.size() - 320;
    static const std::size_t dataLengths[] = {1, 5, 31, 33, 64 + 5, 128 + 31, 250, 319};
    for (const CJobSetup& setup : {kDefaultChunks, CJobSetup{64, 2, nullptr}}) {
        for (std::size_t length : dataLengths) {
            std::string why = "data length " + std::to_string(length) + ", chunk " +
                              std::to_string(setup.chunkSize);
            std::string cut = dir.File("cut" + std::to_string(length));
            WriteFileBytes(cut, full.substr(0, h + length));
            CJobRun dec = DecryptFileForTest(cut, cut + ".out", "pw", setup);
            ASSERT_EQ(dec.result.outcome, JobOutcome::Ok) << why;
            // The model gets the cut file, the data offset, pad 20 and 3 passes.
            std::optional<std::string> expected =
                ModelDecryptFile(full.substr(0, h + length), static_cast<std::int64_t>(h), 20, 3,
                                 enc.keyHex, enc.ivHex);
            ASSERT_TRUE(expected) << why;
            std::string out = ReadFileBytes(cut + ".out");
            EXPECT_TRUE(SameBytes(out, *expected)) << why;
            // The complete blocks come back as they were.
            std::size_t whole = length / 32 * 32;
            EXPECT_EQ(out.substr(0, std::min(whole, out.size())),
                      plain.substr(0, std::min(whole, out.size())))
                << why;
            EXPECT_EQ(out.size(), length > 20 ? length - 20 : 0) << why;
        }
    }
}

// Examples: passes 0, pad 5 and 64 data bytes copy 59 bytes. Pad 40 of 64 leaves 24. Pad 64 or 100
// leaves 0. Pad -3 on 64 bytes keeps 64.
TEST_F(FileJobFormat, DamagedDecryptionValuesFollowTheBlockModel) {
    // Jobs as a damaged header would fill them: passes 0 or negative copy the data, a pad
    // beyond 31 cuts more, a pad at or above the data length leaves an empty file, and a
    // negative pad never makes the file longer than the decrypted blocks.
    std::string key(64, 'A'), iv(64, '5');
    std::string prefix = "HEADER*";
    static const struct {
        int passes;
        std::int32_t pad;
        std::size_t dataLength;
        std::size_t expectedLength;
    } cases[] = {
        {0, 5, 64, 59}, {0, 0, 45, 45},  {-3, 7, 40, 33}, {2, 40, 64, 24}, {1, 100, 64, 0},
        {1, 64, 64, 0}, {1, -3, 64, 64}, {2, -3, 45, 48}, {0, -9, 45, 45}, {1, 0, 33, 33},
    };
    for (const auto& c : cases) {
        std::string why = "passes " + std::to_string(c.passes) + ", pad " + std::to_string(c.pad) +
                          ", data " + std::to_string(c.dataLength);
        std::string file = prefix + PatternBytes(c.dataLength, 3);
        std::string path = dir.File("damaged");
        WriteFileBytes(path, file);
        // The job is filled in directly, so these values reach RunPreparedJob without any header
        // parsing.
        CFileJob job;
        job.sourcePath = path;
        job.targetPath = path + ".out";
        job.dataOffset = static_cast<std::int64_t>(prefix.size());
        job.pad = c.pad;
        job.passes = c.passes;
        job.keyHex = key;
        job.ivHex = iv;
        int finishes = 0;
        CJobResult result = RunPreparedJob(job, true, CJobSetup{64, 2, nullptr}, &finishes);
        ASSERT_EQ(result.outcome, JobOutcome::Ok) << why;
        EXPECT_EQ(finishes, 1) << why;
        std::string out = ReadFileBytes(path + ".out");
        EXPECT_EQ(out.size(), c.expectedLength) << why;
        std::optional<std::string> expected = ModelDecryptFile(
            file, static_cast<std::int64_t>(prefix.size()), c.pad, c.passes, key, iv);
        ASSERT_TRUE(expected) << why;
        EXPECT_TRUE(SameBytes(out, *expected)) << why;
        // With 0 or fewer passes the output is the first expectedLength bytes of the data, copied
        // unchanged.
        if (c.passes <= 0) {
            EXPECT_TRUE(SameBytes(out, file.substr(prefix.size(), c.expectedLength))) << why;
        }
    }
}

// An empty file and a file whose first byte is zero stop at preparation as Empty, with no message.
// 300 'z' bytes have no header. A header with pad 0 or 5 but no data passes preparation and is
// refused when the job runs. In every case the source stays as it was and no output or temporary
// file is left.
TEST_F(FileJobFormat, FilesThatAreNotEncrypted) {
    std::string zeroFirst("\0abc", 4);
    std::string garbage(300, 'z');
    std::string noData = std::string(128, 'A') + "1*2*1*0*";
    std::string pastTheEnd = std::string(128, 'A') + "1*2*1*5*";
    static const struct {
        const std::string* contents;
        JobOutcome prepared;
        JobOutcome result;
        const char* message;
        const char* why;
    } cases[] = {
        {nullptr, JobOutcome::Empty, JobOutcome::Ok, nullptr, "empty file: no message"},
        {&zeroFirst, JobOutcome::Empty, JobOutcome::Ok, nullptr, "first byte zero: no message"},
        {&garbage, JobOutcome::NotEncrypted, JobOutcome::Ok,
         "File couldn't be decrypted as it wasn't encrypted.", "no header"},
        {&noData, JobOutcome::Ok, JobOutcome::NotEncrypted,
         "File is not encrypted, couldn't decrypt file!", "header and nothing after it"},
        {&pastTheEnd, JobOutcome::Ok, JobOutcome::NotEncrypted,
         "File is not encrypted, couldn't decrypt file!", "header only, any pad"},
    };
    for (const auto& c : cases) {
        reporter.Clear();
        // A null contents pointer stands for an empty file.
        std::string contents = c.contents != nullptr ? *c.contents : std::string();
        std::string path = dir.File("notenc");
        WriteFileBytes(path, contents);
        CJobRun run = DecryptFileForTest(path, path + ".out", "pw", kDefaultChunks);
        EXPECT_EQ(run.prepared, c.prepared) << c.why;
        // The run's outcome and finish count exist only when preparation let the job run.
        if (run.ran) {
            EXPECT_EQ(run.result.outcome, c.result) << c.why;
            EXPECT_EQ(run.finishes, 1) << c.why;
        }
        std::vector<std::string> expected;
        if (c.message != nullptr) {
            expected.push_back(c.message);
        }
        EXPECT_EQ(reporter.Texts(), expected) << c.why;
        EXPECT_TRUE(SameBytes(ReadFileBytes(path), contents)) << c.why;
        EXPECT_FALSE(PathExists(path + ".out")) << c.why;
        EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << c.why;
    }
    // The same in place: the file stays as it was.
    WriteFileBytes(dir.File("inplace"), noData);
    CJobRun run = DecryptFileForTest(dir.File("inplace"), dir.File("inplace"), "pw");
    EXPECT_EQ(run.result.outcome, JobOutcome::NotEncrypted);
    EXPECT_TRUE(SameBytes(ReadFileBytes(dir.File("inplace")), noData));
}

// The header read stops at 256 bytes or before the first zero byte, whichever comes first. A file
// of exactly 256 bytes comes back whole, and an empty one gives an empty header.
TEST_F(FileJobFormat, ReadFileHeaderTakesAtMost256BytesUpToAZero) {
    static const struct {
        std::string contents;
        std::string header;
    } cases[] = {
        {std::string(300, 'A'), std::string(256, 'A')},
        {std::string("abc\0def", 7), "abc"},
        {"", ""},
        {std::string(256, 'B'), std::string(256, 'B')},
    };
    for (const auto& c : cases) {
        WriteFileBytes(dir.File("h"), c.contents);
        CFile file;
        ASSERT_TRUE(file.Open(dir.File("h"), CFile::Mode::Read));
        EXPECT_EQ(ReadFileHeader(file), c.header) << c.contents.size();
    }
}

// The data spans two default chunks, the second 4103 bytes long, which is 128 blocks and 7 bytes.
// Two workers each get one chunk. Both encryption and decryption run in place.
TEST_F(FileJobFormat, LargerFileWithDefaultChunksSpreadOverWorkers) {
    // Two default chunks, the second ending in a partial block, one for each worker.
    std::string plain = PatternBytes(kDefaultJobChunkSize + 4096 + 7, 11);
    std::string source = dir.File("big");
    WriteFileBytes(source, plain);
    CJobSetup setup;
    setup.workers = 2;
    CJobRun enc = EncryptFileForTest(source, source, "pw", 1, true, setup);
    ASSERT_EQ(enc.result.outcome, JobOutcome::Ok);
    std::string file = ReadFileBytes(source);
    EXPECT_TRUE(
        SameBytes(file, ModelEncryptFile(plain, enc.headerFields, enc.keyHex, enc.ivHex, 1)));
    CJobRun dec = DecryptFileForTest(source, source, "pw", setup);
    ASSERT_EQ(dec.result.outcome, JobOutcome::Ok);
    EXPECT_TRUE(SameBytes(ReadFileBytes(source), plain));
}
