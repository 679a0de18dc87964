// The message, question and wait boxes: their run-time layout around the text.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/AnswerBox.h"
#include "shell/BoxBase.h"
#include "shell/MessageBox.h"
#include "shell/WaitBox.h"

namespace {

// Width and Height subtract opposite edges, so a RECT of {15, 20, 315, 68} gives a width of 300
// and a height of 48.
int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// With a line height of 16 and 3 lines, h is 48: the text runs from (15, 20) for 48 pixels, the
// frame ends at 78, and the box is 48 + 25 + 60 = 133 high.
TEST(BoxLayout, TextFrameAndButtonsFollowTheLineCount) {
    // In every row the box is 35 wider than the text and the frame's right edge is 25 past the
    // text width. Only the one-line rows expect centred text.
    static const struct {
        BoxKind kind;
        int lines;
        bool centred;
        int textWidth;
        int boxWidth;
        int frameRight;
    } cases[] = {
        {BoxKind::Message, 1, true, 300, 335, 325}, {BoxKind::Message, 3, false, 300, 335, 325},
        {BoxKind::Answer, 1, true, 265, 300, 290},  {BoxKind::Answer, 4, false, 265, 300, 290},
        {BoxKind::Wait, 1, true, 265, 300, 290},
    };
    // Fixed metrics let the layout arithmetic be checked without a real font. nonClient only shows
    // up in the expected total height.
    const int lineHeight = 16;
    const int nonClient = 25;
    for (const auto& c : cases) {
        // The kind is printed as its integer value, so a failure names the row by kind number and
        // line count.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " with " + std::to_string(c.lines) +
                     " lines");
        CBoxLayout layout = ComputeBoxLayout(c.kind, c.lines, lineHeight, nonClient);
        const int h = c.lines * lineHeight;
        EXPECT_EQ(layout.centred, c.centred);
        EXPECT_EQ(layout.text.left, 15);
        EXPECT_EQ(layout.text.top, 20);
        EXPECT_EQ(Width(layout.text), c.textWidth);
        EXPECT_EQ(Height(layout.text), h);
        EXPECT_EQ(layout.frame.right, c.frameRight);
        // The frame ends 10 pixels below the text, since the text starts at 20 and the frame at h
        // + 30.
        EXPECT_EQ(layout.frame.bottom, h + 30);
        EXPECT_EQ(layout.width, c.boxWidth);
        EXPECT_EQ(layout.height, h + nonClient + 60);
    }
}

// With 2 lines, h is 32 and the frame ends at 62. The buttons start 5 below it at 67 and end at
// 87, so they are 20 high. The OK button is 135 wide; Yes and No are 100 wide and 185 apart.
TEST(BoxLayout, ButtonsSitUnderTheFrame) {
    CBoxLayout message = ComputeBoxLayout(BoxKind::Message, 2, 16, 25);
    EXPECT_EQ(message.okButton.left, 100);
    EXPECT_EQ(message.okButton.top, 32 + 35);
    EXPECT_EQ(message.okButton.right, 235);
    EXPECT_EQ(message.okButton.bottom, 32 + 55);

    CBoxLayout answer = ComputeBoxLayout(BoxKind::Answer, 2, 16, 25);
    EXPECT_EQ(answer.yesButton.left, 5);
    EXPECT_EQ(answer.noButton.left, 190);
    for (const RECT& button : {answer.yesButton, answer.noButton}) {
        EXPECT_EQ(button.top, 32 + 35);
        EXPECT_EQ(Width(button), 100);
        EXPECT_EQ(Height(button), 20);
    }
}

// A real message box, created without its modal loop so the test can look at it.
struct CShownBox {
    // The box gets a caption, an optional group title, the text and an icon, and is then created
    // from its dialog template. The result is kept so each test can assert it before touching the
    // window.
    explicit CShownBox(const std::string& text, const std::string& groupTitle = "")
        : box(nullptr, "Caption", groupTitle, text, IDI_NOTICE) {
        created = box.CreateModeless(IDD_MESSAGE_BOX, nullptr);
    }
    HWND Text() const { return box.Item(IDC_BOX_TEXT); }
    // GetWindowRect measures the outer window including its non-client area, so two boxes can be
    // compared by total height.
    int WindowHeight() const {
        RECT r;
        GetWindowRect(box.Handle(), &r);
        return Height(r);
    }
    CMessageBox box;
    bool created = false;
};

