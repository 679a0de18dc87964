// The program's message box (dialog 103): a text and one "Ok" button.
#pragma once

#include <string>

#include "shell/BoxBase.h"

class CMessageBox : public CBoxBase {
public:
    CMessageBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                const std::string& text, int iconId);

    HWND okButton = nullptr;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
};

// Shows a message modally and returns when the user has closed it ("Ok", Enter, Esc, close box).
void ShowMessageBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                    const std::string& text, int iconId);
