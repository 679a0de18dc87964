// Files as the program uses them: exclusive opening, the file-error cause codes of its
// messages, unique temporary files and atomic replacement. The system calls are made by one
// file per platform (FileSystem_win.cpp, FileSystem_posix.cpp); FileSystem.cpp holds what is
// the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// File-error cause codes, the numbers shown in "File open error %d" and similar messages.
enum FileCause : int {
    kFileCauseNone = 0,
    kFileCauseGeneric = 1,
    kFileCauseNotFound = 2,
    kFileCauseBadPath = 3,
    kFileCauseTooManyOpen = 4,
    kFileCauseAccessDenied = 5,
    kFileCauseInvalidFile = 6,
    kFileCauseRemoveCurrentDir = 7,
    kFileCauseDirectoryFull = 8,
    kFileCauseBadSeek = 9,
    kFileCauseHardIo = 10,
    kFileCauseSharingViolation = 11,
    kFileCauseLockViolation = 12,
    kFileCauseDiskFull = 13,
    kFileCauseEndOfFile = 14,
};

class CFile {
public:
    enum class Mode {
        Read,            // existing file, read only
        ReadWrite,       // existing file, read and write
        CreateTruncate,  // created, or emptied when it exists; read and write
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;

    // exclusive: nobody else may open the file while it is open (share mode 0 on Windows, an
    // advisory lock elsewhere). On failure Cause() tells why.
    bool Open(const std::string& path, Mode mode, bool exclusive = false);
    void Close();
    bool IsOpen() const;

    // Reads up to size bytes from the current position: the count read, 0 at the end, -1 on
    // failure.
    std::int64_t Read(void* buffer, std::size_t size);
    // Reads exactly size bytes at offset (fewer only at the end): the count, or -1.
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size);
    bool Write(const void* data, std::size_t size);
    bool WriteAt(std::int64_t offset, const void* data, std::size_t size);
    bool Seek(std::int64_t offset);
    std::int64_t Size();  // -1 on failure
    bool SetLength(std::int64_t length);
    bool FlushToDisk();

    // Positional reads and writes that several threads may issue on one open file at the same
    // time (pread/pwrite; ReadFile/WriteFile with an offset on Windows). They leave Cause()
    // alone, which is not thread-safe, and give the cause of a failure through *cause. They
    // may move the current position on Windows, so do not mix them with Read/Write/Seek.
    // Reads size bytes at offset (fewer only at the end): the count, or -1.
    std::int64_t ReadAtOffset(std::int64_t offset, void* buffer, std::size_t size,
                              int* cause) const;
    bool WriteAtOffset(std::int64_t offset, const void* data, std::size_t size, int* cause) const;

    int Cause() const { return cause_; }
    const std::string& Path() const { return path_; }

private:
    bool Fail(int cause);
    // Writes all size bytes at offset (at the current position when offset is negative), as far
    // as the test limit lets them through; false with the cause.
    bool WriteAll(std::int64_t offset, const void* data, std::size_t size, int* cause) const;
    // One read or write of the platform at offset, or at the current position when offset is
    // negative: the count (0 at the end of the file), or -1 with the cause. Implemented by each
    // platform file.
    std::int64_t ReadSome(std::int64_t offset, void* buffer, std::size_t size, int* cause) const;
    std::int64_t WriteSome(std::int64_t offset, const void* data, std::size_t size,
                           int* cause) const;
    std::intptr_t handle_ = -1;
    std::string path_;
    int cause_ = kFileCauseNone;
};

extern const char kPathSeparator;

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool RemoveFile(const std::string& path, int* cause = nullptr);
bool MakeDirectory(const std::string& path, int* cause = nullptr);

// Puts the file `from` in place of `to` in one step, replacing an existing `to`, and makes the
// change durable. Both must be on the same volume.
bool ReplaceFileAtomically(const std::string& from, const std::string& to, int* cause = nullptr);

// Creates a new, uniquely named, empty file "<prefix>....tmp" in folder and returns its path;
// "" on failure.
std::string CreateTempFile(const std::string& folder, const std::string& prefix,
                           int* cause = nullptr);

// Writes the bytes to path through a temporary file in the same folder that replaces the old
// file only once it is complete, so a failed write never loses the old file.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         int* cause = nullptr);

// Gives a new file (a temporary file that is to replace `like`) the permissions `like` has, or
// those of a newly created file when `like` does not exist. Windows gives new files the
// folder's inherited permissions already; there it does nothing.
void SetPermissionsLike(const std::string& file, const std::string& like);

// Reads a whole file; false with the cause when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& contents, int* cause = nullptr);

// The folder part of a path (without the last separator), "" when there is none.
std::string FolderOf(const std::string& path);
// The folder of path as a place for new files beside it: with its last separator, so that
// the roots "/" and "C:\" stay roots; "" for a path without a folder (the current folder).
std::string FolderForNewFiles(const std::string& path);
// folder + separator + name (no separator added when folder already ends in one).
std::string JoinPath(const std::string& folder, const std::string& name);

// Maps the platform's error number (errno, or GetLastError on Windows) to a cause code.
int FileCauseFromPlatformError(int error);

// Tests: after `bytes` more bytes have been written through CFile, writes fail as on a full
// disk. A negative value turns the limit off.
void SetWriteLimitForTesting(std::int64_t bytes);

// For the platform files: *cause = value, unless cause is null.
void SetCause(int* cause, int value);
