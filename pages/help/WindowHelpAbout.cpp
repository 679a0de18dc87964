// The about page (dialog 130): name, version and web link.
#include "shell/Win.h"

#include "pages/help/WindowHelpAbout.h"

CWindowHelpAbout::CWindowHelpAbout() : CPage(IDD_PAGE_ABOUT, 500, 450) {}
