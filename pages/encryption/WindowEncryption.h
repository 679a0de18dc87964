// The encryption page (dialog 97): encrypts a text or a file.
// Not built yet: a placeholder page.
#pragma once

#include "shell/Page.h"

class CWindowEncryption : public CPage {
public:
    CWindowEncryption();
};

// The one encryption page of the program.
extern CWindowEncryption theEncryptionPage;
