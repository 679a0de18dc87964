// Job control: phases and progress as the window sees them, suspension and resumption, an
// abort of a suspended job, and the hand-over of the settings object's job fields.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "cipher/TextFormat.h"
#include "filejobs/FileJob.h"
#include "filejobs/FileJobSettings.h"
#include "filejobs/JobControl.h"
#include "tests/filejobs/FileJobTestSupport.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempDir.h"

namespace {

// Polls until the condition holds, for at most ten seconds.
template <typename Condition>
bool WaitFor(Condition condition) {
    // A steady_clock deadline, so wall-clock changes neither shorten nor stretch the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            // A timeout returns false, so the caller's ASSERT fails instead of the test hanging.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class JobControlTest : public ::testing::Test {
protected:
    CFileJob MakeEncryptionJob(const std::string& target) {
        CFileJob job;
        job.sourcePath = source;
        job.targetPath = target;
        // Small chunks and two workers, so the 300 KiB passes report progress many times.
        job.chunkSize = 4096;
        job.workers = 2;
        // The source is not opened here; three passes with the check.
        PrepareEncryptionJob(job, "pw", 3, true);
        return job;
    }

    CTempDir dir;
    CRecordingReporter reporter;
    std::string source = dir.File("source.bin");
    // 300 KiB plus 9 bytes, not a multiple of 32.
    std::string plain = PatternBytes(300 * 1024 + 9, 5);
};

}  // namespace

TEST_F(JobControlTest, PhasesAndProgressAsTheWindowSeesThem) {
    WriteFileBytes(source, plain);
    CFileJob job = MakeEncryptionJob(source + ".qv");
    CJobControl control;
    std::vector<JobPhase> phases;
    std::int64_t last = -1;
    bool monotonic = true;
    bool passesDoneTooEarly = false;
    CJobProgress atEnd;
    control.SetObserver([&](const CJobProgress& p) {
        // A phase is recorded only when it differs from the last one, and done is compared afresh
        // within each phase.
        if (phases.empty() || phases.back() != p.phase) {
            phases.push_back(p.phase);
            last = -1;
        }
        // Within a phase done must never fall and never exceed total.
        monotonic = monotonic && p.done >= last && p.done <= p.total;
        last = p.done;
        passesDoneTooEarly =
            passesDoneTooEarly || (p.phase == JobPhase::Processing && control.PassesDone());
        if (p.phase == JobPhase::Processing) {
            // The last Processing report is kept to check that the bar ended full.
            atEnd = p;
        }
    });
    int finishes = 0;
    // Starts as IoError, so an Ok afterwards proves the handler ran with the job's own outcome.
    JobOutcome finished = JobOutcome::IoError;
    control.SetFinishHandler([&](const CJobResult& r) {
        ++finishes;
        finished = r.outcome;
    });
    CJobResult result = RunEncryptionJob(job, control);
    EXPECT_EQ(result.outcome, JobOutcome::Ok);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(finished, JobOutcome::Ok);
    std::vector<JobPhase> expected = {JobPhase::Preparing, JobPhase::Processing, JobPhase::Flushing,
                                      JobPhase::Replacing};
    EXPECT_EQ(phases, expected);
    EXPECT_TRUE(monotonic);
    EXPECT_FALSE(passesDoneTooEarly);
    // The bar fills once: all passes of the data, counted in blocks.
    EXPECT_EQ(atEnd.total, static_cast<std::int64_t>((plain.size() + 31) / 32 * 32));
    // The total is the data rounded up to 32-byte blocks, counted once rather than per pass:
    // 307209 bytes give 307232.
    EXPECT_EQ(atEnd.done, atEnd.total);
    EXPECT_EQ(control.Progress().phase, JobPhase::Finished);
    // After the job the phase is Finished and PassesDone is true.
    EXPECT_TRUE(control.PassesDone());
    // The finish comes after the job's message.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Encryption is completed."});
}

TEST_F(JobControlTest, SuspendedJobWaitsAndResumes) {
    WriteFileBytes(source, plain);
    // In place, so the resumed job has to finish the replace, and the round trip below shows
    // nothing was lost.
    CFileJob job = MakeEncryptionJob(source);
    CJobControl control;
    control.SetObserver([&control](const CJobProgress& p) {
        // Suspended in the middle of the passes, as the window does while it asks.
        if (p.phase == JobPhase::Processing && p.done > 0 && p.done < p.total) {
            // The observer suspends again on each middle report until it is removed.
            control.Suspend();
        }
    });
    CJobResult result;
    std::thread worker([&] { result = RunEncryptionJob(job, control); });
    // Both workers must be held before the snapshot, so no worker is still moving the counter.
    ASSERT_TRUE(WaitFor([&] { return control.HeldWorkers() == 2; }));
    // Removed before Resume, so the job is not suspended again at its next report.
    control.SetObserver(nullptr);
    CJobProgress held = control.Progress();
    EXPECT_EQ(held.phase, JobPhase::Processing);
    EXPECT_LT(held.done, held.total);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // 50 ms later done has not moved: held workers do no work.
    EXPECT_EQ(control.Progress().done, held.done);
    control.Resume();
    worker.join();
    ASSERT_EQ(result.outcome, JobOutcome::Ok);
    // Decrypting in place must give back the plain bytes, so the pause lost or repeated no block.
    CJobRun dec = DecryptFileForTest(source, source, "pw");
    ASSERT_EQ(dec.result.outcome, JobOutcome::Ok);
    EXPECT_TRUE(SameBytes(ReadFileBytes(source), plain));
}

