// The common initialisation of the program's boxes.
#include "shell/Win.h"

#include "shell/BoxBase.h"

#include "shell/MainWindow.h"

namespace {

// Top-left corner of the text inside the box's client area, shared by the probing and final text
// rectangles.
const int kTextLeft = 15;
const int kTextTop = 20;

RECT MakeRect(int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    return rect;
}

}  // namespace

// Geometry only: message boxes have 300 px of text width in a 335 px window, other kinds 265 in
// 300. Example, message, 3 lines of 13 px: h = 39, text 15,20 to 315,59, frame 5,0 to 325,69, OK
// button 100,74 to 235,94, height 99 plus the non-client height.
CBoxLayout ComputeBoxLayout(BoxKind kind, int lineCount, int lineHeight, int nonClientHeight) {
    const bool message = kind == BoxKind::Message;
    const int textWidth = message ? 300 : 265;
    const int h = lineCount * lineHeight;
    CBoxLayout layout = {};
    // The probing rectangle is a fixed 100 px tall whatever the line count, so LayOut can create
    // it before knowing how many lines the text takes.
    layout.firstText = MakeRect(kTextLeft, kTextTop, message ? 300 : 265, 100);
    layout.text = MakeRect(kTextLeft, kTextTop, kTextLeft + textWidth, kTextTop + h);
    layout.centred = lineCount == 1;
    layout.frame = MakeRect(5, 0, message ? 325 : 290, h + 30);
    // Kinds other than Message and Answer get no button rectangles; they stay zero from the
    // initialiser.
    if (kind == BoxKind::Message) {
        layout.okButton = MakeRect(100, h + 35, 235, h + 55);
    } else if (kind == BoxKind::Answer) {
        layout.yesButton = MakeRect(5, h + 35, 105, h + 55);
        layout.noButton = MakeRect(190, h + 35, 290, h + 55);
    }
    layout.width = message ? 335 : 300;
    layout.height = h + nonClientHeight + 60;
    return layout;
}

// The static local loads the rich edit library on the first call only, which RICHEDIT_CLASSA
// controls need; the handle is kept for the process's life.
void EnsureRichEditLoaded() {
    static HMODULE library = LoadLibraryA("riched20.dll");
    (void)library;
}

// LR_SHARED leaves the icon to the system, so the box never destroys it.
HICON LoadSmallIcon(int iconId) {
    return static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

CBoxBase::CBoxBase(BoxKind kind, HWND parent, const std::string& caption,
                   const std::string& groupTitle, const std::string& text, int iconId)
    : text(text), caption(caption), groupTitle(groupTitle), kind_(kind), parent_(parent) {
    icon = LoadSmallIcon(iconId);
}

// Destroying the window first means no control still uses the font when it is deleted.
CBoxBase::~CBoxBase() {
    // The controls go with the dialog window; the font is ours.
    Destroy();
    if (font != nullptr) {
        DeleteObject(font);
    }
}

// Uses the font member, so it must run after LayOut has created it.
HWND CBoxBase::CreateTextControl(const RECT& rect, DWORD extraStyle) {
    EnsureRichEditLoaded();
    HWND control = CreateWindowExA(
        0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_MULTILINE | extraStyle,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BOX_TEXT)), ProgramInstance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // A disabled control would grey its text; the default format keeps it black.
    CHARFORMAT2A format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(0, 0, 0);
    SendMessageA(control, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    // The text sits on the box's own face, not on an edit field's white.
    SendMessageA(control, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_3DFACE)));
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return control;
}

// Needs the dialog window to exist. Order matters: font, then a probing text control wrapped at
// the box's width to count lines, then the final sizes from that count.
CBoxLayout CBoxBase::LayOut() {
    HWND dialog = Handle();
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetWindowTextA(dialog, caption.c_str());
    font = CreateFontA(11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                       "MS Sans Serif");

    // Count the lines with a first control, then size everything from that count.
    CBoxLayout first = ComputeBoxLayout(kind_, 1, 0, 0);
    textControl = CreateTextControl(first.firstText, 0);

    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Title bar and borders, so that a window height of h + nonClientHeight + 60 leaves h + 60 px
    // of client area.
    const int nonClientHeight = (window.bottom - window.top) - (client.bottom - client.top);

    TEXTMETRICA metrics = {};
    HDC dc = GetDC(textControl);
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(textControl, dc);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    int lines = static_cast<int>(SendMessageA(textControl, EM_GETLINECOUNT, 0, 0));
    // Keeps at least one line of height for the layout even if the control reports fewer.
    if (lines < 1) {
        lines = 1;
    }

    CBoxLayout layout = ComputeBoxLayout(kind_, lines, lineHeight, nonClientHeight);
    // A single line gets a new read-only, centred control at the final rectangle; longer texts
    // keep the probing control and only move it.
    if (layout.centred) {
        DestroyWindow(textControl);
        textControl = CreateTextControl(layout.text, ES_READONLY | ES_CENTER);
    } else {
        MoveWindow(textControl, layout.text.left, layout.text.top,
                   layout.text.right - layout.text.left, layout.text.bottom - layout.text.top,
                   TRUE);
    }

    frame =
        CreateWindowExA(0, "BUTTON", groupTitle.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                        layout.frame.left, layout.frame.top, layout.frame.right - layout.frame.left,
                        layout.frame.bottom - layout.frame.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATIC_FRAME)),
                        ProgramInstance(), nullptr);
    SendMessageA(frame, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // Sizing comes before centring because CentreOverOwner reads the window's final size.
    SetWindowPos(dialog, nullptr, 0, 0, layout.width, layout.height, SWP_NOZORDER | SWP_NOACTIVATE);
    CentreOverOwner();
    return layout;
}

// The owner is the given parent, else the main window. The box is centred over the owner when it
// is visible and not minimised, else over the monitor's work area. Example: work area 0 to 1024,
// owner at 900 and 200 wide, box 335 wide: left = 900 + (200 - 335) / 2 = 833, past 1024, so left
// becomes 689.
void CBoxBase::CentreOverOwner() {
    HWND dialog = Handle();
    HWND owner = parent_;
    if (owner == nullptr && theMainWindow != nullptr) {
        owner = theMainWindow->Handle();
    }
    RECT area;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // The monitor is the owner's, or the dialog's own when there is no owner, falling back to the
    // primary one.
    GetMonitorInfoA(MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
    RECT workArea = monitor.rcWork;
    if (owner != nullptr && IsWindow(owner) && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    } else {
        area = workArea;
    }
    RECT box;
    GetWindowRect(dialog, &box);
    int width = box.right - box.left;
    int height = box.bottom - box.top;
    int left = area.left + ((area.right - area.left) - width) / 2;
    int top = area.top + ((area.bottom - area.top) - height) / 2;
    // Keep the box on the screen even when its owner is partly off it.
    if (left + width > workArea.right) {
        left = workArea.right - width;
    }
    if (top + height > workArea.bottom) {
        top = workArea.bottom - height;
    }
    // Left and top are clamped last, so a box larger than the work area keeps its top-left corner
    // visible.
    if (left < workArea.left) {
        left = workArea.left;
    }
    if (top < workArea.top) {
        top = workArea.top;
    }
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}
