// Paths on Windows.
#include <windows.h>

#include <vector>

#include "cli/Paths.h"
#include "filejobs/FileSystem.h"

const char kDefaultHomeHelp[] = "the program's folder";

std::string DefaultHomeFolder() {
    // The folder of the program, where the window keeps its files too.
    std::vector<char> path(MAX_PATH);
    for (;;) {
        // GetModuleFileNameA cuts the name to fit and returns the buffer's size when it did. So
        // only n below the size is a whole name, and the size doubles otherwise, 260 to 520 and so
        // on.
        DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return std::string();
        }
        if (n < path.size()) {
            return FolderOf(std::string(path.data(), n));
        }
        path.resize(path.size() * 2);
    }
}

std::string FullPath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    // The first call asks for the size needed, terminator included. The second returns the length
    // without it; a zero or a larger result keeps path as given.
    DWORD n = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        return path;
    }
    std::vector<char> buffer(n + 1);
    n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return n == 0 || n >= buffer.size() ? path : std::string(buffer.data(), n);
}
