// The password generator page (dialog 100).
#include "shell/Win.h"

#include "pages/passwords/WindowPasswordGenerator.h"

CWindowPasswordGenerator::CWindowPasswordGenerator()
    : CPage(IDD_PAGE_PASSWORD_GENERATOR, 500, 450) {}

void CWindowPasswordGenerator::GenerateAndCopy() {}
