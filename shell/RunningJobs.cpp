// The registered running file jobs.
#include "shell/RunningJobs.h"

CRunningJob* theEncryptionJob = nullptr;
CRunningJob* theDecryptionJob = nullptr;
