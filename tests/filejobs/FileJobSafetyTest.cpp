// The file engine never loses the user's data: aborts at every phase, failed writes, refused
// targets and the checks before a job leave the source (and an existing target) as they were,
// no partial target and no temporary file.
#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "filejobs/FileJob.h"
#include "tests/filejobs/FileJobTestSupport.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempDir.h"

namespace {

// Each test gets a fresh fixture, so the folder, reporter and sample bytes start new; the loops
// inside one test reuse them, which is why Setup resets the target on every round.
class FileJobSafety : public ::testing::Test {
protected:
    // The tests lift the write limit with -1 right after each limited run; doing it here too keeps
    // a limit from reaching later tests when an ASSERT ends a test before that line.
    ~FileJobSafety() override { SetWriteLimitForTesting(-1); }

    // Writes the source (and an existing target when asked) and returns the target path.
    std::string Setup(bool sameFile, bool targetExists) {
        WriteFileBytes(source, original);
        // In place the target is the source itself, so there is no separate old target to write or
        // remove.
        std::string target = sameFile ? source : dir.File("target");
        if (!sameFile && targetExists) {
            WriteFileBytes(target, oldTarget);
        } else if (!sameFile) {
            // A target left by an earlier round of the same loop is removed, so the "no target"
            // case really starts without one.
            RemoveFile(target);
        }
        return target;
    }

    // The state every failed or aborted job must leave.
    void ExpectUntouched(const std::string& target, bool sameFile, bool targetExists,
                         const std::string& why) {
        EXPECT_TRUE(SameBytes(ReadFileBytes(source), original)) << why;
        if (!sameFile) {
            if (targetExists) {
                EXPECT_TRUE(SameBytes(ReadFileBytes(target), oldTarget)) << why;
            } else {
                EXPECT_FALSE(PathExists(target)) << why;
            }
        }
        // Any name starting with "QVL" in the folder counts as a leftover temporary file,
        // whichever phase failed.
        EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << why;
    }

    // An encrypted copy of `original` at `encrypted`, for the decryption cases.
    void MakeEncrypted() {
        WriteFileBytes(source, original);
        // Three passes with the check, so the decryption cases read a pass count and a check from
        // a real header.
        CJobRun run = EncryptFileForTest(source, encrypted, "pw", 3, true);
        ASSERT_EQ(run.result.outcome, JobOutcome::Ok);
        encryptedBytes = ReadFileBytes(encrypted);
        // The encryption's own messages are dropped, so the decryption tests' final check that
        // nothing was reported sees only their own messages.
        reporter.Clear();
    }

    CTempDir dir;
    CRecordingReporter reporter;
    std::string source = dir.File("source.bin");
    std::string encrypted = dir.File("source.qv");
    // 200 KiB plus 5 bytes: about fifty 4096-byte chunks, and not a multiple of 32, so the last
    // block is short (5 bytes, padded by 27).
    std::string original = PatternBytes(200 * 1024 + 5, 3);
    std::string oldTarget = "the old target";
    std::string encryptedBytes;
};

// Small chunks, several of them per worker, so that phases have a middle.
CJobSetup AbortAt(JobPhase phase) {
    // 4096-byte chunks and two workers; the configure hook is filled below.
    CJobSetup setup{4096, 2, nullptr};
    setup.configure = [phase](CJobControl& control) {
        // NotStarted has no progress report to wait for, so the abort is set before the job runs
        // and the job must stop before touching any file.
        if (phase == JobPhase::NotStarted) {
            control.Abort();
            return;
        }
        // The observer is stored in the same control it captures, so the captured reference lives
        // as long as the observer does.
        control.SetObserver([&control, phase](const CJobProgress& progress) {
            // For Processing the abort waits for the first report with done > 0, so it lands
            // between chunks instead of before the first; the other phases abort on their first
            // report.
            bool middle = phase != JobPhase::Processing || progress.done > 0;
            if (progress.phase == phase && middle) {
                control.Abort();
            }
        });
    };
    return setup;
}

// Each abort phase with the words the failure messages use for it.
const struct {
    JobPhase phase;
    const char* name;
} kAbortPhases[] = {
    {JobPhase::NotStarted, "before the job"},
    {JobPhase::Preparing, "while the temporary file is made"},
    {JobPhase::Processing, "during the passes"},
    {JobPhase::Flushing, "after the passes"},
    {JobPhase::Replacing, "at the replace"},
};

}  // namespace

