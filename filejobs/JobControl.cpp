// The abort flag, pause gate, progress counters and finish report of a file job.
#include "filejobs/JobControl.h"

#include <chrono>

void CJobControl::Abort() {
    // The flag is set under gateMutex_, which Checkpoint holds between testing it and waiting. A
    // waiting worker therefore cannot miss this notify.
    std::lock_guard<std::mutex> lock(gateMutex_);
    abort_.store(true);
    gate_.notify_all();
}

void CJobControl::Suspend() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    // No notify is needed: nobody waits for a suspension, and workers see it at their next
    // Checkpoint.
    suspended_.store(true);
}

void CJobControl::Resume() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    suspended_.store(false);
    gate_.notify_all();
}

CJobProgress CJobControl::Progress() const {
    CJobProgress progress;
    progress.phase = static_cast<JobPhase>(phase_.load());
    progress.total = total_.load();
    progress.done = done_.load();
    return progress;
}

bool CJobControl::PassesDone() const {
    // Relies on the enum order, so Flushing, Replacing and Finished all count as done.
    return phase_.load() >= static_cast<int>(JobPhase::Flushing);
}

void CJobControl::SetObserver(std::function<void(const CJobProgress&)> observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = std::move(observer);
}

void CJobControl::SetFinishHandler(std::function<void(const CJobResult&)> handler) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    finishHandler_ = std::move(handler);
}

void CJobControl::Notify() {
    // The lock keeps observer calls from overlapping and keeps SetObserver from swapping the
    // function during a call.
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_) {
        observer_(Progress());
    }
}

void CJobControl::BeginPhase(JobPhase phase, std::int64_t total) {
    done_.store(0);
    total_.store(total);
    phase_.store(static_cast<int>(phase));
    Notify();
}

void CJobControl::AddDone(std::int64_t bytes) {
    done_.fetch_add(bytes);
    Notify();
}

bool CJobControl::Checkpoint() {
    // The fast path takes no lock, so workers pay for the gate only while suspended.
    if (abort_.load()) {
        return false;
    }
    if (!suspended_.load()) {
        return true;
    }
    std::unique_lock<std::mutex> lock(gateMutex_);
    // held_ counts the workers waiting here, as HeldWorkers reports.
    held_.fetch_add(1);
    // Timed, so that an abort from a signal handler (which cannot notify) is seen as well.
    while (suspended_.load() && !abort_.load()) {
        gate_.wait_for(lock, std::chrono::milliseconds(100));
    }
    held_.fetch_sub(1);
    return !abort_.load();
}

void CJobControl::Finish(const CJobResult& result) {
    // exchange lets only the first call through; later calls return without calling the handler.
    if (finished_.exchange(true)) {
        return;
    }
    phase_.store(static_cast<int>(JobPhase::Finished));
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (finishHandler_) {
        finishHandler_(result);
    }
}
