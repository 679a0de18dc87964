// The wait box.
#include "shell/Win.h"

#include "shell/WaitBox.h"

CWaitBox::CWaitBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int iconId)
    : CBoxBase(BoxKind::Wait, parent, caption, groupTitle, text, iconId) {}

bool CWaitBox::Create() {
    // Made with a null parent, whatever parent the constructor was given.
    return CreateModeless(IDD_WAIT_BOX, nullptr);
}

void CWaitBox::SetCaption(const std::string& newCaption) {
    // The stored caption changes too, so the field matches the window.
    caption = newCaption;
    SetWindowTextA(Handle(), caption.c_str());
}

void CWaitBox::SetMessage(const std::string& message) {
    text = message;
    SetWindowTextA(textControl, text.c_str());
}

void CWaitBox::Show() {
    // Shown without taking the focus; UpdateWindow paints it at once instead of waiting for the
    // message loop.
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(Handle());
}

bool CWaitBox::OnInit() {
    // Only places the controls; the box has no buttons to create or focus.
    LayOut();
    return false;
}
