// Ctrl+C and the console for the file commands on Windows.
#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>

#include "cli/JobConsole.h"

namespace {

std::atomic<CJobControl*> theInterruptedJob{nullptr};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    CJobControl* control = theInterruptedJob.load();
    if (control == nullptr) {
        return FALSE;
    }
    control->Abort();
    return TRUE;
}

}  // namespace

bool StandardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

CInterruptGuard::CInterruptGuard(CJobControl& control) {
    theInterruptedJob.store(&control);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

CInterruptGuard::~CInterruptGuard() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    theInterruptedJob.store(nullptr);
}
