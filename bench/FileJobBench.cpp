// Runs one file job for bench/filejobs.sh: encrypts or decrypts a file with a password and
// prints the wall time and this process's peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cipher/Rijndael.h"
#include "filejobs/FileJob.h"

int main(int argc, char** argv) {
    // The lone "--rounds" argument prints the name of the implementation this process chose (CPU
    // check, narrowed by QUILLVAULT_RIJNDAEL) and runs no job.
    if (argc == 2 && std::string(argv[1]) == "--rounds") {
        std::printf("%s\n", RijndaelImplName(ActiveRijndaelImpl()));
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s encrypt|decrypt SOURCE TARGET PASSWORD [PASSES]\n",
                     argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    // The clock starts before preparation, so preparing the job counts in the printed seconds.
    auto start = std::chrono::steady_clock::now();
    CFileJob job;
    job.sourcePath = argv[2];
    job.targetPath = argv[3];
    job.announceCompletion = false;
    if (!PrepareFileJob(job.sourcePath, job.targetPath, job.source)) {
        return 1;
    }
    // Any mode other than "encrypt" is run as a decryption. The optional fifth argument is the
    // pass count, and it is 1 when absent.
    if (mode == "encrypt") {
        PrepareEncryptionJob(job, argv[4], argc > 5 ? std::atoi(argv[5]) : 1, true);
    } else if (PrepareDecryptionJob(job, argv[4]) != JobOutcome::Ok) {
        return 1;
    }
    CJobControl control;
    CJobResult result =
        mode == "encrypt" ? RunEncryptionJob(job, control) : RunDecryptionJob(job, control);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is given in kilobytes of 1024 bytes, which matches the peak_kib label.
    std::printf("seconds %.3f peak_kib %ld\n", seconds, usage.ru_maxrss);
    // Exits 0 only when the job's outcome is Ok; usage errors exit 2 and other failures exit 1.
    return result.outcome == JobOutcome::Ok ? 0 : 1;
}
