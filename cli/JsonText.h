// JSON output of the command-line tool: 8-bit strings given byte for byte.
#pragma once

#include <string>

// A JSON string literal of text in which every byte stands for the Unicode character of the
// same number (Latin-1), so any byte sequence comes back exactly; the result is UTF-8.
std::string JsonString(const std::string& text);
