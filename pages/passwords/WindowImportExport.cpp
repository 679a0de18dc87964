// The import and export page (dialog 70): the stored passwords to and from files.
#include "shell/Win.h"

#include "pages/passwords/WindowImportExport.h"

CWindowImportExport::CWindowImportExport() : CPage(IDD_PAGE_IMPORT_EXPORT, 500, 450) {}
