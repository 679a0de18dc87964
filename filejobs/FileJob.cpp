// The file encryption engine: checks before a job, and the encryption and decryption jobs.
//
// A job reads the source in chunks, does all passes of a chunk while it is in the cache, and
// writes it at its place in a temporary file beside the target; the workers take chunks in
// turn, one per core. The finished temporary file replaces the target in one atomic step, so
// until then the source and an existing target are untouched, whatever happens.
#include "filejobs/FileJob.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cipher/AesCipher.h"
#include "cipher/Report.h"
#include "cipher/Rijndael.h"
#include "cipher/TextFormat.h"
#include "cipher/Wipe.h"

namespace {

// Between two checkpoints: small enough that an abort or a suspension is seen within a few
// milliseconds even with ten passes of the slowest implementation.
constexpr std::size_t kSliceBytes = 64 * 1024;
constexpr int kMaxWorkers = 8;

const char kTempPrefix[] = "QVL";

void ShowError(const std::string& text) {
    ReportMessage("Error", "", text, IDI_NOTICE);
}

void ShowWarning(const std::string& text) {
    ReportMessage("Warning", "", text, IDI_NOTICE);
}

std::string OpenErrorText(const std::string& path, int cause) {
    return FormatText("Could not open file \"%s\", open error %d", path.c_str(), cause);
}

std::string CreateErrorText(const std::string& path, int cause) {
    return FormatText("Could not create file \"%s\", open error %d", path.c_str(), cause);
}

std::string TempErrorText(int cause) {
    return FormatText("Could not open temporary file.\nOpen error %d", cause);
}

std::string TooLargeText(const std::string& path) {
    return "Size of file \"" + path + "\" too large ( > 2Gb). Encryption/decryption is impossible.";
}

CJobResult Outcome(JobOutcome outcome, int cause = kFileCauseNone) {
    CJobResult result;
    result.outcome = outcome;
    result.cause = cause;
    return result;
}

CJobResult IoFailure(const std::string& text, int cause) {
    ShowError(text);
    return Outcome(JobOutcome::IoError, cause);
}

std::int64_t RoundUpToBlock(std::int64_t bytes) {
    return (bytes + 31) / 32 * 32;
}

// The result is made in the target's folder, which must therefore take new files.
bool FolderTakesNewFiles(const std::string& target, int* cause) {
    std::string probe = CreateTempFile(FolderForNewFiles(target), kTempPrefix, cause);
    if (probe.empty()) {
        return false;
    }
    RemoveFile(probe);
    return true;
}

// An existing target must be writable and not in use; nothing is changed.
bool TargetCanBeWritten(const std::string& target, int* cause) {
    if (PathExists(target)) {
        CFile probe;
        if (!probe.Open(target, CFile::Mode::ReadWrite, true)) {
            *cause = probe.Cause();
            return false;
        }
    }
    return FolderTakesNewFiles(target, cause);
}

bool EnsureSourceOpen(CFileJob& job, CJobResult* failure) {
    if (job.source.IsOpen()) {
        return true;
    }
    if (job.source.Open(job.sourcePath, CFile::Mode::Read, true)) {
        return true;
    }
    *failure = IoFailure(OpenErrorText(job.sourcePath, job.source.Cause()), job.source.Cause());
    return false;
}

// The passes the header announces, so that the file always agrees with its header.
int HeaderPasses(const std::string& headerFields, int fallback) {
    std::string text = headerFields + "0*";
    std::optional<EncryptedHeader> parsed = ParseEncryptedHeader(text, false);
    return parsed ? parsed->passes : fallback;
}

// Where the bytes of a job come from and go to.
struct CJobPlan {
    bool decrypt = false;
    int passes = 1;
    std::int64_t inOffset = 0;       // first data byte in the source
    std::int64_t inLength = 0;       // data bytes in the source
    std::int64_t outOffset = 0;      // first data byte in the result (after the header)
    std::int64_t outLength = 0;      // data bytes the result keeps
    std::int64_t processLength = 0;  // bytes to transform: every block that reaches the result
};

// A temporary file that is closed and deleted unless the job hands it over.
struct CTempResult {
    std::string path;
    CFile file;
    ~CTempResult() {
        file.Close();
        if (!path.empty()) {
            RemoveFile(path);
        }
    }
};

// What the workers share.
class CChunkWork {
public:
    CChunkWork(const CJobPlan& plan, const RijndaelKey& key, const std::uint8_t* iv,
               const CFile& source, const CFile& target, CJobControl& control,
               std::size_t chunkSize)
        : plan_(plan),
          key_(key),
          iv_(iv),
          source_(source),
          target_(target),
          control_(control),
          chunkSize_(chunkSize) {}

