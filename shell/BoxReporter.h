// The core's reporting interface, answered with the program's message box.
#pragma once

#include <string>

#include "cipher/Report.h"

class CBoxReporter : public CReporter {
public:
    // Shows the message without a parent; also from a worker thread, where the box runs its
    // own message loop.
    void ShowMessage(const std::string& caption, const std::string& groupTitle,
                     const std::string& text, int iconId) override;
};
