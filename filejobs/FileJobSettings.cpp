// The file-job fields of the settings object and the engine.
#include "filejobs/FileJobSettings.h"

#include "cipher/Wipe.h"

// Wraps the engine's check, which opens the source into settings.jobSourceFile and shows its own
// message on failure, and turns its true or false into 1 or 0.
int PrepareFileJob(CSettings& settings, std::int64_t sizeLimit) {
    return PrepareFileJob(settings.jobSourcePath, settings.jobTargetPath, settings.jobSourceFile,
                          sizeLimit)
               ? 1
               : 0;
}

CFileJob TakeFileJob(CSettings& settings, JobDirection direction) {
    CFileJob job;
    job.sourcePath = settings.jobSourcePath;
    job.targetPath = settings.jobTargetPath;
    // The job takes over the open source file; the engine opens it again only if it is not open
    // and closes it on every ending path.
    job.source = std::move(settings.jobSourceFile);
    // The job gets its own copies of key and IV, which its destructor wipes, so later changes to
    // settings.cipher leave a running job alone.
    job.keyHex = settings.cipher.keyHex;
    job.ivHex = settings.cipher.ivHex;
    if (direction == JobDirection::Encrypt) {
        job.header = settings.jobHeader;
        job.passes = settings.currentPasses;
        settings.encryptionRunning = 1;
    } else {
        job.dataOffset = settings.jobDataOffset;
        job.pad = settings.jobPad;
        job.passes = settings.jobPasses;
        settings.decryptionRunning = 1;
    }
    return job;
}

void EndFileJob(CSettings& settings, JobDirection direction) {
    if (direction == JobDirection::Encrypt) {
        settings.encryptionRunning = 0;
    } else {
        settings.decryptionRunning = 0;
    }
    settings.jobSourcePath.clear();
    settings.jobTargetPath.clear();
    // The header is wiped rather than only cleared.
    SecureWipe(settings.jobHeader);
    settings.jobDataOffset = 0;
    settings.jobPad = 0;
    settings.jobSourceFile.Close();
    settings.jobTargetFile.Close();
}
