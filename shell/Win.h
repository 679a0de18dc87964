// The Windows headers the program uses, then the resource ids. Include this first: the
// resource header replaces the system's IDI_QUESTION with the program's own icon id.
#pragma once

#include <windows.h>
// windows.h first: the others need its types.
#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include "resources/resource.h"