    ~CChunkWork() { SecureWipe(filler_, sizeof filler_); }

    void Transform(std::uint8_t* data, std::size_t blocks, int passes) const {
        if (plan_.decrypt) {
            RijndaelDecryptBulk(key_, iv_, data, blocks, passes);
        } else {
            RijndaelEncryptBulk(key_, iv_, data, blocks, passes);
        }
    }

    // The bytes that complete a partial last block. The format was defined by a worker that
    // processed one block at a time in place, in a 32-byte buffer: its first pass read the short
    // block over the buffer's previous content, the block before after one pass (zeros when there
    // is none), and later passes saw the full block the first pass wrote.
    bool PrepareFiller() {
        std::int64_t partial = plan_.inLength % 32;
        if (plan_.passes <= 0 || partial == 0 || plan_.processLength <= plan_.inLength ||
            plan_.inLength < 32) {
            return true;
        }
        std::int64_t before = plan_.inLength - partial - 32;
        int cause = kFileCauseNone;
        if (source_.ReadAtOffset(plan_.inOffset + before, filler_, 32, &cause) != 32) {
            Fail(cause == kFileCauseNone ? kFileCauseEndOfFile : cause, true);
            return false;
        }
        Transform(filler_, 1, 1);
        return true;
    }

    void Work(std::vector<std::uint8_t>& buffer) {
        while (!failed_.load() && control_.Checkpoint()) {
            std::int64_t start = nextChunk_.fetch_add(1) * static_cast<std::int64_t>(chunkSize_);
            if (start >= plan_.processLength) {
                break;
            }
            if (!DoChunk(start, buffer.data())) {
                break;
            }
        }
    }

    bool Failed() const { return failed_.load(); }
    int FailureCause() const { return failureCause_; }
    bool FailureWasRead() const { return failureWasRead_; }

private:
    bool DoChunk(std::int64_t start, std::uint8_t* data) {
        std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(chunkSize_), plan_.processLength - start));
        std::size_t present = static_cast<std::size_t>(
            std::clamp<std::int64_t>(plan_.inLength - start, 0, static_cast<std::int64_t>(length)));
        int cause = kFileCauseNone;
        std::int64_t got = source_.ReadAtOffset(plan_.inOffset + start, data, present, &cause);
        if (got != static_cast<std::int64_t>(present)) {
            // Shorter than at the start: someone else cut the file.
            Fail(got < 0 ? cause : kFileCauseEndOfFile, true);
            return false;
        }
        if (present < length) {
            // Only the last block is short; the filler completes it.
            std::memcpy(data + present, filler_ + present % 32, length - present);
        }
        if (plan_.passes > 0) {
            for (std::size_t offset = 0; offset < length; offset += kSliceBytes) {
                if (!control_.Checkpoint()) {
                    return false;
                }
                std::size_t slice = std::min(kSliceBytes, length - offset);
                Transform(data + offset, slice / 32, plan_.passes);
                control_.AddDone(static_cast<std::int64_t>(slice));
            }
        } else {
            control_.AddDone(static_cast<std::int64_t>(length));
        }
        std::size_t keep = static_cast<std::size_t>(std::clamp<std::int64_t>(
            plan_.outLength - start, 0, static_cast<std::int64_t>(length)));
        if (keep > 0 && !target_.WriteAtOffset(plan_.outOffset + start, data, keep, &cause)) {
            Fail(cause, false);
            return false;
        }
        return true;
    }

    void Fail(int cause, bool whileReading) {
        std::lock_guard<std::mutex> lock(failureMutex_);
        if (!failed_.load()) {
            failureCause_ = cause;
            failureWasRead_ = whileReading;
            failed_.store(true);
        }
    }

    const CJobPlan& plan_;
    const RijndaelKey& key_;
    const std::uint8_t* iv_;
    const CFile& source_;
    const CFile& target_;
    CJobControl& control_;
    const std::size_t chunkSize_;
    std::uint8_t filler_[32] = {};
    std::atomic<std::int64_t> nextChunk_{0};
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    int failureCause_ = kFileCauseNone;
    bool failureWasRead_ = false;
};

