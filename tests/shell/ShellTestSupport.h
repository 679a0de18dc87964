// Windows for the shell tests: a hidden top-level window of the program's class that records
// the messages a child sends to its parent, and a message pump.
#pragma once

#include <vector>

#include "shell/DialogBase.h"
#include "shell/WindowClass.h"
#include "shell/WindowMessages.h"

class CRecorderWindow : public CDialogBase {
public:
    CRecorderWindow() {
        RECT rect = {0, 0, 600, 400};
        CreateOfClass(0, WindowClassName(theAppTitle).c_str(), "Recorder", WS_OVERLAPPEDWINDOW,
                      rect, nullptr, 0);
    }

    // The answer to WM_SHOW_PAGE: 0 lets a tree selection change, 1 refuses it.
    LRESULT showPageAnswer = 0;
    std::vector<int> pageRequests;
    std::vector<int> splitterMoves;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_SHOW_PAGE) {
            pageRequests.push_back(static_cast<int>(wParam));
            result = showPageAnswer;
            return true;
        }
        if (message == WM_SPLITTER_MOVED) {
            splitterMoves.push_back(static_cast<int>(lParam));
            result = 0;
            return true;
        }
        return false;
    }
};

// Handles what is waiting in the thread's queue.
inline void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A child window's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
