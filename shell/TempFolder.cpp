// Clean-up of the leftover temporary files of file jobs.
#include "shell/Win.h"

#include "shell/TempFolder.h"

#include <shlobj.h>

std::string TemporaryFolderPath() {
    char path[MAX_PATH] = {};
    // FALSE means the folder is not created; on failure the empty result makes
    // CleanTemporaryFolder do nothing.
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE)) {
        return "";
    }
    return std::string(path) + "\\Quillvault";
}

void CleanTemporaryFolder(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = entry.cFileName;
        // Skips every folder entry, including the . and .. entries.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name == "." ||
            name == "..") {
            continue;
        }
        // The suffix test is case-sensitive: "a.tmp" matches, while "a.TMP" and "tmp" do not.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
            std::string path = folder + "\\" + name;
            // Existence is checked again because the file may be gone after it was listed.
            if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
                DeleteFileA(path.c_str());
            }
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}
