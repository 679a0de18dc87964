// The installed reporter and the default one that writes to standard error.
#include "cipher/Report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

class CStderrReporter : public CReporter {
public:
    // The icon id is ignored. Output looks like "Error (AES): text", or "Error: text" when the
    // group is empty.
    void ShowMessage(const std::string& caption, const std::string& groupTitle,
                     const std::string& text, int) override {
        std::string line = caption;
        if (!groupTitle.empty()) {
            line += " (" + groupTitle + ")";
        }
        line += ": " + text + "\n";
        std::fputs(line.c_str(), stderr);
    }
};

CStderrReporter defaultReporter;
// Atomic so that a reporter installed on one thread is seen by worker threads calling
// ReportMessage.
std::atomic<CReporter*> currentReporter{&defaultReporter};

}  // namespace

CReporter* SetReporter(CReporter* reporter) {
    CReporter* old = currentReporter.exchange(reporter != nullptr ? reporter : &defaultReporter);
    // Gives nullptr for the default, so passing the result back to SetReporter restores whatever
    // was installed before.
    return old == &defaultReporter ? nullptr : old;
}

void ReportMessage(const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int iconId) {
    currentReporter.load()->ShowMessage(caption, groupTitle, text, iconId);
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The size query consumes its va_list, so it uses a copy and the real write below uses the
    // original.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    // A formatting error (negative size) or empty output both give an empty string.
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return result;
}
