// The settings page (dialog 107): options, program lock, master password, passes and hotkeys.
// Not built yet: a placeholder with what the main window needs of it.
#pragma once

#include <cstdint>

#include "shell/Page.h"

class CWindowProxySettings : public CPage {
public:
    CWindowProxySettings();
    // 1 while the page holds changes that were not applied.
    std::int32_t changesPending = 0;

    // Throws the unapplied changes away: the controls return to the stored settings.
    void ResetPage();
    // Shows whether the stored passwords are locked (after every lock and unlock).
    void RefreshLockControls();
};
