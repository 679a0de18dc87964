// Base64 (RFC 4648 alphabet): one-line encoding with '=' filling, and the lenient decoding of
// encrypted texts, which skips every character outside the alphabet and never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string Base64Encode(const std::uint8_t* bytes, std::size_t count);
std::string Base64Decode(const std::string& text);
