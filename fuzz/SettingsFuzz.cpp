// Fuzz target: the settings.dat reader. Any bytes are read without a crash, and what a read
// gives is written and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "store/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CSilentReporter silent;
    SetReporter(&silent);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CSettings settings;
    settings.ReadSettingsBytes(bytes);
    std::string written = settings.SettingsBytes();
    CSettings again;
    if (again.ReadSettingsBytes(written) != SettingsRead::Whole ||
        again.SettingsBytes() != written) {
        __builtin_trap();
    }
    return 0;
}
