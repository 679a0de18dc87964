// The question box and AskYesNo.
#include "shell/Win.h"

#include "shell/AnswerBox.h"

CAnswerBox::CAnswerBox(HWND parent, const std::string& caption, const std::string& groupTitle,
                       const std::string& text, int iconId)
    : CBoxBase(BoxKind::Answer, parent, caption, groupTitle, text, iconId) {}

// The button rectangles come from LayOut, which also creates the font and the text, so LayOut must
// run before the buttons are moved and given that font.
bool CAnswerBox::OnInit() {
    yesButton = Item(IDC_BOX_YES);
    noButton = Item(IDC_BOX_NO);
    CBoxLayout layout = LayOut();
    for (auto [button, r] :
         {std::make_pair(yesButton, layout.yesButton), std::make_pair(noButton, layout.noButton)}) {
        MoveWindow(button, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // "No" is the default answer: Enter alone must not say yes.
    SendMessageA(Handle(), DM_SETDEFID, IDC_BOX_NO, 0);
    SetFocus(noButton);
    return false;
}

// Yes gives IDOK and No gives IDCANCEL; any other command id returns false.
bool CAnswerBox::OnCommand(int id, int /*code*/) {
    if (id == IDC_BOX_YES) {
        EndDialog(IDOK);
        return true;
    }
    if (id == IDC_BOX_NO) {
        EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

bool AskYesNo(HWND parent, const std::string& caption, const std::string& groupTitle,
              const std::string& text, int iconId) {
    // The box lives only for this call: its destructor destroys the window and deletes the font
    // once RunModal returns.
    CAnswerBox box(parent, caption, groupTitle, text, iconId);
    return box.RunModal(IDD_ANSWER_BOX, parent) == IDOK;
}
