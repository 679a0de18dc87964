// The check for updates page (dialog 134).
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowHelpCheckUpdates : public CPage {
public:
    CWindowHelpCheckUpdates();
};
