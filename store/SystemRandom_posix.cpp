// The random source on POSIX systems: getrandom, or /dev/urandom where it is missing.
#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "store/SystemRandom.h"

namespace {

// Reads exactly size bytes from /dev/urandom, looping over short reads; O_CLOEXEC keeps the
// descriptor from passing to a program started with exec.
bool ReadUrandom(unsigned char* out, std::size_t size) {
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    while (size > 0) {
        ssize_t n = ::read(fd, out, size);
        // A read interrupted by a signal is retried; end of file or any other error closes the
        // descriptor and fails.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

bool SystemRandomBytes(void* buffer, std::size_t size) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    // getrandom may return fewer bytes than asked, so the pointer and the remaining size advance
    // by what each call gave.
    while (size > 0) {
        ssize_t n = ::getrandom(out, size, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Only ENOSYS, where the kernel lacks getrandom, falls back to /dev/urandom for the
            // bytes still missing; every other error fails.
            return errno == ENOSYS && ReadUrandom(out, size);
        }
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
