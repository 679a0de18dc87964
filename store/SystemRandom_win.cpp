// The random source on Windows: the system-preferred generator of BCrypt.
#include <windows.h>

#include <bcrypt.h>

#include <climits>

#include "store/SystemRandom.h"

bool SystemRandomBytes(void* buffer, std::size_t size) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // BCryptGenRandom takes a ULONG count, so a larger size is filled in chunks of at most
        // ULONG_MAX bytes.
        ULONG chunk = size > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(size);
        // A null algorithm handle with this flag selects the system-preferred generator; any
        // failed chunk fails the whole call.
        if (!BCRYPT_SUCCESS(
                ::BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        out += chunk;
        size -= chunk;
    }
    return true;
}
