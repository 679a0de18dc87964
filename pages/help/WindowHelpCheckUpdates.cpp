// The check for updates page (dialog 134).
#include "shell/Win.h"

#include "pages/help/WindowHelpCheckUpdates.h"

CWindowHelpCheckUpdates::CWindowHelpCheckUpdates() : CPage(IDD_PAGE_CHECK_UPDATES, 500, 450) {}