int WorkerCount(const CFileJob& job, std::int64_t chunks) {
    int wanted = job.workers;
    if (wanted <= 0) {
        wanted = static_cast<int>(std::thread::hardware_concurrency());
    }
    wanted = std::clamp(wanted, 1, kMaxWorkers);
    return static_cast<int>(std::clamp<std::int64_t>(chunks, 1, wanted));
}

// Runs the workers: this thread and one helper per further core. Helpers that cannot be
// started leave their share to the others.
void RunWorkers(CChunkWork& work, int workers, std::size_t chunkSize) {
    std::vector<std::vector<std::uint8_t>> buffers;
    buffers.reserve(static_cast<std::size_t>(workers));  // the helpers hold references
    buffers.emplace_back(chunkSize);
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i) {
        try {
            buffers.emplace_back(chunkSize);
            std::vector<std::uint8_t>& buffer = buffers.back();
            helpers.emplace_back([&work, &buffer] { work.Work(buffer); });
        } catch (const std::exception&) {
            break;
        }
    }
    work.Work(buffers.front());
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // The buffers held the user's plain data.
    for (std::vector<std::uint8_t>& buffer : buffers) {
        SecureWipe(buffer.data(), buffer.size());
    }
}

CJobResult Execute(CFileJob& job, CJobControl& control, bool decrypt) {
    CJobResult failure;
    if (!EnsureSourceOpen(job, &failure)) {
        return failure;
    }
    if (!control.Checkpoint()) {
        return Outcome(JobOutcome::Aborted);
    }
    std::int64_t size = job.source.Size();
    if (size < 0) {
        return IoFailure(OpenErrorText(job.sourcePath, job.source.Cause()), job.source.Cause());
    }

    CJobPlan plan;
    plan.decrypt = decrypt;
    std::string header;
    if (decrypt) {
        std::int64_t m = size - job.dataOffset;
        if (job.dataOffset < 0 || m <= 0) {
            ShowWarning("File is not encrypted, couldn't decrypt file!");
            return Outcome(JobOutcome::NotEncrypted);
        }
        plan.passes = job.passes;
        plan.inOffset = job.dataOffset;
        plan.inLength = m;
        // Each pass rewrites whole blocks, so a truncated last block comes out complete.
        std::int64_t blocks = plan.passes > 0 ? RoundUpToBlock(m) : m;
        // The plain length, m - pad; a pad read as negative does not make the file longer
        // than the decrypted blocks.
        plan.outLength = std::clamp<std::int64_t>(m - job.pad, 0, blocks);
    } else {
        std::int64_t pad = (32 - size % 32) % 32;
        header = job.header + std::to_string(pad) + "*";
        plan.passes = HeaderPasses(job.header, std::clamp(job.passes, 1, 10));
        plan.inLength = size;
        plan.outOffset = static_cast<std::int64_t>(header.size());
        plan.outLength = size + pad;
    }
    plan.processLength =
        plan.passes > 0 ? std::min(RoundUpToBlock(plan.inLength), RoundUpToBlock(plan.outLength))
                        : plan.outLength;

    control.BeginPhase(JobPhase::Preparing, 0);
    if (!control.Checkpoint()) {
        return Outcome(JobOutcome::Aborted);
    }
    // The result is made beside the target, so that it can replace the target in one step
    // (same volume) and gets the permissions of a file created in that folder.
    CTempResult temp;
    int cause = kFileCauseNone;
    temp.path = CreateTempFile(FolderForNewFiles(job.targetPath), kTempPrefix, &cause);
    if (temp.path.empty()) {
        return IoFailure(TempErrorText(cause), cause);
    }
    if (!temp.file.Open(temp.path, CFile::Mode::CreateTruncate, true)) {
        return IoFailure(TempErrorText(temp.file.Cause()), temp.file.Cause());
    }
    SetPermissionsLike(temp.path, job.targetPath);
    if (!header.empty() && !temp.file.WriteAtOffset(0, header.data(), header.size(), &cause)) {
        return IoFailure(CreateErrorText(job.targetPath, cause), cause);
    }

    RijndaelKey key;
    if (makeKey(&key, decrypt ? 1 : 0, job.keyHex.c_str()) != RIJNDAEL_TRUE) {
        ReportMessage("Error", "AES", "makeKey error!", IDI_NOTICE);
        return Outcome(JobOutcome::KeyError);
    }
    CAesCipher ivHolder;
    if (ivHolder.cipherInit(job.ivHex.c_str()) != RIJNDAEL_TRUE) {
        ReportMessage("Error", "AES", "cipherInit error!", IDI_NOTICE);
        return Outcome(JobOutcome::KeyError);
    }

    std::size_t chunkSize = std::max<std::size_t>(32, job.chunkSize / 32 * 32);
    CChunkWork work(plan, key, ivHolder.iv, job.source, temp.file, control, chunkSize);
    control.BeginPhase(JobPhase::Processing, plan.processLength);
    if (work.PrepareFiller()) {
        std::int64_t chunks = (plan.processLength + static_cast<std::int64_t>(chunkSize) - 1) /
                              static_cast<std::int64_t>(chunkSize);
        RunWorkers(work, WorkerCount(job, chunks), chunkSize);
    }
    if (work.Failed()) {
        if (work.FailureWasRead()) {
            return IoFailure(OpenErrorText(job.sourcePath, work.FailureCause()),
                             work.FailureCause());
        }
        return IoFailure(CreateErrorText(job.targetPath, work.FailureCause()), work.FailureCause());
    }
    if (control.AbortRequested()) {
        return Outcome(JobOutcome::Aborted);
    }

    control.BeginPhase(JobPhase::Flushing, 0);
    if (!control.Checkpoint()) {
        return Outcome(JobOutcome::Aborted);
    }
    if (!temp.file.FlushToDisk()) {
        return IoFailure(CreateErrorText(job.targetPath, temp.file.Cause()), temp.file.Cause());
    }
    temp.file.Close();

    control.BeginPhase(JobPhase::Replacing, 0);
    if (!control.Checkpoint()) {
        return Outcome(JobOutcome::Aborted);
    }
    // The target may be the source, and Windows does not replace a file that is open.
    job.source.Close();
    if (!ReplaceFileAtomically(temp.path, job.targetPath, &cause)) {
        return IoFailure(CreateErrorText(job.targetPath, cause), cause);
    }
    temp.path.clear();  // it is the target now
    if (job.announceCompletion) {
        ShowWarning(decrypt ? "Decryption is completed." : "Encryption is completed.");
    }
    return Outcome(JobOutcome::Ok);
}

