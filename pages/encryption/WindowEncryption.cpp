// The encryption page (dialog 97): encrypts a text or a file.
#include "shell/Win.h"

#include "pages/encryption/WindowEncryption.h"

CWindowEncryption::CWindowEncryption() : CPage(IDD_PAGE_ENCRYPTION, 550, 500) {}

CWindowEncryption theEncryptionPage;
