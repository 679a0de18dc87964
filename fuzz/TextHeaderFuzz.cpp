// Fuzz target: parsing an encrypted text's header, with and without the clean-up of pasted
// text, then decrypting it with a fixed password.
#include <cstdint>
#include <string>

#include "cipher/TextFormat.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The password the corpus texts were made with, so that valid inputs reach the decryption.
const char kPassword[] = "fuzz password";

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CSilentReporter silent;
    static bool installed = (SetReporter(&silent), true);
    (void)installed;

    for (bool cleanUp : {false, true}) {
        std::string text(reinterpret_cast<const char*>(data), size);
        auto header = ParseEncryptedHeader(text, cleanUp);
        if (cleanUp) {
            REQUIRE(text.find(' ') == std::string::npos);
            REQUIRE(text.empty() || (!IsCSpace(text.front()) && !IsCSpace(text.back())));
        }
        if (!header) {
            continue;
        }
        REQUIRE(text.size() > 128);
        REQUIRE(header->salt1.size() == 64 && header->salt2.size() == 64);
        REQUIRE(header->checkValue.empty() || header->checkValue.size() == 64);
        REQUIRE(header->dataStart > 128 &&
                static_cast<std::size_t>(header->dataStart) <= text.size());
        REQUIRE(text[static_cast<std::size_t>(header->dataStart) - 1] == '*');

        CAesCipher cipher;
        DecryptedText result = DecryptText(cipher, text, *header, kPassword);
        if (result.outcome == TextOutcome::Ok) {
            // Decrypted blocks end at their first zero byte; with no passes the body comes back
            // as it stands.
            REQUIRE(header->passes <= 0 || result.text.find('\0') == std::string::npos);
        } else {
            REQUIRE(result.text.empty());
        }
    }
    return 0;
}
