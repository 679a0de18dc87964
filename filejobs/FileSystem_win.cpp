// The file layer on Windows (ANSI paths, as everywhere in the program).
#include <windows.h>

#include "filejobs/FileSystem.h"

const char kPathSeparator = '\\';

namespace {

HANDLE HandleOf(std::intptr_t handle) {
    // handle_ stores the HANDLE as an integer; this turns it back.
    return reinterpret_cast<HANDLE>(handle);
}

int LastCause() {
    // Reads GetLastError at the moment of the call, so it must follow the failing call before any
    // other system call.
    return FileCauseFromPlatformError(static_cast<int>(::GetLastError()));
}

}  // namespace

int FileCauseFromPlatformError(int error) {
    switch (error) {
        case NO_ERROR:
            return kFileCauseNone;
        case ERROR_FILE_NOT_FOUND:
            return kFileCauseNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_NETPATH:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return kFileCauseBadPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kFileCauseTooManyOpen;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        // ERROR_FILE_EXISTS and ERROR_ALREADY_EXISTS come from creating a path that exists and
        // count as access denied, as EEXIST does on POSIX.
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_NETWORK_ACCESS_DENIED:
            return kFileCauseAccessDenied;
        case ERROR_INVALID_HANDLE:
        case ERROR_INVALID_ACCESS:
            return kFileCauseInvalidFile;
        case ERROR_CURRENT_DIRECTORY:
            return kFileCauseRemoveCurrentDir;
        case ERROR_CANNOT_MAKE:
            return kFileCauseDirectoryFull;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK:
            return kFileCauseBadSeek;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_NOT_READY:
            return kFileCauseHardIo;
        case ERROR_SHARING_VIOLATION:
            return kFileCauseSharingViolation;
        case ERROR_LOCK_VIOLATION:
            return kFileCauseLockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return kFileCauseDiskFull;
        case ERROR_HANDLE_EOF:
            // ReadSome turns this into a count of 0 for positional reads, so only plain reads and
            // other calls report it as a cause.
            return kFileCauseEndOfFile;
        default:
            return kFileCauseGeneric;
    }
}

