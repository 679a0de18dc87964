// Wiping secrets through a volatile function pointer, which the optimiser must call.
#include "cipher/Wipe.h"

#include <cstring>

namespace {
void* (*volatile wipeMemset)(void*, int, std::size_t) = std::memset;
}

void SecureWipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) {
        wipeMemset(data, 0, size);
    }
}

void SecureWipe(std::string& text) {
    // The whole capacity: earlier, longer contents may still sit behind the current end.
    if (text.capacity() != 0) {
        text.resize(text.capacity());
        SecureWipe(&text[0], text.size());
    }
    text.clear();
}
