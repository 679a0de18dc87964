// Wiping secrets (passwords, digests, keys, IVs) so the compiler cannot drop the stores.
#pragma once

#include <cstddef>
#include <string>

void SecureWipe(void* data, std::size_t size);

// Overwrites every byte of the string, then empties it.
void SecureWipe(std::string& text);

// Wipes a string when it leaves scope; for working copies of secrets.
class CWipeOnExit {
public:
    explicit CWipeOnExit(std::string& text) : text_(text) {}
    ~CWipeOnExit() { SecureWipe(text_); }
    CWipeOnExit(const CWipeOnExit&) = delete;
    CWipeOnExit& operator=(const CWipeOnExit&) = delete;

private:
    std::string& text_;
};
