// How the core tells the user about failures: a small interface that the window implements
// with its message boxes, the command-line tool with standard error and tests with a recorder.
#pragma once

#include <string>

// Icon ids of the program's boxes (the resource header defines the same values).
#ifndef IDI_NOTICE
#define IDI_NOTICE 201
#endif
#ifndef IDI_QUESTION
#define IDI_QUESTION 202
#endif

class CReporter {
public:
    virtual ~CReporter() = default;
    // Shows one message and returns when the user has seen it. May be called from a worker
    // thread (file jobs report their own outcome), always without a parent window.
    virtual void ShowMessage(const std::string& caption, const std::string& groupTitle,
                             const std::string& text, int iconId) = 0;
};

// Installs the reporter used by the core; nullptr restores the default, which writes
// "caption: text" lines to standard error. Returns the previous one.
CReporter* SetReporter(CReporter* reporter);

// Shows a message through the installed reporter.
void ReportMessage(const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int iconId = IDI_NOTICE);

// printf-style formatting into a std::string, for the messages that carry numbers.
std::string FormatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
