// The help page (dialog 135): the help file inside the page.
#include "shell/Win.h"

#include "pages/help/WindowHelp.h"

CWindowHelp::CWindowHelp() : CPage(IDD_PAGE_HELP, 550, 450) {}
