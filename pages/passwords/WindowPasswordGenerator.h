// The password generator page (dialog 100).
// Not built yet: a placeholder with what the main window needs of it.
#pragma once

#include "shell/Page.h"

class CWindowPasswordGenerator : public CPage {
public:
    CWindowPasswordGenerator();
    // "Generate and copy" (the main window's command 102).
    void GenerateAndCopy();
};
