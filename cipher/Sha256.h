// SHA-256 (FIPS 180-2) and the 64-character upper-case hexadecimal text form of a digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CSha256 {
public:
    CSha256();
    ~CSha256();
    void Update(const void* data, std::size_t size);
    void Final(std::uint8_t digest[32]);

private:
    void Compress(const std::uint8_t block[64]);
    std::uint32_t state_[8];
    std::uint64_t length_ = 0;
    std::uint8_t buffer_[64];
    std::size_t used_ = 0;
};

// 32 bytes written as 64 upper-case hex characters, byte 0 first, high nibble first.
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);

// SHA-256 of the bytes of text, as 64 upper-case hex characters.
std::string SHA256Hex(const std::string& text);
