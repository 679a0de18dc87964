// The stored passwords page (dialog 99): the list of stored passwords and its editor.
// Not built yet: a placeholder with what the main window needs of it.
#pragma once

#include "shell/Page.h"

class CWindowStoredPasswords : public CPage {
public:
    CWindowStoredPasswords();
    // Refills the table from the stored-password list.
    void ReloadList();
};
