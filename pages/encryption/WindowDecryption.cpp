// The decryption page (dialog 98): decrypts a text or a file.
#include "shell/Win.h"

#include "pages/encryption/WindowDecryption.h"

CWindowDecryption::CWindowDecryption() : CPage(IDD_PAGE_DECRYPTION, 550, 500) {}

CWindowDecryption theDecryptionPage;
