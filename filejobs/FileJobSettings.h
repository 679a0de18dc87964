// The file-job fields of the settings object and the engine: opening the job's files from the
// fields, handing them over to a job, and clearing them when it has ended.
#pragma once

#include <cstdint>

#include "filejobs/FileJob.h"
#include "store/Settings.h"

enum class JobDirection { Encrypt, Decrypt };

// Opens and checks the files named by jobSourcePath and jobTargetPath, the source into
// jobSourceFile: 1 when the job may start, 0 after a message.
int PrepareFileJob(CSettings& settings, std::int64_t sizeLimit = kMaxJobFileSize);

// On the user-interface thread, before the worker starts: moves the open source file into a job,
// copies the paths, the header or the decryption values, the passes and the key and IV of
// settings.cipher (a text encryption may change those while the job runs), and sets the running
// flag of the direction.
CFileJob TakeFileJob(CSettings& settings, JobDirection direction);

// On the user-interface thread, when the job's finish has arrived: clears the running flag and
// the job fields, so that only that thread ever writes them.
void EndFileJob(CSettings& settings, JobDirection direction);