TEST_F(JobControlTest, AbortReachesASuspendedJob) {
    for (bool fromSignal : {false, true}) {
        WriteFileBytes(source, plain);
        CFileJob job = MakeEncryptionJob(source);
        CJobControl control;
        // Suspended before the job starts, so the job is held as soon as it checks the control.
        control.Suspend();
        CJobResult result;
        std::thread worker([&] { result = RunEncryptionJob(job, control); });
        // Waits for one held worker, then aborts.
        ASSERT_TRUE(WaitFor([&] { return control.HeldWorkers() == 1; }));
        if (fromSignal) {
            // The loop checks both the normal abort and the signal path; each must free the held
            // worker.
            control.AbortFromSignal();
        } else {
            control.Abort();
        }
        worker.join();
        EXPECT_EQ(result.outcome, JobOutcome::Aborted) << fromSignal;
        EXPECT_TRUE(SameBytes(ReadFileBytes(source), plain)) << fromSignal;
        EXPECT_TRUE(TempFilesIn(dir.Path()).empty()) << fromSignal;
    }
}

TEST_F(JobControlTest, SettingsFieldsAreHandedOverAndCleared) {
    WriteFileBytes(source, plain);
    CSettings settings;
    settings.jobSourcePath = source;
    settings.jobTargetPath = source + ".qv";
    // Returns 1 on success and leaves the source open in jobSourceFile.
    ASSERT_EQ(PrepareFileJob(settings), 1);
    EXPECT_TRUE(settings.jobSourceFile.IsOpen());
    settings.currentPasses = 2;
    settings.jobHeader = BuildEncryptedHeader(settings.cipher, "pw", 2, false);
    // TakeFileJob moves the open source into the job, closing the settings' handle, and marks
    // encryption as running.
    CFileJob job = TakeFileJob(settings, JobDirection::Encrypt);
    EXPECT_EQ(settings.encryptionRunning, 1);
    EXPECT_FALSE(settings.jobSourceFile.IsOpen());
    EXPECT_TRUE(job.source.IsOpen());
    // A text encrypted while the job runs changes the shared cipher object, not the job.
    EncryptText(settings.cipher, "other text", "other password", 1, false);
    CJobControl control;
    // The job still encrypts with its own key; the decryption below, yielding the plain bytes,
    // shows the text encryption did not change it.
    ASSERT_EQ(RunEncryptionJob(job, control).outcome, JobOutcome::Ok);
    // EndFileJob clears the running flag, the paths and the header.
    EndFileJob(settings, JobDirection::Encrypt);
    EXPECT_EQ(settings.encryptionRunning, 0);
    EXPECT_TRUE(settings.jobSourcePath.empty());
    EXPECT_TRUE(settings.jobHeader.empty());

    // Decryption from the fields, in place.
    settings.jobSourcePath = source + ".qv";
    settings.jobTargetPath = source + ".qv";
    ASSERT_EQ(PrepareFileJob(settings), 1);
    // The header is read from the source file PrepareFileJob left open.
    std::string text = ReadFileHeader(settings.jobSourceFile);
    auto header = ParseEncryptedHeader(text, false);
    ASSERT_TRUE(header);
    ASSERT_TRUE(PrepareDecryption(settings.cipher, *header, "pw"));
    // Offset, pad and passes from the parsed header go into the settings fields that TakeFileJob
    // reads.
    settings.jobDataOffset = header->dataStart;
    settings.jobPad = header->pad;
    settings.jobPasses = header->passes;
    CFileJob back = TakeFileJob(settings, JobDirection::Decrypt);
    EXPECT_EQ(settings.decryptionRunning, 1);
    CJobControl control2;
    ASSERT_EQ(RunDecryptionJob(back, control2).outcome, JobOutcome::Ok);
    EndFileJob(settings, JobDirection::Decrypt);
    EXPECT_EQ(settings.decryptionRunning, 0);
    // EndFileJob also resets the offset and the pad to 0.
    EXPECT_EQ(settings.jobDataOffset, 0);
    EXPECT_EQ(settings.jobPad, 0);
    // The .qv path now holds the plain bytes again, after encryption to it and decryption in
    // place.
    EXPECT_TRUE(SameBytes(ReadFileBytes(source + ".qv"), plain));
}
