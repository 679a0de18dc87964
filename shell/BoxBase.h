// What the message, question and wait boxes share: their run-time layout around the text, which
// sits in a disabled rich edit inside a group box.
#pragma once

#include <string>

#include "shell/DialogBase.h"
#include "shell/Win.h"

enum class BoxKind { Message, Answer, Wait };

// Positions in the dialog's client area, in pixels, and the dialog's window size.
struct CBoxLayout {
    RECT firstText;  // where the rich edit is created to count the lines of the text
    RECT text;       // where it ends up
    bool centred;    // a single line is centred (the control is made again, read-only)
    RECT frame;      // the group box
    RECT okButton;   // message box: "Ok"
    RECT yesButton;  // question box: "Yes" and "No"
    RECT noButton;
    int width;
    int height;
};

// The layout for a text of lineCount lines of lineHeight pixels in a dialog whose frame and
// caption take nonClientHeight pixels.
CBoxLayout ComputeBoxLayout(BoxKind kind, int lineCount, int lineHeight, int nonClientHeight);

class CBoxBase : public CDialogBase {
public:
    ~CBoxBase() override;

protected:
    CBoxBase(BoxKind kind, HWND parent, const std::string& caption, const std::string& groupTitle,
             const std::string& text, int iconId);

    // Lays the box out around its text and centres it; the layout, for the buttons.
    CBoxLayout LayOut();

    std::string text;
    std::string caption;
    std::string groupTitle;
    HICON icon = nullptr;
    HWND textControl = nullptr;
    HWND frame = nullptr;
    HFONT font = nullptr;

private:
    HWND CreateTextControl(const RECT& rect, DWORD extraStyle);
    void CentreOverOwner();

    BoxKind kind_;
    HWND parent_;
};

// Loads the rich edit 2.0 library once; the boxes need it even before start-up has loaded it.
void EnsureRichEditLoaded();
// A small (16 x 16) icon of the program's resources; nullptr when there is none with that id.
HICON LoadSmallIcon(int iconId);
