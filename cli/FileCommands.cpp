// encrypt-file and decrypt-file: the file engine from the command line, with progress on a
// terminal and Ctrl+C as the window's Cancel.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "cipher/TextFormat.h"
#include "cipher/Wipe.h"
#include "cli/Commands.h"
#include "cli/EncryptionOptions.h"
#include "cli/JobConsole.h"
#include "cli/PasswordSource.h"
#include "filejobs/FileJob.h"

namespace {

// Joined by FileEpilogue with the password-source and exit-status texts into the last part of each
// command's help.
const char kReplaceHelp[] =
    "Without -o the file is replaced by its encrypted (decrypted) form. The result is written\n"
    "to a temporary file beside the target and takes the target's place only once it is\n"
    "complete, so a failure or Ctrl+C leaves the source as it was and no target.\n";

const char kFileExitStatuses[] =
    "Exit status: 0 done, 1 failure or interrupted, 2 usage error, 3 wrong password, 4 not\n"
    "encrypted.\n";

std::string FileEpilogue() {
    return std::string(kReplaceHelp) + "\n" + kPasswordSourcesHelp + "\n" + kFileExitStatuses;
}

// "1:05" or "1:02:05".
std::string Duration(double seconds) {
    // Rounds to the nearest second and treats negatives as zero; 3725.4 rounds to 3725, which is
    // over an hour and prints as 1:02:05.
    long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
    // 32 bytes hold the longest long in hours plus ":mm:ss" and the terminating zero.
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

// One progress line on standard error, redrawn at most five times a second: percentage, speed
// and time left of the passes.
class CProgressLine {
public:
    void Update(const CJobProgress& progress) {
        auto now = std::chrono::steady_clock::now();
        // Only the processing phase with a positive total is drawn, which also keeps the
        // percentage from dividing by zero.
        if (progress.phase != JobPhase::Processing || progress.total <= 0) {
            return;
        }
        // The first update fixes the start time and draws; later ones within 200 ms of the last
        // draw are dropped unless done has reached total, so the closing figure is not lost.
        if (!started_) {
            started_ = true;
            start_ = now;
        } else if (now - shown_ < std::chrono::milliseconds(200) &&
                   progress.done < progress.total) {
            return;
        }
        shown_ = now;
        // Speed is the average since the first drawn update, in bytes per second; 50 MiB done in
        // 10 s shows 5.0 MiB/s, and 100 MiB still to go then shows 0:20 left.
        double elapsed = std::chrono::duration<double>(now - start_).count();
        double rate = elapsed > 0 ? static_cast<double>(progress.done) / elapsed : 0;
        double percent =
            100.0 * static_cast<double>(progress.done) / static_cast<double>(progress.total);
        // On the first draw elapsed is zero, so the rate is zero and the time left shows as -:--.
        std::string left =
            rate > 0 ? Duration(static_cast<double>(progress.total - progress.done) / rate)
                     : std::string("-:--");
        // The leading carriage return redraws the same line, and the trailing spaces cover the end
        // of a longer earlier text.
        std::fprintf(stderr, "\r%5.1f%%  %8.1f MiB/s  %s left   ", percent, rate / 1048576.0,
                     left.c_str());
        std::fflush(stderr);
        drawn_ = true;
    }

    // Blanks the line with 40 spaces and returns to its start, only when something was drawn, so a
    // message that follows begins at the left edge.
    void Clear() {
        if (drawn_) {
            std::fprintf(stderr, "\r%40s\r", "");
            std::fflush(stderr);
            drawn_ = false;
        }
    }

private:
    bool started_ = false;
    bool drawn_ = false;
    // start_ is set once, at the first processing update; shown_ is the time of the last draw,
    // against which the 200 ms limit is measured.
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
};

// Clears the progress line before a message of the job, so that the message starts a line.
class CProgressReporter : public CReporter {
public:
    // Takes the place of the reporter SetReporter returns for the object's lifetime and puts that
    // one back in the destructor.
    explicit CProgressReporter(CProgressLine& line) : line_(line) { previous_ = SetReporter(this); }
    ~CProgressReporter() override { SetReporter(previous_); }

    void ShowMessage(const std::string& caption, const std::string& groupTitle,
                     const std::string& text, int iconId) override {
        line_.Clear();
        // Messages go on to the reporter that was current before, or to the own CCliReporter when
        // there was none.
        CReporter& target = previous_ != nullptr ? *previous_ : fallback_;
        target.ShowMessage(caption, groupTitle, text, iconId);
    }

private:
    CProgressLine& line_;
    CReporter* previous_ = nullptr;
    CCliReporter fallback_;
};

// The two file commands differ only in this flag and their help.
struct CFileCommand {
    bool decrypt = false;
    CCommandHelp help;
};

// Parses the arguments, picks the password source, checks target and source, reads the password,
// prepares the cipher and runs the job, turning each stop into an exit status; usage and file
// errors come before any prompt.
int RunFileCommand(const CFileCommand& command, const std::vector<std::string>& args) {
    const CCommandHelp& help = command.help;
    CArgumentParser parser;
    parser.AddPositional("SOURCE",
                         "the file to " + std::string(command.decrypt ? "decrypt" : "encrypt"));
    parser.AddOption("--output", "TARGET", "write the result to TARGET (default: replace SOURCE)",
                     "-o");
    if (!command.decrypt) {
        AddEncryptionOptions(parser);
    }
    parser.AddFlag("--force", "replace an existing TARGET other than SOURCE");
    parser.AddFlag("--quiet", "show no progress on the terminal", "-q");
    AddPasswordSourceOptions(parser, kPasswordStem, "the password");
    CParsedArguments parsed;
    int status = kExitOk;
    if (!ParseCommandArguments(parser, help, args, parsed, status)) {
        return status;
    }
    int passes = 1;
    // For decryption the pass count parsed here is not used; the header's count goes into the job
    // instead.
    if ((status = PassesFromArguments(parsed, help.name, passes)) != kExitOk) {
        return status;
    }
    CCommandPassword password(help.name,
                              command.decrypt ? PasswordUse::Decryption : PasswordUse::Encryption);
    // Begin checks the password source options; the password is normally read later by Get, after
    // the file checks.
    if ((status = password.Begin(parsed)) != kExitOk) {
        return status;
    }

    CFileJob job;
    job.sourcePath = parsed.positionals[0];
    // Without -o the target is the source itself, so the job replaces it.
    job.targetPath = parsed.Value("--output", job.sourcePath);
    job.announceCompletion = false;
    // Replacing the source itself needs no --force; any other existing target does.
    if (job.targetPath != job.sourcePath && PathExists(job.targetPath) && !parsed.Has("--force")) {
        ReportError("'" + job.targetPath + "' exists; give --force to replace it.");
        return kExitFailure;
    }
    CJobResult prepared;
    // Opens the source into job.source with kMaxJobFileSize as the size limit; a failure ends with
    // the failure status.
    if (!PrepareFileJob(job.sourcePath, job.targetPath, job.source, kMaxJobFileSize, &prepared)) {
        return kExitFailure;
    }

    // A file that is not encrypted is refused before any password is asked for.
    std::optional<EncryptedHeader> header;
    if (command.decrypt) {
        std::string text = ReadFileHeader(job.source);
        if (text.empty()) {
            ReportError("'" + job.sourcePath +
                        "' is empty or begins with a zero byte: it is not an encrypted file.");
            return kExitFailure;
        }
        header = ParseEncryptedHeader(text, false);
        if (!header) {
            ReportWarning(kFileNotEncryptedMessage);
            return kExitNotEncrypted;
        }
    }

    // Get reads the password if Begin did not, and rejects an empty or all-space one; key refers
    // to storage inside password.
    const std::string& key = password.Get(status);
    if (status != kExitOk) {
        return status;
    }

    if (command.decrypt) {
        CAesCipher cipher;
        // A failed PrepareDecryption is reported as a wrong password, so the job never starts with
        // a key that does not fit.
        if (!PrepareDecryption(cipher, *header, key)) {
            ReportWarning(kWrongPasswordMessage);
            return kExitWrongPassword;
        }
        // Layout and pass count come from the file's header, and the key and IV as hex text from
        // the prepared cipher.
        job.dataOffset = header->dataStart;
        job.pad = header->pad;
        job.passes = header->passes;
        job.keyHex = cipher.keyHex;
        job.ivHex = cipher.ivHex;
    } else {
        // The check value is written unless --no-check is given.
        PrepareEncryptionJob(job, key, passes, !parsed.Has("--no-check"));
    }

    CJobControl control;
    CProgressLine progress;
    std::optional<CProgressReporter> reporter;
    // Progress is drawn only on a terminal and without --quiet; otherwise the job runs without an
    // observer and messages go to the current reporter unchanged.
    if (!parsed.Has("--quiet") && StandardErrorIsTerminal()) {
        control.SetObserver([&progress](const CJobProgress& p) { progress.Update(p); });
        reporter.emplace(progress);
    }
    CJobResult result;
    {
        // The guard lives only for the job run, so Ctrl+C aborts the job while it runs and acts as
        // usual before and after.
        CInterruptGuard interrupt(control);
        result = command.decrypt ? RunDecryptionJob(job, control) : RunEncryptionJob(job, control);
    }
    // The line is cleared before the reporter goes and before the closing messages, so each of
    // them starts on a line of its own.
    progress.Clear();
    reporter.reset();
    // Each outcome maps to one status; any outcome not listed ends as a failure.
    switch (result.outcome) {
        case JobOutcome::Ok:
            return kExitOk;
        case JobOutcome::Aborted:
            ReportError("Interrupted: '" + job.sourcePath + "' is as it was.");
            return kExitFailure;
        case JobOutcome::NotEncrypted:
            return kExitNotEncrypted;
        case JobOutcome::WrongPassword:
            return kExitWrongPassword;
        default:
            return kExitFailure;
    }
}

}  // namespace

// Hands its help and the encrypting flag to the shared runner; the context is not used.
int RunEncryptFile(const std::vector<std::string>& args, CCliContext&) {
    CFileCommand command{
        false,
        {"encrypt-file",
         "SOURCE [-o TARGET] [--passes N] [--no-check] [--force] [--quiet] [PASSWORD-SOURCE]",
         "Encrypts a file of up to 2,000,000,000 bytes. Without a password source the password\n"
         "is asked for twice. On a terminal the progress shows on standard error.\n",
         FileEpilogue()}};
    return RunFileCommand(command, args);
}

int RunDecryptFile(const std::vector<std::string>& args, CCliContext&) {
    CFileCommand command{
        true,
        {"decrypt-file", "SOURCE [-o TARGET] [--force] [--quiet] [PASSWORD-SOURCE]",
         "Decrypts a file made by encrypt-file or by the program. On a terminal the progress\n"
         "shows on standard error.\n",
         FileEpilogue()}};
    return RunFileCommand(command, args);
}
