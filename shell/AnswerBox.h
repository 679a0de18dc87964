// The program's question box (dialog 101): a text, "Yes" and the default answer "No".
#pragma once

#include <string>

#include "shell/BoxBase.h"

class CAnswerBox : public CBoxBase {
public:
    CAnswerBox(HWND parent, const std::string& caption, const std::string& groupTitle,
               const std::string& text, int iconId);

    HWND yesButton = nullptr;
    HWND noButton = nullptr;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
};

// Asks a question modally; true only when the user clicked "Yes" (No, Enter, Esc and the close
// box answer false).
bool AskYesNo(HWND parent, const std::string& caption, const std::string& groupTitle,
              const std::string& text, int iconId);
