// Fuzz target: the plain forms.dat reader, with and without the header. Any bytes keep the six
// lists of one length, and the records read are written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/StoredPasswords.h"

namespace {

void CheckOneLength(const CSettings& s, std::int32_t appended) {
    std::size_t n = s.storedEncryptPasswords.size();
    if (s.storedNames.size() != n || s.storedDecryptPasswords.size() != n ||
        s.storedUrls.size() != n || s.storedEncryptDefault.size() != n ||
        s.storedDecryptDefault.size() != n || static_cast<std::size_t>(appended) != n) {
        __builtin_trap();
    }
}

bool SameLists(const CSettings& a, const CSettings& b) {
    return a.storedNames == b.storedNames && a.storedEncryptPasswords == b.storedEncryptPasswords &&
           a.storedDecryptPasswords == b.storedDecryptPasswords && a.storedUrls == b.storedUrls &&
           a.storedEncryptDefault == b.storedEncryptDefault &&
           a.storedDecryptDefault == b.storedDecryptDefault;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start : {std::size_t(0), std::size_t(35)}) {
        CSettings settings;
        settings.storedCount = AppendPlainRecords(settings, bytes, start);
        CheckOneLength(settings, settings.storedCount);
        CSettings again;
        again.storedCount = AppendPlainRecords(again, PlainStoreBytes(settings), 35);
        if (!SameLists(settings, again)) {
            __builtin_trap();
        }
    }
    return 0;
}
