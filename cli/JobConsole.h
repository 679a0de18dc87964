// What the file commands need from the platform: whether standard error is a terminal, and
// Ctrl+C turned into an abort of the running job. One implementation per platform
// (JobConsole_posix.cpp, JobConsole_win.cpp).
#pragma once

#include "filejobs/JobControl.h"

bool StandardErrorIsTerminal();

// While it lives, Ctrl+C (and on POSIX systems a termination request) aborts the job, which then
// ends as after the window's Cancel, instead of ending the program in the middle of it.
class CInterruptGuard {
public:
    explicit CInterruptGuard(CJobControl& control);
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;
};
