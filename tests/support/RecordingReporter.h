// A reporter for tests: records every message instead of showing it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "cipher/Report.h"

struct CRecordedMessage {
    std::string caption;
    std::string groupTitle;
    std::string text;
    int iconId = 0;
};

class CRecordingReporter : public CReporter {
public:
    // Installs itself as the active reporter and keeps the one it replaced. The destructor puts
    // that one back, so nested recorders must be destroyed in reverse order of creation.
    CRecordingReporter() { previous_ = SetReporter(this); }
    ~CRecordingReporter() override { SetReporter(previous_); }

    void ShowMessage(const std::string& caption, const std::string& groupTitle,
                     const std::string& text, int iconId) override {
        // The lock lets messages arrive from several threads. Messages and Clear take the same
        // lock.
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back({caption, groupTitle, text, iconId});
    }

    std::vector<CRecordedMessage> Messages() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy, so callers can read it while new messages keep arriving.
        return messages_;
    }

    // The texts only, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // Works on the snapshot from Messages, so the lock is not held while the texts are copied
        // out.
        for (const auto& m : Messages()) {
            texts.push_back(m.text);
        }
        return texts;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.clear();
    }

private:
    CReporter* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<CRecordedMessage> messages_;
};
