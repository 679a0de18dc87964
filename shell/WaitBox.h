// The program's wait box (dialog 104): a modeless "Please wait ..." box without buttons.
#pragma once

#include <string>

#include "shell/BoxBase.h"

class CWaitBox : public CBoxBase {
public:
    CWaitBox(HWND parent, const std::string& caption, const std::string& groupTitle,
             const std::string& text, int iconId);

    // Creates the box hidden and without a parent; the caller sets its texts and shows it.
    bool Create();
    void SetCaption(const std::string& caption);
    void SetMessage(const std::string& message);
    void Show();

protected:
    bool OnInit() override;
};
