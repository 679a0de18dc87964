// What the fuzz targets share: the check of a promise of the code under test, and a reporter
// that keeps the core's messages out of the fuzzer's output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cipher/Report.h"

// A broken promise of the code under test: say which, then crash for the fuzzer.
#define REQUIRE(condition)                                                             \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: %s fails\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

class CSilentReporter : public CReporter {
public:
    void ShowMessage(const std::string&, const std::string&, const std::string&, int) override {}
};
