// Fuzz target: the lenient Base64 decoding of encrypted bodies, and encoding round trips.
#include <cstdint>
#include <string>

#include "cipher/Base64.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool InAlphabet(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string decoded = Base64Decode(text);
    // Only alphabet characters count: every 4 give 3 bytes, a last 3 give 2, a last 2 give 1.
    std::size_t letters = 0;
    for (unsigned char c : text) {
        letters += InAlphabet(c) ? 1 : 0;
    }
    std::size_t expected = letters / 4 * 3 + (letters % 4 == 3 ? 2 : letters % 4 == 2 ? 1 : 0);
    REQUIRE(decoded.size() == expected);

    // Any bytes survive encoding and decoding, and the encoding is one line of the alphabet.
    std::string encoded = Base64Encode(data, size);
    REQUIRE(encoded.size() == (size + 2) / 3 * 4);
    for (unsigned char c : encoded) {
        REQUIRE(InAlphabet(c) || c == '=');
    }
    REQUIRE(Base64Decode(encoded) == text);
    return 0;
}