// The empty string is expected to lay out like one line: centred, read-only and disabled. Its text
// must also read back as empty.
TEST(MessageBoxWindow, OneLineIsCentredAndReadOnly) {
    for (const char* text : {"All settings have been saved.", ""}) {
        CShownBox shown(text);
        ASSERT_TRUE(shown.created);
        LONG style = GetWindowLongA(shown.Text(), GWL_STYLE);
        EXPECT_NE(style & ES_CENTER, 0) << "text \"" << text << "\"";
        EXPECT_NE(style & ES_READONLY, 0) << "text \"" << text << "\"";
        EXPECT_NE(style & WS_DISABLED, 0) << "text \"" << text << "\"";
        EXPECT_EQ(shown.box.ItemText(IDC_BOX_TEXT), text);
    }
}

TEST(MessageBoxWindow, SeveralLinesAreLeftAlignedAndGrowTheBox) {
    CShownBox one("one line");
    CShownBox three("first\nsecond\nthird");
    ASSERT_TRUE(one.created && three.created);
    EXPECT_EQ(GetWindowLongA(three.Text(), GWL_STYLE) & ES_CENTER, 0);

    RECT oneText, threeText;
    GetClientRect(one.Text(), &oneText);
    GetClientRect(three.Text(), &threeText);
    // The one-line control's client height is the line height measured at run time, not the fixed
    // 16 used in the layout tests.
    const int lineHeight = Height(oneText);
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(Height(threeText), 3 * lineHeight);
    // Three lines against one is two extra lines, so with a measured line height of 16 the window
    // grows by exactly 32.
    EXPECT_EQ(three.WindowHeight() - one.WindowHeight(), 2 * lineHeight);
}

// The text control is disabled, yet its default character format must carry an explicit black
// colour rather than the automatic one.
TEST(MessageBoxWindow, TextIsBlackInTheDisabledControl) {
    CShownBox shown("dark text");
    ASSERT_TRUE(shown.created);
    CHARFORMAT2A format = {};
    format.cbSize = sizeof(format);
    // cbSize has to be set before EM_GETCHARFORMAT so the control knows which structure size it is
    // filling.
    SendMessageA(shown.Text(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_NE(format.dwMask & CFM_COLOR, 0u);
    EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);
    EXPECT_EQ(format.crTextColor, RGB(0, 0, 0));
}

// The group title passed to the constructor becomes the frame control's text. The OK button's
// label is expected to read exactly "Ok".
TEST(MessageBoxWindow, GroupTitleIsTheFrameText) {
    CShownBox shown("text", "Group title");
    ASSERT_TRUE(shown.created);
    EXPECT_EQ(shown.box.ItemText(IDC_STATIC_FRAME), "Group title");
    EXPECT_EQ(shown.box.ItemText(IDC_BOX_OK), "Ok");
}

TEST(AnswerBoxWindow, NoIsTheDefaultButton) {
    CAnswerBox box(nullptr, "Warning", "", "Really?", IDI_QUESTION);
    ASSERT_TRUE(box.CreateModeless(IDD_ANSWER_BOX, nullptr));
    // DM_GETDEFID puts DC_HASDEFID in the high word and the default button's id in the low word.
    LRESULT defaultId = SendMessageA(box.Handle(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), IDC_BOX_NO);
    EXPECT_EQ(box.ItemText(IDC_BOX_NO), "No");
    RECT yes = {}, no = {};
    GetWindowRect(box.yesButton, &yes);
    GetWindowRect(box.noButton, &no);
    // Screen coordinates are enough here: Yes must lie left of No and be 100 pixels wide.
    EXPECT_LT(yes.left, no.left);
    EXPECT_EQ(Width(yes), 100);
}

TEST(WaitBoxWindow, TakesCaptionAndTextAfterCreation) {
    // The wait box starts with empty strings and is expected to stay hidden and parentless until
    // Show. Caption and message are set after Create.
    CWaitBox box(nullptr, "", "", "", IDI_NOTICE);
    ASSERT_TRUE(box.Create());
    EXPECT_FALSE(IsWindowVisible(box.Handle()));
    EXPECT_EQ(GetParent(box.Handle()), nullptr);
    box.SetCaption("Please wait ...");
    box.SetMessage("Your text is being encrypted");
    box.Show();
    EXPECT_TRUE(IsWindowVisible(box.Handle()));
    char caption[64] = {};
    GetWindowTextA(box.Handle(), caption, sizeof(caption));
    EXPECT_STREQ(caption, "Please wait ...");
    EXPECT_EQ(box.ItemText(IDC_BOX_TEXT), "Your text is being encrypted");
    // A single-line wait message is centred, as in the message box.
    EXPECT_NE(GetWindowLongA(box.Item(IDC_BOX_TEXT), GWL_STYLE) & ES_CENTER, 0);
}

}  // namespace
