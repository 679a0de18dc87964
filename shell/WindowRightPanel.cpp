// The page host never paints a background of its own: the visible page covers it.
#include "shell/Win.h"

#include "shell/WindowRightPanel.h"

#include "shell/WindowClass.h"

bool CWindowRightPanel::Create(HWND parent) {
    RECT empty = {0, 0, 0, 0};
    return CreateOfClass(0, WindowClassName(theAppTitle).c_str(), "", WS_CHILD | WS_VISIBLE, empty,
                         parent, 0);
}

bool CWindowRightPanel::OnMessage(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                  LRESULT& result) {
    if (message == WM_ERASEBKGND) {
        result = 0;
        return true;
    }
    return false;
}
