// The page host: the window right of the splitter in which the visible page lies.
#pragma once

#include "shell/DialogBase.h"

class CWindowRightPanel : public CDialogBase {
public:
    // A child window of the program's class.
    bool Create(HWND parent);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
