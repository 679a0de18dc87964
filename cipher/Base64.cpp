// Base64 encoding and lenient decoding.
#include "cipher/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::string Base64Encode(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    // Every 3 input bytes, or part of 3, take 4 characters: 10 bytes reserve 16.
    out.reserve((count + 2) / 3 * 4);
    std::size_t i = 0;
    // Each full group of 3 bytes is split into four 6-bit indexes, high bits first.
    for (; i + 3 <= count; i += 3) {
        std::uint32_t v =
            std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // For one leftover byte 0x4D ('M'), v >> 18 is 19 ('T') and the next index is 16 ('Q'), giving
    // "TQ==".
    if (count - i == 1) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (count - i == 2) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Characters outside the alphabet, including '=', line breaks and spaces, are skipped, so
// malformed text never fails and just yields fewer bytes.
std::string Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int have = 0;
    for (unsigned char c : text) {
        int v = DecodeValue(c);
        if (v < 0) {
            continue;
        }
        group = group << 6 | static_cast<std::uint32_t>(v);
        // Four 6-bit values fill 24 bits, which give exactly 3 output bytes, high byte first.
        if (++have == 4) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8);
            out += static_cast<char>(group);
            group = 0;
            have = 0;
        }
    }
    // A final group of 3 characters gives 2 bytes, of 2 gives 1, of 1 gives nothing.
    if (have == 3) {
        // Shifting 18 bits up to 24 lines the two complete bytes up with the same extraction used
        // for full groups.
        group <<= 6;
        out += static_cast<char>(group >> 16);
        out += static_cast<char>(group >> 8);
    } else if (have == 2) {
        group <<= 12;
        out += static_cast<char>(group >> 16);
    }
    return out;
}
