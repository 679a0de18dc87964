// The about page (dialog 130): name, version and web link.
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowHelpAbout : public CPage {
public:
    CWindowHelpAbout();
};
