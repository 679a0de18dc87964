// What a file job shares with whoever runs it (the progress window, the command-line tool,
// tests): the abort flag, the pause gate, the progress counters and the one finish report.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "filejobs/FileSystem.h"

// How a file job (or the preparation of one) ended.
enum class JobOutcome {
    Ok,
    Aborted,        // stopped on request: the source as it was, no target
    WrongPassword,  // the header's check value refused the password (before any job)
    NotEncrypted,   // the header does not parse, or no data follows it
    Empty,          // a file to decrypt that is empty or begins with a zero byte (no message)
    TooLarge,       // the source is above the size limit
    IoError,        // a file could not be opened, read or written; the cause says why
    KeyError,       // the key or IV text was refused by the block layer
};

struct CJobResult {
    JobOutcome outcome = JobOutcome::IoError;
    int cause = kFileCauseNone;  // the file-error cause of an IoError
};

// The phases of a job, in order. Every pass over the data happens in Processing (all passes of
// a chunk at once), so the bar fills once.
enum class JobPhase {
    NotStarted,
    Preparing,   // temporary file created, header written
    Processing,  // the passes; done and total count data bytes
    Flushing,    // the result is complete and goes to the disk
    Replacing,   // the result takes the target's place in one step
    Finished,
};

struct CJobProgress {
    JobPhase phase = JobPhase::NotStarted;
    std::int64_t done = 0;
    std::int64_t total = 0;
};

// One control object serves one job. The window, the tool and tests call the first group from
// any thread; the engine calls the second.
class CJobControl {
public:
    CJobControl() = default;
    CJobControl(const CJobControl&) = delete;
    CJobControl& operator=(const CJobControl&) = delete;

    // Stops the job at its next checkpoint (within a fraction of a second), also while it is
    // suspended. Until the result replaces the target, an abort leaves the source untouched and
    // no target; once the replace has happened the job completes.
    void Abort();
    // The same for a signal handler: only a lock-free store. A suspended job notices it within
    // a tenth of a second.
    void AbortFromSignal() { abort_.store(true); }
    bool AbortRequested() const { return abort_.load(); }

    // Holds every worker of the job at its next checkpoint until Resume.
    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_.load(); }
    // How many workers are held by a suspension right now.
    int HeldWorkers() const { return held_.load(); }

    CJobProgress Progress() const;
    // True once all passes are done (what the window's Cancel question depends on).
    bool PassesDone() const;

    // Set before the job starts. The observer sees every phase change and every step of the
    // progress; the finish handler is called exactly once when the job ends, after its message.
    // Both run on a job thread, never two calls at once; keep them short.
    void SetObserver(std::function<void(const CJobProgress&)> observer);
    void SetFinishHandler(std::function<void(const CJobResult&)> handler);

    // For the engine.
    void BeginPhase(JobPhase phase, std::int64_t total);
    void AddDone(std::int64_t bytes);
    // Waits while suspended; false when the job is to stop.
    bool Checkpoint();
    void Finish(const CJobResult& result);

private:
    void Notify();

    std::atomic<bool> abort_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<int> held_{0};
    std::atomic<int> phase_{static_cast<int>(JobPhase::NotStarted)};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    std::atomic<bool> finished_{false};
    std::mutex gateMutex_;
    std::condition_variable gate_;
    std::mutex observerMutex_;
    std::function<void(const CJobProgress&)> observer_;
    std::function<void(const CJobResult&)> finishHandler_;
};
