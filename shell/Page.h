// A page: a modeless child dialog of the page host that lives for the whole run and tells the
// main window its minimum size.
#pragma once

#include <cstdint>

#include "shell/DialogBase.h"

class CPage : public CDialogBase {
public:
    CPage(int templateId, std::int32_t minWidth, std::int32_t minHeight)
        : templateId(templateId), minWidth(minWidth), minHeight(minHeight) {}

    // Creates the page hidden inside the page host.
    bool Create(HWND host) { return CreateModeless(templateId, host); }

    const int templateId;
    // Minimum client size of the page in pixels.
    const std::int32_t minWidth;
    const std::int32_t minHeight;
};