TEST_F(FileJobSafety, AbortAtAnyPhaseLeavesTheSourceAndNoTarget) {
    for (const auto& at : kAbortPhases) {
        for (bool sameFile : {true, false}) {
            for (bool targetExists : {false, true}) {
                // In place the target is the source, so a separate existing target means nothing
                // there; the other three combinations run for every phase.
                if (sameFile && targetExists) {
                    continue;
                }
                std::string why = std::string("encryption aborted ") + at.name +
                                  (sameFile ? ", in place" : "") +
                                  (targetExists ? ", existing target" : "");
                std::string target = Setup(sameFile, targetExists);
                // Ten passes with the password check, run with AbortAt's small chunks and its
                // abort hook.
                CJobRun run = EncryptFileForTest(source, target, "pw", 10, true, AbortAt(at.phase));
                EXPECT_EQ(run.result.outcome, JobOutcome::Aborted) << why;
                // The finish handler must run exactly once even for an aborted job.
                EXPECT_EQ(run.finishes, 1) << why;
                ExpectUntouched(target, sameFile, targetExists, why);
            }
        }
    }
    // An abort at any phase must report no message at all.
    EXPECT_TRUE(reporter.Texts().empty());
}

TEST_F(FileJobSafety, AbortedDecryptionLeavesTheEncryptedFile) {
    MakeEncrypted();
    for (const auto& at : kAbortPhases) {
        for (bool sameFile : {true, false}) {
            std::string why =
                std::string("decryption aborted ") + at.name + (sameFile ? ", in place" : "");
            // In place the encrypted file is the target; otherwise a separate plain.out, which
            // must never appear.
            std::string target = sameFile ? encrypted : dir.File("plain.out");
            CJobRun run = DecryptFileForTest(encrypted, target, "pw", AbortAt(at.phase));
            EXPECT_EQ(run.result.outcome, JobOutcome::Aborted) << why;
            EXPECT_EQ(run.finishes, 1) << why;
            EXPECT_TRUE(SameBytes(ReadFileBytes(encrypted), encryptedBytes)) << why;
            // Checked in both cases, so an in-place run must not leave a stray plain.out either.
            EXPECT_FALSE(PathExists(dir.File("plain.out"))) << why;
            EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << why;
        }
    }
    EXPECT_TRUE(reporter.Texts().empty());
}

TEST_F(FileJobSafety, FailedWritesReportAndLoseNothing) {
    // Writes fail as on a full disk: in the header, in the middle, at the last chunk.
    static const std::int64_t limits[] = {0, 10, 100 * 1024, 200 * 1024 + 100};
    for (std::int64_t limit : limits) {
        for (bool sameFile : {true, false}) {
            std::string why = "limit " + std::to_string(limit) + (sameFile ? ", in place" : "");
            // The target exists in every round here, so a failed write must leave both files as
            // they were.
            std::string target = Setup(sameFile, true);
            reporter.Clear();
            CJobSetup setup{4096, 2, nullptr};
            // The limit is set in the configure hook, after Setup has written the files, so only
            // the job's own writes count against it.
            setup.configure = [limit](CJobControl&) { SetWriteLimitForTesting(limit); };
            CJobRun run = EncryptFileForTest(source, target, "pw", 2, false, setup);
            // Lifted right after the run so the checks and the next round's Setup write without a
            // limit.
            SetWriteLimitForTesting(-1);
            EXPECT_EQ(run.result.outcome, JobOutcome::IoError) << why;
            // Every limit, even 0, must end as an IoError with the disk-full cause, not as Aborted
            // or another outcome.
            EXPECT_EQ(run.result.cause, kFileCauseDiskFull) << why;
            EXPECT_EQ(run.finishes, 1) << why;
            // The test expects exactly this one message for every limit: the target's path and
            // open error 13.
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Could not create file \"" +
                                                                 target + "\", open error 13"})
                << why;
            ExpectUntouched(target, sameFile, true, why);
        }
    }
}

