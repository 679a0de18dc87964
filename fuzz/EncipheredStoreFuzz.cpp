// Fuzz target: the reader of the enciphered forms.dat's text, and the escaping of its fields.
// Any text keeps the six lists of one length; the records read are written and read back
// unchanged; an escaped field never holds the separator.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/StoredPasswords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    CSettings settings;
    settings.storedCount = AppendEncipheredRecords(settings, text);
    std::size_t n = settings.storedNames.size();
    if (settings.storedEncryptPasswords.size() != n ||
        settings.storedDecryptPasswords.size() != n || settings.storedUrls.size() != n ||
        settings.storedEncryptDefault.size() != n || settings.storedDecryptDefault.size() != n ||
        static_cast<std::size_t>(settings.storedCount) != n) {
        __builtin_trap();
    }
    CSettings again;
    bool damaged = true;
    again.storedCount = AppendEncipheredRecords(again, EncipheredStoreText(settings), &damaged);
    if (damaged || again.storedNames != settings.storedNames ||
        again.storedEncryptPasswords != settings.storedEncryptPasswords ||
        again.storedDecryptPasswords != settings.storedDecryptPasswords ||
        again.storedUrls != settings.storedUrls ||
        again.storedEncryptDefault != settings.storedEncryptDefault ||
        again.storedDecryptDefault != settings.storedDecryptDefault) {
        __builtin_trap();
    }
    if (EscapeStoreField(text).find(kStoreSeparator) != std::string::npos) {
        __builtin_trap();
    }
    return 0;
}
