// The stored passwords page (dialog 99): the list of stored passwords and its editor.
#include "shell/Win.h"

#include "pages/passwords/WindowStoredPasswords.h"

CWindowStoredPasswords::CWindowStoredPasswords() : CPage(IDD_PAGE_STORED_PASSWORDS, 555, 500) {}

void CWindowStoredPasswords::ReloadList() {}
