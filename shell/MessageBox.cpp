// The message box and ShowMessageBox.
#include "shell/Win.h"

#include "shell/MessageBox.h"

// Only passes the arguments on with BoxKind::Message; the layout and the texts come from CBoxBase.
CMessageBox::CMessageBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                         const std::string& text, int iconId)
    : CBoxBase(BoxKind::Message, parent, caption, groupTitle, text, iconId) {}

// Puts the single Ok button where LayOut placed it, gives it the box font, makes IDC_BOX_OK the
// dialog's default so Enter presses it, and moves the focus to it here.
bool CMessageBox::OnInit() {
    CBoxLayout layout = LayOut();
    const RECT& r = layout.okButton;
    okButton = CreateWindowExA(
        0, "BUTTON", "Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, r.left, r.top,
        r.right - r.left, r.bottom - r.top, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BOX_OK)), ProgramInstance(), nullptr);
    SendMessageA(okButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(Handle(), DM_SETDEFID, IDC_BOX_OK, 0);
    SetFocus(okButton);
    return false;
}

bool CMessageBox::OnCommand(int id, int /*code*/) {
    if (id == IDC_BOX_OK) {
        // Ending the dialog with IDOK lets RunModal return; any other id returns false and is not
        // handled here.
        EndDialog(IDOK);
        return true;
    }
    return false;
}

void ShowMessageBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                    const std::string& text, int iconId) {
    CMessageBox box(parent, caption, groupTitle, text, iconId);
    // The box lives on the stack, so it must stay alive until RunModal returns with the dialog
    // ended.
    box.RunModal(IDD_MESSAGE_BOX, parent);
}
