// The file layer on POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "filejobs/FileSystem.h"

const char kPathSeparator = '/';

namespace {

int FdOf(std::intptr_t handle) {
    // On POSIX handle_ holds a file descriptor; the narrowing gives it back as an int.
    return static_cast<int>(handle);
}

// Syncs a folder so that a rename inside it survives a power failure.
void SyncFolder(const std::string& folder) {
    // An empty folder means the current one. Failures are ignored because the rename has already
    // happened.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ENOENT covers both a missing file and a missing folder; Windows tells them apart (file not
// found, path not found) and so do the messages.
int CauseForPath(int error, const std::string& path) {
    if (error == ENOENT) {
        // Example: a missing "/nope/f" whose folder "/nope" is absent gives kFileCauseBadPath. A
        // missing "/tmp/f" inside an existing "/tmp" stays kFileCauseNotFound.
        std::string folder = FolderOf(path);
        if (!folder.empty() && !IsDirectory(folder)) {
            return kFileCauseBadPath;
        }
    }
    return FileCauseFromPlatformError(error);
}

}  // namespace

int FileCauseFromPlatformError(int error) {
    switch (error) {
        case 0:
            return kFileCauseNone;
        case ENOENT:
            return kFileCauseNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kFileCauseBadPath;
        case EMFILE:
        case ENFILE:
            return kFileCauseTooManyOpen;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        // EEXIST and EISDIR count as access denied, as refusals to create or open the path.
        case EEXIST:
            return kFileCauseAccessDenied;
        case EBADF:
            return kFileCauseInvalidFile;
        case ESPIPE:
        case EINVAL:
            return kFileCauseBadSeek;
        case EIO:
            return kFileCauseHardIo;
        // flock with LOCK_NB gives EWOULDBLOCK when another holder has the lock, so an exclusive
        // open of a file in use reports a sharing violation.
        case EWOULDBLOCK:
        case EBUSY:
        case ETXTBSY:
            return kFileCauseSharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kFileCauseDiskFull;
        default:
            return kFileCauseGeneric;
    }
}

bool CFile::Open(const std::string& path, Mode mode, bool exclusive) {
    // Closing first lets one object be reopened. path_ is set even on failure so Path() names the
    // file that failed.
    Close();
    path_ = path;
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read:
            flags |= O_RDONLY;
            break;
        case Mode::ReadWrite:
            flags |= O_RDWR;
            break;
        case Mode::CreateTruncate:
            // No O_TRUNC: emptying waits until after the lock below.
            flags |= O_RDWR | O_CREAT;
            break;
    }
    // The 0644 mode applies only when the file is created, less the umask.
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return Fail(CauseForPath(errno, path));
    }
    struct stat info;
    // Opening a directory read-only succeeds, so it is refused here with kFileCauseAccessDenied.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Fail(kFileCauseAccessDenied);
    }
    if (exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may overwrite it.
        int error = errno;
        ::close(fd);
        return Fail(FileCauseFromPlatformError(error));
    }
    // Emptied only once the lock is held, so a file in use elsewhere is not destroyed.
    if (mode == Mode::CreateTruncate && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        return Fail(FileCauseFromPlatformError(error));
    }
    handle_ = fd;
    // A successful open clears the cause of an earlier failure.
    cause_ = kFileCauseNone;
    return true;
}

void CFile::Close() {
    if (handle_ != -1) {
        ::close(FdOf(handle_));
        handle_ = -1;
    }
}

std::int64_t CFile::ReadSome(std::int64_t offset, void* buffer, std::size_t size,
                             int* cause) const {
    for (;;) {
        // A negative offset reads at the current position and advances it. Otherwise pread leaves
        // the position alone, which lets threads share the descriptor. A call interrupted by a
        // signal (EINTR) is retried.
        ssize_t n = offset < 0 ? ::read(FdOf(handle_), buffer, size)
                               : ::pread(FdOf(handle_), buffer, size, static_cast<off_t>(offset));
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            *cause = FileCauseFromPlatformError(errno);
            return -1;
        }
    }
}