TEST_F(FileJobSafety, FailedWriteDuringDecryptionKeepsTheEncryptedFile) {
    MakeEncrypted();
    CJobSetup setup{4096, 2, nullptr};
    // 50000 bytes cut the in-place decryption's output well before its 200 KiB end; the encrypted
    // file must survive byte for byte.
    setup.configure = [](CJobControl&) { SetWriteLimitForTesting(50000); };
    CJobRun run = DecryptFileForTest(encrypted, encrypted, "pw", setup);
    SetWriteLimitForTesting(-1);
    EXPECT_EQ(run.result.outcome, JobOutcome::IoError);
    EXPECT_EQ(run.result.cause, kFileCauseDiskFull);
    EXPECT_TRUE(SameBytes(ReadFileBytes(encrypted), encryptedBytes));
    EXPECT_TRUE(TempFilesIn(dir.Path()).empty());
}

TEST_F(FileJobSafety, TargetThatCannotBeMadeOrReplaced) {
    WriteFileBytes(source, original);
    // The job made without the checks before it: its folder vanished, or the target turned
    // into a folder that cannot be replaced by a file.
    std::filesystem::create_directory(dir.File("folder"));
    // A file inside makes the folder non-empty, so it cannot simply be removed to make room for
    // the target.
    WriteFileBytes(JoinPath(dir.File("folder"), "inside"), "x");
    // Each case: the target path, the start its single message must have, and a label.
    static const struct {
        std::string target;
        const char* messageStart;
        const char* why;
    } cases[] = {
        {JoinPath(dir.File("missing"), "out.qv"), "Could not open temporary file.\nOpen error 3",
         "no such folder"},
        {dir.File("folder"), "Could not create file \"", "a folder at the target path"},
    };
    for (const auto& c : cases) {
        reporter.Clear();
        CFileJob job;
        job.sourcePath = source;
        job.targetPath = c.target;
        // The job is built directly, without PrepareFileJob, so both failures show up inside the
        // run itself; one pass, no check.
        PrepareEncryptionJob(job, "pw", 1, false);
        int finishes = 0;
        // Default setup: standard chunk size, 0 workers and no configure hook.
        CJobResult result = RunPreparedJob(job, false, CJobSetup{}, &finishes);
        EXPECT_EQ(result.outcome, JobOutcome::IoError) << c.why;
        EXPECT_EQ(finishes, 1) << c.why;
        ASSERT_EQ(reporter.Texts().size(), 1u) << c.why;
        // rfind from position 0 returns 0 only when the text starts with messageStart, so this is
        // a prefix test.
        EXPECT_EQ(reporter.Texts()[0].rfind(c.messageStart, 0), 0u) << reporter.Texts()[0];
        EXPECT_TRUE(SameBytes(ReadFileBytes(source), original)) << c.why;
        EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << c.why;
    }
    // The folder that stood at the target path must survive the failed job.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

TEST_F(FileJobSafety, UnusableKeyOrIvShowsTheCipherBox) {
    // Each case pairs a key and IV in hex with the one message the cipher box must show.
    static const struct {
        std::string key, iv;
        const char* message;
    } cases[] = {
        {std::string(64, 'G'), std::string(64, '0'), "makeKey error!"},
        {"", std::string(64, '0'), "makeKey error!"},
        {std::string(64, '0'), std::string(63, '0') + "x", "cipherInit error!"},
    };
    // The first key has a non-hex character, the second is empty, the third has a valid key but an
    // IV ending in a non-hex character; each runs as encryption and as decryption.
    for (const auto& c : cases) {
        for (bool decrypt : {false, true}) {
            reporter.Clear();
            WriteFileBytes(source, original);
            CFileJob job;
            job.sourcePath = source;
            job.targetPath = source;
            // The header is set by hand, because the job is built without PrepareEncryptionJob.
            job.header = std::string(128, 'A') + "1*2*1*";
            job.keyHex = c.key;
            job.ivHex = c.iv;
            int finishes = 0;
            // In place, so a refused key must leave the source whole and no temporary file behind.
            CJobResult result = RunPreparedJob(job, decrypt, CJobSetup{}, &finishes);
            EXPECT_EQ(result.outcome, JobOutcome::KeyError) << c.message;
            EXPECT_EQ(finishes, 1);
            auto messages = reporter.Messages();
            ASSERT_EQ(messages.size(), 1u) << c.message;
            // Caption "Error" and group title "AES" in both directions.
            EXPECT_EQ(messages[0].caption, "Error");
            EXPECT_EQ(messages[0].groupTitle, "AES");
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_TRUE(SameBytes(ReadFileBytes(source), original));
            EXPECT_TRUE(TempFilesIn(dir.Path()).empty());
        }
    }
}

TEST_F(FileJobSafety, PrepareFileJobChecksInOrderAndChangesNothing) {
    WriteFileBytes(source, original);
    WriteFileBytes(dir.File("target"), oldTarget);
    // Opened with the exclusive flag for the cases that name a held path.
    CFile holder;  // another program using a file
    // Each case: the paths, the path held open (empty for none), the exact message, the cause
    // number (the same number the message shows as open error) and a label.
    static const struct {
        std::string sourcePath, targetPath, held;
        std::string message;
        int cause;
        const char* why;
    } cases[] = {
        {dir.File("nothing"), dir.File("target"), "",
         "Could not open file \"" + dir.File("nothing") + "\", open error 2", 2,
         "no source: the source is checked first"},
        {source, dir.File("target"), source,
         "Could not open file \"" + source + "\", open error 11", 11, "source in use"},
        {source, source, source, "Could not open file \"" + source + "\", open error 11", 11,
         "source in use, in place"},
        {source, dir.File("target"), dir.File("target"),
         "Could not open file \"" + dir.File("target") + "\", open error 11", 11,
         "existing target in use"},
        {source, JoinPath(dir.File("missing"), "t"), "",
         "Could not open file \"" + JoinPath(dir.File("missing"), "t") + "\", open error 3", 3,
         "target folder missing"},
        {source, JoinPath(source, "t"), "",
         "Could not open file \"" + JoinPath(source, "t") + "\", open error 3", 3,
         "target folder is a file"},
        {source, dir.Path(), "", "Could not open file \"" + dir.Path() + "\", open error 5", 5,
         "target is a folder"},
    };
    for (const auto& c : cases) {
        reporter.Clear();
        if (!c.held.empty()) {
            ASSERT_TRUE(holder.Open(c.held, CFile::Mode::Read, true)) << c.why;
        }
        CFile file;
        CJobResult result;
        // kMaxJobFileSize is passed as the limit, so none of these cases fails on size.
        EXPECT_FALSE(PrepareFileJob(c.sourcePath, c.targetPath, file, kMaxJobFileSize, &result))
            << c.why;
        // Closed on every round, so the next case starts with nothing held.
        holder.Close();
        // A refused job must not leave the source open.
        EXPECT_FALSE(file.IsOpen()) << c.why;
        EXPECT_EQ(result.outcome, JobOutcome::IoError) << c.why;
        EXPECT_EQ(result.cause, c.cause) << c.why;
        auto messages = reporter.Messages();
        ASSERT_EQ(messages.size(), 1u) << c.why;
        EXPECT_EQ(messages[0].caption, "Error") << c.why;
        EXPECT_EQ(messages[0].text, c.message) << c.why;
        EXPECT_TRUE(SameBytes(ReadFileBytes(source), original)) << c.why;
        // The existing target keeps its bytes in every case, including those refused because of
        // the target.
        EXPECT_TRUE(SameBytes(ReadFileBytes(dir.File("target")), oldTarget)) << c.why;
        EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << c.why;
    }
    // Success leaves the source open (exclusively) and an existing target as it was.
    CFile file;
    // Default arguments: the standard size limit and no result out-parameter.
    ASSERT_TRUE(PrepareFileJob(source, dir.File("target"), file));
    EXPECT_TRUE(file.IsOpen());
    // The holder's exclusive open now fails, which shows the source is held exclusively after
    // PrepareFileJob succeeds.
    EXPECT_FALSE(holder.Open(source, CFile::Mode::Read, true));
    EXPECT_TRUE(SameBytes(ReadFileBytes(dir.File("target")), oldTarget));
}

#if !defined(_WIN32)
TEST_F(FileJobSafety, TargetFolderWithoutWritePermission) {
    // The superuser can write into a 0555 folder, so the refusal cannot be observed as root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    WriteFileBytes(source, original);
    std::string folder = dir.File("locked");
    std::filesystem::create_directory(folder);
    std::string inside = JoinPath(folder, "inside");
    WriteFileBytes(inside, original);
    ::chmod(folder.c_str(), 0555);
    // A new target, and a writable file replaced in place: both need new files in the folder.
    for (const auto& paths :
         {std::make_pair(source, JoinPath(folder, "t")), std::make_pair(inside, inside)}) {
        CFile file;
        CJobResult result;
        EXPECT_FALSE(PrepareFileJob(paths.first, paths.second, file, kMaxJobFileSize, &result));
        // Both cases must fail with the access-denied cause, not some later error.
        EXPECT_EQ(result.cause, kFileCauseAccessDenied) << paths.second;
    }
    ::chmod(folder.c_str(), 0755);
    // The in-place candidate still holds its original bytes after the refusal.
    EXPECT_TRUE(SameBytes(ReadFileBytes(inside), original));
}
#endif

TEST_F(FileJobSafety, SizeLimit) {
    // The limit as a parameter: a small file reaches it.
    WriteFileBytes(source, std::string(100, 'x'));
    // Limit 100 accepts the 100-byte file and 99 refuses it, so a file exactly at the limit
    // passes.
    static const struct {
        std::int64_t limit;
        bool accepted;
    } cases[] = {{100, true}, {99, false}};
    for (const auto& c : cases) {
        reporter.Clear();
        CFile file;
        CJobResult result;
        // In place, with source and target the same file.
        EXPECT_EQ(PrepareFileJob(source, source, file, c.limit, &result), c.accepted) << c.limit;
        // The source is left open only when the job was accepted.
        EXPECT_EQ(file.IsOpen(), c.accepted) << c.limit;
        if (!c.accepted) {
            EXPECT_EQ(result.outcome, JobOutcome::TooLarge);
            // The expected text is the same whatever limit was passed.
            EXPECT_EQ(reporter.Texts(),
                      std::vector<std::string>{"Size of file \"" + source +
                                               "\" too large ( > 2Gb). "
                                               "Encryption/decryption is impossible."});
        }
    }
    // The real limit with sparse files: 2,000,000,000 bytes pass, one more does not.
    static const struct {
        std::int64_t size;
        bool accepted;
    } sparse[] = {{kMaxJobFileSize, true}, {kMaxJobFileSize + 1, false}};
    // Each size is made by SetLength on an empty file, so no data is written; the file is removed
    // after each case.
    for (const auto& c : sparse) {
        std::string path = dir.File("sparse");
        {
            // Scoped so the creating handle is closed before PrepareFileJob opens the file
            // exclusively.
            CFile file;
            ASSERT_TRUE(file.Open(path, CFile::Mode::CreateTruncate));
            ASSERT_TRUE(file.SetLength(c.size));
        }
        CFile file;
        EXPECT_EQ(PrepareFileJob(path, dir.File("sparse.qv"), file), c.accepted) << c.size;
        // Closed before removal so the next size starts from a new file.
        file.Close();
        RemoveFile(path);
    }
}

#if !defined(_WIN32)
TEST_F(FileJobSafety, ResultKeepsThePermissionsOfTheFileItReplaces) {
    WriteFileBytes(source, original);
    ::chmod(source.c_str(), 0640);
    // One pass in place over a file set to 0640.
    ASSERT_EQ(EncryptFileForTest(source, source, "pw", 1, false).result.outcome, JobOutcome::Ok);
    struct stat info;
    ASSERT_EQ(::stat(source.c_str(), &info), 0);
    // Only the permission bits are compared; the file-type bits of st_mode are masked off.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A new target gets what any new file gets, not the private mode of a temporary file.
    mode_t mask = ::umask(022);
    ::umask(mask);
    // umask can only be read by setting it, so it was set to 022 and put back at once; the new
    // file must have 0666 with the process mask cleared, for example 0644 under mask 022.
    ASSERT_EQ(EncryptFileForTest(source, source + ".qv", "pw", 1, false).result.outcome,
              JobOutcome::Ok);
    ASSERT_EQ(::stat((source + ".qv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}
#endif
