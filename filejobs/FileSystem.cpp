// The platform-independent parts of the file layer.
#include "filejobs/FileSystem.h"

#include <atomic>
#include <utility>

namespace {

// Bytes the test limit still lets through, shared by every CFile in the process. Any negative
// value means no limit.
std::atomic<std::int64_t> writeLimit{-1};

// How much of a write of size bytes the test limit lets through.
std::size_t ClampToWriteLimit(std::size_t size, bool* limited) {
    *limited = false;
    // Several threads may write at once (the file engine's workers), so the remainder is taken
    // with a compare-and-swap.
    std::int64_t limit = writeLimit.load();
    // When the exchange fails, compare_exchange_weak reloads limit with the current value. Each
    // retry therefore recomputes the share from what other threads left, and a limit that was
    // turned off meanwhile ends the loop through the negative check.
    for (;;) {
        if (limit < 0) {
            return size;
        }
        std::size_t allowed = size;
        if (static_cast<std::int64_t>(size) > limit) {
            allowed = static_cast<std::size_t>(limit);
        }
        // Example: a limit of 100 and a size of 150 give allowed 100. The limit drops to 0 and
        // limited becomes true, so a later write of any positive size is allowed 0 bytes.
        if (writeLimit.compare_exchange_weak(limit, limit - static_cast<std::int64_t>(allowed))) {
            *limited = allowed < size;
            return allowed;
        }
    }
}

}  // namespace

void SetWriteLimitForTesting(std::int64_t bytes) {
    // Every negative request is stored as -1, the single value ClampToWriteLimit treats as no
    // limit.
    writeLimit.store(bytes < 0 ? -1 : bytes);
}

void SetCause(int* cause, int value) {
    if (cause != nullptr) {
        *cause = value;
    }
}

CFile::CFile(CFile&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), cause_(other.cause_) {
    // The source's handle becomes -1, so its destructor and Close leave the moved file open.
    other.handle_ = -1;
}

CFile& CFile::operator=(CFile&& other) noexcept {
    if (this != &other) {
        // Closing first keeps this object's old handle from leaking. The self-check keeps a
        // self-move from closing its own file.
        Close();
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        cause_ = other.cause_;
        other.handle_ = -1;
    }
    return *this;
}

CFile::~CFile() {
    Close();
}

bool CFile::IsOpen() const {
    return handle_ != -1;
}

bool CFile::Fail(int cause) {
    // Returns false so failing paths can end with return Fail(cause).
    cause_ = cause;
    return false;
}

std::int64_t CFile::Read(void* buffer, std::size_t size) {
    if (!IsOpen()) {
        Fail(kFileCauseInvalidFile);
        return -1;
    }
    int cause = kFileCauseNone;
    // A negative offset makes ReadSome read at the current position and advance it.
    std::int64_t n = ReadSome(-1, buffer, size, &cause);
    if (n < 0) {
        Fail(cause);
    }
    return n;
}

bool CFile::WriteAll(std::int64_t offset, const void* data, std::size_t size, int* cause) const {
    bool limited = false;
    // When limited is set, the clamped part is still written and only then does the call fail with
    // kFileCauseDiskFull. The file then holds exactly the bytes the limit allowed.
    size = ClampToWriteLimit(size, &limited);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        std::int64_t n = WriteSome(offset, bytes, size, cause);
        if (n < 0) {
            return false;
        }
        bytes += n;
        // Only a positional write moves offset here. At the current position the system advances
        // the position itself.
        if (offset >= 0) {
            offset += n;
        }
        size -= static_cast<std::size_t>(n);
    }
    if (limited) {
        *cause = kFileCauseDiskFull;
        return false;
    }
    return true;
}

bool CFile::Write(const void* data, std::size_t size) {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    int cause = kFileCauseNone;
    // Fail returns false, so a failed write yields false with cause_ set from WriteAll.
    return WriteAll(-1, data, size, &cause) || Fail(cause);
}

