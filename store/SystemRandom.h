// The operating system's cryptographic random source (one implementation per platform:
// SystemRandom_win.cpp, SystemRandom_posix.cpp).
#pragma once

#include <cstddef>

// Fills buffer with size random bytes; false when the source failed.
bool SystemRandomBytes(void* buffer, std::size_t size);
