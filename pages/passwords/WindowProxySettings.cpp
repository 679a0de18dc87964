// The settings page (dialog 107): options, program lock, master password, passes and hotkeys.
#include "shell/Win.h"

#include "pages/passwords/WindowProxySettings.h"

CWindowProxySettings::CWindowProxySettings() : CPage(IDD_PAGE_SETTINGS, 500, 450) {}

void CWindowProxySettings::ResetPage() {
    changesPending = 0;
}

void CWindowProxySettings::RefreshLockControls() {}
