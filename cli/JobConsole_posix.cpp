// Ctrl+C and the terminal for the file commands on POSIX systems.
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "cli/JobConsole.h"

namespace {

std::atomic<CJobControl*> theInterruptedJob{nullptr};
struct sigaction previousInterrupt;
struct sigaction previousTerminate;

extern "C" void OnInterrupt(int) {
    // Only a lock-free store: all a signal handler may do.
    if (CJobControl* control = theInterruptedJob.load()) {
        control->AbortFromSignal();
    }
}

}  // namespace

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

CInterruptGuard::CInterruptGuard(CJobControl& control) {
    theInterruptedJob.store(&control);
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInterrupt);
    ::sigaction(SIGTERM, &action, &previousTerminate);
}

CInterruptGuard::~CInterruptGuard() {
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
    theInterruptedJob.store(nullptr);
}
