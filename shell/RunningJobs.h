// What the exit sequence needs of a running file job. The progress window of a job implements
// this and registers itself here while its worker runs; ExitProgram then suspends the job,
// asks, resumes it and, on Yes, aborts it through the window's job messages.
#pragma once

#include "shell/Win.h"

class CRunningJob {
public:
    virtual ~CRunningJob() = default;
    // The progress window: receives WM_JOB_SUSPEND, WM_JOB_RESUME and WM_JOB_ABORT.
    virtual HWND ProgressWindow() const = 0;
    // The worker's sameFile and passesDone are both set: the target replaces the source right
    // now, and stopping may lose the user's data.
    virtual bool MayLoseData() const = 0;
};

// The running encryption and decryption jobs; nullptr while none runs.
extern CRunningJob* theEncryptionJob;
extern CRunningJob* theDecryptionJob;