CJobResult RunJob(CFileJob& job, CJobControl& control, bool decrypt) {
    CJobResult result;
    try {
        result = Execute(job, control, decrypt);
    } catch (const std::exception&) {
        // Out of memory or threads: the temporary file is gone with the stack.
        result = IoFailure(CreateErrorText(job.targetPath, kFileCauseGeneric), kFileCauseGeneric);
    }
    job.source.Close();
    control.Finish(result);
    return result;
}

}  // namespace

CFileJob::~CFileJob() {
    SecureWipe(keyHex);
    SecureWipe(ivHex);
}

bool PrepareFileJob(const std::string& sourcePath, const std::string& targetPath, CFile& source,
                    std::int64_t sizeLimit, CJobResult* result) {
    CJobResult local;
    CJobResult& outcome = result != nullptr ? *result : local;
    outcome = Outcome(JobOutcome::Ok);
    auto fail = [&](const CJobResult& why, const std::string& text) {
        ShowError(text);
        source.Close();
        outcome = why;
        return false;
    };
    // In place the source is the target: opening it for writing stands for the target's check,
    // and only its folder is left to check.
    bool inPlace = sourcePath == targetPath;
    if (!source.Open(sourcePath, inPlace ? CFile::Mode::ReadWrite : CFile::Mode::Read, true)) {
        return fail(Outcome(JobOutcome::IoError, source.Cause()),
                    OpenErrorText(sourcePath, source.Cause()));
    }
    int cause = kFileCauseNone;
    if (!(inPlace ? FolderTakesNewFiles(targetPath, &cause)
                  : TargetCanBeWritten(targetPath, &cause))) {
        return fail(Outcome(JobOutcome::IoError, cause), OpenErrorText(targetPath, cause));
    }
    std::int64_t size = source.Size();
    if (size < 0) {
        return fail(Outcome(JobOutcome::IoError, source.Cause()),
                    OpenErrorText(sourcePath, source.Cause()));
    }
    if (size > sizeLimit) {
        return fail(Outcome(JobOutcome::TooLarge), TooLargeText(sourcePath));
    }
    return true;
}