bool CFile::Open(const std::string& path, Mode mode, bool exclusive) {
    // As on POSIX, reopening closes the previous file first, and path_ names the file even when
    // opening fails.
    Close();
    path_ = path;
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if (mode == Mode::ReadWrite) {
        access |= GENERIC_WRITE;
    } else if (mode == Mode::CreateTruncate) {
        access |= GENERIC_WRITE;
        disposition = OPEN_ALWAYS;  // emptied below, once we hold the file
    }
    // With share 0, any other open of the file fails with ERROR_SHARING_VIOLATION while this
    // handle is open. Otherwise others may read and write it.
    DWORD share = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE h = ::CreateFileA(path.c_str(), access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return Fail(LastCause());
    }
    // A fresh handle points at offset 0, so SetEndOfFile there empties the file. This happens only
    // after CreateFileA holds the file with the chosen share mode.
    if (mode == Mode::CreateTruncate && !::SetEndOfFile(h)) {
        // The cause is taken before CloseHandle, which could replace the last error.
        int cause = LastCause();
        ::CloseHandle(h);
        return Fail(cause);
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    cause_ = kFileCauseNone;
    return true;
}

void CFile::Close() {
    if (handle_ != -1) {
        ::CloseHandle(HandleOf(handle_));
        handle_ = -1;
    }
}

bool CFile::Seek(std::int64_t offset) {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    // Negative offsets are refused before the call.
    if (offset < 0 || !::SetFilePointerEx(HandleOf(handle_), distance, nullptr, FILE_BEGIN)) {
        return Fail(kFileCauseBadSeek);
    }
    return true;
}

std::int64_t CFile::Size() {
    LARGE_INTEGER size;
    if (!IsOpen() || !::GetFileSizeEx(HandleOf(handle_), &size)) {
        Fail(IsOpen() ? LastCause() : kFileCauseInvalidFile);
        return -1;
    }
    return size.QuadPart;
}

bool CFile::SetLength(std::int64_t length) {
    // Seek moves the position to length and SetEndOfFile cuts the file there, so the position
    // stays at the new end. A negative length fails in Seek with kFileCauseBadSeek.
    if (!Seek(length)) {
        return false;
    }
    if (!::SetEndOfFile(HandleOf(handle_))) {
        return Fail(LastCause());
    }
    return true;
}

bool CFile::FlushToDisk() {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    if (!::FlushFileBuffers(HandleOf(handle_))) {
        return Fail(LastCause());
    }
    return true;
}

namespace {

OVERLAPPED OverlappedAt(std::int64_t offset) {
    OVERLAPPED at = {};
    // Splits the 64-bit offset into two 32-bit halves: offset 4294967312 gives Offset 16 and
    // OffsetHigh 1. The rest of the structure stays zero, including the event.
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return at;
}

}  // namespace

// On a handle opened for synchronous I/O, ReadFile and WriteFile with an OVERLAPPED offset are
// positional and the system serialises them per handle, so threads may share the handle.
std::int64_t CFile::ReadSome(std::int64_t offset, void* buffer, std::size_t size,
                             int* cause) const {
    // ReadFile takes a DWORD count, so larger requests are capped. They return a short count that
    // ReadAtOffset or the callers' loops continue from.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    OVERLAPPED at = OverlappedAt(offset);
    DWORD read = 0;
    // A null OVERLAPPED reads at the current position and advances it. at is built either way but
    // is passed only for offsets of 0 or more.
    if (!::ReadFile(HandleOf(handle_), buffer, chunk, &read, offset < 0 ? nullptr : &at)) {
        DWORD error = ::GetLastError();
        // A positional read at the end fails where a plain one reads nothing.
        if (offset >= 0 && error == ERROR_HANDLE_EOF) {
            return 0;
        }
        *cause = FileCauseFromPlatformError(static_cast<int>(error));
        return -1;
    }
    return read;
}

std::int64_t CFile::WriteSome(std::int64_t offset, const void* data, std::size_t size,
                              int* cause) const {
    // Capped as in ReadSome; WriteAll loops over the rest.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    OVERLAPPED at = OverlappedAt(offset);
    DWORD written = 0;
    if (!::WriteFile(HandleOf(handle_), data, chunk, &written, offset < 0 ? nullptr : &at)) {
        *cause = LastCause();
        return -1;
    }
    return written;
}

void SetPermissionsLike(const std::string&, const std::string&) {}

bool PathExists(const std::string& path) {
    // Any existing path counts, a file or a folder.
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::string& path, int* cause) {
    if (!::DeleteFileA(path.c_str())) {
        SetCause(cause, LastCause());
        return false;
    }
    return true;
}

bool MakeDirectory(const std::string& path, int* cause) {
    if (!::CreateDirectoryA(path.c_str(), nullptr)) {
        SetCause(cause, LastCause());
        return false;
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& from, const std::string& to, int* cause) {
    // MOVEFILE_REPLACE_EXISTING lets the move replace an existing target. MOVEFILE_WRITE_THROUGH
    // makes the call return only once the move is on disk, so no folder sync follows as on POSIX.
    if (!::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetCause(cause, LastCause());
        return false;
    }
    return true;
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix, int* cause) {
    // GetTempFileNameA writes up to MAX_PATH characters into name.
    char name[MAX_PATH + 16];
    // With 0 as the unique number the system picks a free name and creates the empty file itself.
    // An empty folder means the current one.
    if (::GetTempFileNameA(folder.empty() ? "." : folder.c_str(), prefix.c_str(), 0, name) == 0) {
        // Windows tells a missing folder from a missing file, so no check like CauseForPath's is
        // needed.
        SetCause(cause, LastCause());
        return std::string();
    }
    return std::string(name);
}
