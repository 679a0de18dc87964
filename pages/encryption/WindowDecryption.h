// The decryption page (dialog 98): decrypts a text or a file.
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowDecryption : public CPage {
public:
    CWindowDecryption();
};

// The one decryption page of the program.
extern CWindowDecryption theDecryptionPage;