std::string ReadFileHeader(CFile& source) {
    char buffer[257] = {};
    int cause = kFileCauseNone;
    if (source.ReadAtOffset(0, buffer, 256, &cause) < 0) {
        return std::string();
    }
    return std::string(buffer);
}

void PrepareEncryptionJob(CFileJob& job, const std::string& password, int passes, bool withCheck) {
    CAesCipher cipher;
    job.passes = std::clamp(passes, 1, 10);
    job.header = BuildEncryptedHeader(cipher, password, job.passes, withCheck);
    job.keyHex = cipher.keyHex;
    job.ivHex = cipher.ivHex;
}

JobOutcome PrepareDecryptionJob(CFileJob& job, const std::string& password) {
    CJobResult failure;
    if (!EnsureSourceOpen(job, &failure)) {
        return failure.outcome;
    }
    std::string text = ReadFileHeader(job.source);
    if (text.empty()) {
        job.source.Close();
        return JobOutcome::Empty;
    }
    std::optional<EncryptedHeader> header = ParseEncryptedHeader(text, false);
    if (!header) {
        job.source.Close();
        ShowWarning(kFileNotEncryptedMessage);
        return JobOutcome::NotEncrypted;
    }
    CAesCipher cipher;
    if (!PrepareDecryption(cipher, *header, password)) {
        job.source.Close();
        ShowWarning(kWrongPasswordMessage);
        return JobOutcome::WrongPassword;
    }
    job.dataOffset = header->dataStart;
    job.pad = header->pad;
    job.passes = header->passes;
    job.keyHex = cipher.keyHex;
    job.ivHex = cipher.ivHex;
    return JobOutcome::Ok;
}

CJobResult RunEncryptionJob(CFileJob& job, CJobControl& control) {
    return RunJob(job, control, false);
}

CJobResult RunDecryptionJob(CFileJob& job, CJobControl& control) {
    return RunJob(job, control, true);
}
