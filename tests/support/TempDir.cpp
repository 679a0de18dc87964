// Temporary test folders.
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <iterator>

#include "filejobs/FileSystem.h"

namespace {
// Shared by every CTempDir in the process. It is atomic so that folders built at the same time get
// different suffixes.
std::atomic<int> counter{0};
}

CTempDir::CTempDir() {
    auto base = std::filesystem::temp_directory_path();
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Retries until create_directory reports a newly made folder. A name that already exists gets
    // the next counter value, for example qvtest-<stamp>-0 and then qvtest-<stamp>-1.
    for (;;) {
        auto candidate =
            base / ("qvtest-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.string();
            break;
        }
    }
}

CTempDir::~CTempDir() {
    std::error_code error;
    // The error_code overload stops a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::string CTempDir::File(const std::string& name) const {
    return JoinPath(path_, name);
}

void CTempDir::Write(const std::string& name, const std::string& contents) const {
    WriteFileBytes(File(name), contents);
}

std::string CTempDir::Read(const std::string& name) const {
    return ReadFileBytes(File(name));
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads to the end of the stream. A missing or unreadable file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& contents) {
    // trunc replaces any existing contents, and binary keeps bytes free of newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}
