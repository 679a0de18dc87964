// The 3-pixel vertical bar between the navigation panel and the page host. Dragging it shows a
// tracker within the limits the main window sets; the release reports the move to the parent.
#pragma once

#include <cstdint>

#include "shell/Win.h"

class CSplitterBar {
public:
    CSplitterBar() = default;
    virtual ~CSplitterBar();
    CSplitterBar(const CSplitterBar&) = delete;
    CSplitterBar& operator=(const CSplitterBar&) = delete;

    // A static control with the notify style, at rect in the parent's client area.
    bool Create(DWORD style, const RECT& rect, HWND parent, int id);
    void SetLimits(std::int32_t newMinX, std::int32_t newMaxX);
    HWND Handle() const { return hwnd_; }

    // Draws the drag feedback on the screen; drawing it twice at the same place restores it.
    virtual void DrawTracker(HDC dc, int x, int y);

    std::int32_t dragging = 0;
    std::int32_t trackX = 0;
    std::int32_t trackY = 0;
    std::int32_t minX = 0;  // limits of the bar's position, in the parent's client coordinates
    std::int32_t maxX = 0;
    std::int32_t startX = 0;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnButtonDown();
    void OnMouseMove(LPARAM lParam);
    void OnButtonUp();
    // Draws the tracker at trackX, or takes it away when it is there (it is drawn inverted).
    void ToggleTracker();
    void Paint();

    HWND hwnd_ = nullptr;
};

// x brought into [minX, maxX] (minX wins when the limits cross).
int ClampToLimits(int x, int minX, int maxX);

// A one-pixel 3D frame around rect: shadow on top and left, highlight on bottom and right. The
// bar's face, and the etched line under the main window's toolbar.
void DrawSunkenFrame(HDC dc, const RECT& rect);
