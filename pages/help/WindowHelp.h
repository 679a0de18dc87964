// The help page (dialog 135): the help file inside the page.
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowHelp : public CPage {
public:
    CWindowHelp();
};