std::int64_t CFile::WriteSome(std::int64_t offset, const void* data, std::size_t size,
                              int* cause) const {
    for (;;) {
        // A short count is returned as is; WriteAll loops over the rest.
        ssize_t n = offset < 0 ? ::write(FdOf(handle_), data, size)
                               : ::pwrite(FdOf(handle_), data, size, static_cast<off_t>(offset));
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            *cause = FileCauseFromPlatformError(errno);
            return -1;
        }
    }
}

bool CFile::Seek(std::int64_t offset) {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    // Negative offsets are refused before lseek is called.
    if (offset < 0 || ::lseek(FdOf(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return Fail(kFileCauseBadSeek);
    }
    return true;
}

std::int64_t CFile::Size() {
    struct stat info;
    if (!IsOpen() || ::fstat(FdOf(handle_), &info) != 0) {
        Fail(IsOpen() ? FileCauseFromPlatformError(errno) : kFileCauseInvalidFile);
        return -1;
    }
    return info.st_size;
}

bool CFile::SetLength(std::int64_t length) {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    // A negative length fails in ftruncate with EINVAL, which maps to kFileCauseBadSeek.
    if (::ftruncate(FdOf(handle_), static_cast<off_t>(length)) != 0) {
        return Fail(FileCauseFromPlatformError(errno));
    }
    return true;
}

bool CFile::FlushToDisk() {
    if (!IsOpen()) {
        return Fail(kFileCauseInvalidFile);
    }
    if (::fsync(FdOf(handle_)) != 0) {
        return Fail(FileCauseFromPlatformError(errno));
    }
    return true;
}

void SetPermissionsLike(const std::string& file, const std::string& like) {
    struct stat info;
    mode_t mode;
    if (::stat(like.c_str(), &info) == 0) {
        // The mask keeps the permission bits together with setuid, setgid and sticky, and drops
        // the file-type bits.
        mode = info.st_mode & 07777;
    } else {
        // mkstemps makes 0600 files; a new file gets 0666 less the umask, which can only be
        // read by setting it.
        mode_t mask = ::umask(022);
        ::umask(mask);
        // Example: a umask of 022 gives 0644. A failing chmod is ignored.
        mode = 0666 & ~mask;
    }
    ::chmod(file.c_str(), mode);
}

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& path, int* cause) {
    if (::unlink(path.c_str()) != 0) {
        SetCause(cause, FileCauseFromPlatformError(errno));
        return false;
    }
    return true;
}

bool MakeDirectory(const std::string& path, int* cause) {
    if (::mkdir(path.c_str(), 0755) != 0) {
        SetCause(cause, FileCauseFromPlatformError(errno));
        return false;
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& from, const std::string& to, int* cause) {
    // rename replaces an existing target in one step when both are on one file system. The folder
    // sync after it makes the new name survive a power failure.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetCause(cause, FileCauseFromPlatformError(errno));
        return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix, int* cause) {
    // JoinPath adds no second separator after the one FolderForNewFiles keeps: "/data/" with
    // prefix "P" gives "/data/PXXXXXX.tmp".
    std::string pattern =
        JoinPath(folder.empty() ? std::string(".") : folder, prefix + "XXXXXX.tmp");
    // mkstemps rewrites the six X characters in place, so it needs a writable, NUL-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The 4 keeps the ".tmp" suffix out of the replaced part. The file is created exclusively, so
    // an existing name is never reused.
    int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        // The pattern is passed so that a missing folder reports kFileCauseBadPath.
        SetCause(cause, CauseForPath(errno, pattern));
        return std::string();
    }
    ::close(fd);
    // Only the path is returned. The descriptor is already closed, and callers reopen the file
    // with CFile::Open.
    return std::string(name.data());
}