std::int64_t CFile::ReadAtOffset(std::int64_t offset, void* buffer, std::size_t size,
                                 int* cause) const {
    if (!IsOpen() || offset < 0) {
        // Only the caller's cause is touched, never cause_, so threads sharing the file do not
        // race on it.
        SetCause(cause, IsOpen() ? kFileCauseBadSeek : kFileCauseInvalidFile);
        return -1;
    }
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // A positional read may return fewer bytes than asked. The loop continues from the new offset
    // until size bytes are read or a read of 0 marks the end of the file.
    while (done < size) {
        int why = kFileCauseNone;
        std::int64_t n =
            ReadSome(offset + static_cast<std::int64_t>(done), out + done, size - done, &why);
        if (n < 0) {
            SetCause(cause, why);
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool CFile::WriteAtOffset(std::int64_t offset, const void* data, std::size_t size,
                          int* cause) const {
    if (!IsOpen() || offset < 0) {
        SetCause(cause, IsOpen() ? kFileCauseBadSeek : kFileCauseInvalidFile);
        return false;
    }
    int why = kFileCauseNone;
    if (!WriteAll(offset, data, size, &why)) {
        SetCause(cause, why);
        return false;
    }
    return true;
}

std::int64_t CFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) {
    // Seek and Read record their failure in cause_, so a -1 here leaves Cause() telling why.
    if (!Seek(offset)) {
        return -1;
    }
    std::size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < size) {
        std::int64_t n = Read(out + done, size - done);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool CFile::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
    return Seek(offset) && Write(data, size);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, int* cause) {
    int localCause = kFileCauseNone;
    // why aliases the caller's cause when one is given and a local otherwise, so the steps below
    // can assign it without null checks.
    int& why = cause != nullptr ? *cause : localCause;
    // The temporary file lies in the target's folder because ReplaceFileAtomically needs both on
    // one volume.
    std::string temp = CreateTempFile(FolderForNewFiles(path), "QVL", &why);
    if (temp.empty()) {
        return false;
    }
    CFile file;
    // The data reaches the disk before the replace, so the target never names a file whose bytes
    // are not yet written out.
    bool ok = file.Open(temp, CFile::Mode::CreateTruncate) && file.Write(data, size) &&
              file.FlushToDisk();
    if (!ok) {
        why = file.Cause();
    }
    // Closed before the replace, so no handle of this object is open on the temporary file while
    // it is moved or removed.
    file.Close();
    if (ok && !ReplaceFileAtomically(temp, path, &why)) {
        ok = false;
    }
    if (!ok) {
        // RemoveFile gets no cause, so why keeps the cause of the first failure.
        RemoveFile(temp);
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& contents, int* cause) {
    contents.clear();
    CFile file;
    if (!file.Open(path, CFile::Mode::Read)) {
        if (cause != nullptr) {
            *cause = file.Cause();
        }
        return false;
    }
    // Reads in 64 KiB blocks until a read returns 0. On a failed read, contents keep the bytes
    // read so far.
    char buffer[65536];
    for (;;) {
        std::int64_t n = file.Read(buffer, sizeof buffer);
        if (n < 0) {
            if (cause != nullptr) {
                *cause = file.Cause();
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string FolderOf(const std::string& path) {
    // On Windows both separators count. Example: "C:\a\b.txt" gives "C:\a", while "/x" gives ""
    // because the separator at position 0 is dropped with everything after it.
    std::size_t pos = path.find_last_of(kPathSeparator == '\\' ? "\\/" : "/");
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string FolderForNewFiles(const std::string& path) {
    std::size_t pos = path.find_last_of(kPathSeparator == '\\' ? "\\/" : "/");
    // The separator is kept: "/x" gives "/", "C:\b.txt" gives "C:\", and "b.txt" gives "", which
    // CreateTempFile treats as the current folder.
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    char last = folder.back();
    // A trailing '/' is accepted on Windows too. Example: "dir" and "f" give "dir/f" on POSIX, and
    // "dir/" gives the same without a doubled separator.
    if (last == kPathSeparator || last == '/') {
        return folder + name;
    }
    return folder + kPathSeparator + name;
}
