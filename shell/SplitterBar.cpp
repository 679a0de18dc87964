// The splitter bar: painting, cursor, and dragging with a tracker.
#include "shell/Win.h"

#include "shell/SplitterBar.h"

#include <windowsx.h>

#include "shell/DialogBase.h"
#include "shell/WindowMessages.h"

namespace {

// Loaded on the first call and kept in a function-local static, so every WM_SETCURSOR reuses one
// handle.
HCURSOR SizeCursor() {
    static HCURSOR cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZEWE));
    return cursor;
}

// Screen coordinates of the window; stays all zero if GetWindowRect fails.
RECT WindowRectangle(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace

// maxX is checked first and minX last, so crossed limits give minX: x 50, minX 100, maxX 80
// becomes 80, then 100.
int ClampToLimits(int x, int minX, int maxX) {
    if (x > maxX) {
        x = maxX;
    }
    if (x < minX) {
        x = minX;
    }
    return x;
}

CSplitterBar::~CSplitterBar() {
    if (hwnd_ != nullptr) {
        // The subclass is removed first, so the messages DestroyWindow sends no longer reach this
        // object while it is being destroyed.
        RemoveWindowSubclass(hwnd_, &CSplitterBar::SubclassProc, 0);
        DestroyWindow(hwnd_);
    }
}

bool CSplitterBar::Create(DWORD style, const RECT& rect, HWND parent, int id) {
    hwnd_ = CreateWindowExA(0, "STATIC", "", style | SS_NOTIFY, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance(),
                            nullptr);
    if (hwnd_ == nullptr) {
        return false;
    }
    SizeCursor();
    // SubclassProc gets this pointer back as its reference data.
    SetWindowSubclass(hwnd_, &CSplitterBar::SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
    RECT bar = WindowRectangle(hwnd_);
    // The bar's horizontal centre in parent coordinates; both limits start there, so a drag cannot
    // move the bar until SetLimits widens them.
    POINT centre = {bar.left + (bar.right - bar.left) / 2, bar.top};
    ScreenToClient(parent, &centre);
    minX = maxX = centre.x;
    return true;
}

void CSplitterBar::SetLimits(std::int32_t newMinX, std::int32_t newMaxX) {
    minX = newMinX;
    maxX = newMaxX;
}

void CSplitterBar::DrawTracker(HDC dc, int x, int /*y*/) {
    RECT bar = WindowRectangle(hwnd_);
    // With R2_NOTXORPEN and the light grey pen, drawing the same lines a second time restores the
    // screen pixels under them.
    int oldMode = SetROP2(dc, R2_NOTXORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Two one-pixel lines, one on each side of x, over the bar's full screen height; y is not used
    // because the height comes from the bar's rectangle.
    for (int lineX : {x - 1, x + 1}) {
        MoveToEx(dc, lineX, bar.top, nullptr);
        LineTo(dc, lineX, bar.bottom);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, oldMode);
}

LRESULT CALLBACK CSplitterBar::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
    CSplitterBar* bar = reinterpret_cast<CSplitterBar*>(self);
    if (message == WM_NCDESTROY) {
        // The last message: the subclass goes and hwnd_ is cleared, so the destructor does not
        // destroy a window that is already gone.
        RemoveWindowSubclass(window, &CSplitterBar::SubclassProc, 0);
        bar->hwnd_ = nullptr;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return bar->OnMessage(message, wParam, lParam);
}

LRESULT CSplitterBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            SetCursor(SizeCursor());
            return TRUE;
        case WM_LBUTTONDOWN: {
            // Default processing runs first, then the drag starts.
            LRESULT result = DefSubclassProc(hwnd_, message, wParam, lParam);
            OnButtonDown();
            return result;
        }
        case WM_MOUSEMOVE:
            // Moves only matter during a drag; otherwise they get default handling.
            if (dragging) {
                OnMouseMove(lParam);
            }
            break;
        case WM_LBUTTONUP:
            if (dragging) {
                // The tracker is erased and the move reported before capture is released;
                // ReleaseCapture then sends WM_CAPTURECHANGED, which finds dragging already 0 and
                // does nothing.
                OnButtonUp();
                LRESULT result = DefSubclassProc(hwnd_, message, wParam, lParam);
                ReleaseCapture();
                return result;
            }
            break;
        case WM_CAPTURECHANGED:
            // The capture was taken away mid-drag (another window, Alt+Tab): end the drag and
            // take the tracker off the screen, without a move.
            if (dragging) {
                ToggleTracker();
                dragging = 0;
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

void CSplitterBar::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT client;
    GetClientRect(hwnd_, &client);
    // The whole client area is filled here, because WM_ERASEBKGND returns 1 and skips the erase.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawSunkenFrame(dc, client);
    EndPaint(hwnd_, &paint);
}

void DrawSunkenFrame(HDC dc, const RECT& rect) {
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH highlight = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // Top and left stop one pixel short, so the highlight owns the far corners: for a 3-pixel-wide
    // bar, top covers x 0 to 1 and right covers x 2 at every row.
    RECT top = {rect.left, rect.top, rect.right - 1, rect.top + 1};
    RECT left = {rect.left, rect.top, rect.left + 1, rect.bottom - 1};
    RECT bottom = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
    RECT right = {rect.right - 1, rect.top, rect.right, rect.bottom};
    FillRect(dc, &top, shadow);
    FillRect(dc, &left, shadow);
    FillRect(dc, &bottom, highlight);
    FillRect(dc, &right, highlight);
}

void CSplitterBar::ToggleTracker() {
    // Draws on the DC of the whole screen, so trackX and trackY are screen coordinates and the
    // tracker shows above any window.
    HDC screen = GetDC(nullptr);
    DrawTracker(screen, trackX, trackY);
    ReleaseDC(nullptr, screen);
}

void CSplitterBar::OnButtonDown() {
    // With capture, mouse messages keep coming to the bar even when the pointer leaves it.
    dragging = 1;
    SetCapture(hwnd_);
    RECT bar = WindowRectangle(hwnd_);
    // The drag starts at the bar's screen centre; startX keeps it so the release can compute the
    // move.
    trackX = bar.left + (bar.right - bar.left) / 2;
    trackY = bar.top;
    startX = trackX;
    ToggleTracker();
}

void CSplitterBar::OnMouseMove(LPARAM lParam) {
    // Erase at the old place, move, draw at the new place; the two toggles pair up, so exactly one
    // tracker is on screen.
    ToggleTracker();
    // The pointer, from the bar's client area into the parent's, clamped, and back to the screen.
    HWND parent = GetParent(hwnd_);
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(hwnd_, parent, &point, 1);
    // The clamp works in parent client coordinates, the units SetLimits takes.
    point.x = ClampToLimits(point.x, minX, maxX);
    ClientToScreen(parent, &point);
    trackX = point.x;
    trackY = point.y;
    ToggleTracker();
}

void CSplitterBar::OnButtonUp() {
    ToggleTracker();
    dragging = 0;
    // The move goes to the owner, or else to the parent; with neither, nothing is reported and the
    // bar stays where it is.
    HWND target = GetWindow(hwnd_, GW_OWNER);
    if (target == nullptr) {
        target = GetParent(hwnd_);
    }
    if (target == nullptr) {
        return;
    }
    // The handler of WM_SPLITTER_MOVED may destroy the bar, and WM_NCDESTROY then clears hwnd_;
    // IsWindow on this saved copy detects that.
    HWND bar = hwnd_;
    // A signed delta in screen pixels: start 200 and release 150 send -50.
    SendMessageA(target, WM_SPLITTER_MOVED, 0, static_cast<LPARAM>(trackX - startX));
    if (!IsWindow(bar)) {
        return;
    }
    // Centre the bar on the release position.
    HWND parent = GetParent(hwnd_);
    RECT rect = WindowRectangle(hwnd_);
    // Both corners go from screen to parent coordinates; the top is kept and only x changes.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    POINT release = {trackX, trackY};
    ScreenToClient(parent, &release);
    int width = rect.right - rect.left;
    // The left edge puts the centre on the release point: width 3 at release x 150 gives left 149.
    MoveWindow(hwnd_, release.x - width / 2, rect.top, width, rect.bottom - rect.top, TRUE);
}
