// Paths on POSIX systems.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "cli/Paths.h"
#include "filejobs/FileSystem.h"

// Only the text of this help string differs between platforms; DefaultHomeFolder below does the
// actual lookup.
const char kDefaultHomeHelp[] = "$XDG_CONFIG_HOME/quillvault, else ~/.config/quillvault";

std::string DefaultHomeFolder() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return JoinPath(config, "quillvault");
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as none, so with neither variable usable the result is "".
    if (home != nullptr && home[0] != '\0') {
        return JoinPath(JoinPath(home, ".config"), "quillvault");
    }
    return std::string();
}

std::string FullPath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    // The buffer starts at 4096 bytes and doubles while getcwd fails, for any reason. The last try
    // is at 2 MiB, since 1 MiB is not yet over the cap; after that the relative path is returned
    // unchanged.
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) {
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
    return JoinPath(buffer.data(), path);
}
