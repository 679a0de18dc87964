// The import and export page (dialog 70): the stored passwords to and from files.
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowImportExport : public CPage {
public:
    CWindowImportExport();
};
