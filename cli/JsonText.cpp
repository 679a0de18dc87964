// JSON string literals over 8-bit text.
#include "cli/JsonText.h"

#include <cstdio>

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else if (byte < 0x80) {
                    out += c;
                } else {
                    // U+0080 ... U+00FF in UTF-8.
                    out += static_cast<char>(0xc0 | (byte >> 6));
                    out += static_cast<char>(0x80 | (byte & 0x3f));
                }
        }
    }
    return out + "\"";
}
