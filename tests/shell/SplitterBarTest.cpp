// Dragging the splitter bar: the tracker stays within the limits and the release reports the
// move to the parent.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/SplitterBar.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Each test gets a new hidden recorder window as parent and a new bar 3 pixels wide at parent x
// 100 to 103, limited to 80 through 200, so the centre of the bar starts at x 101.
class SplitterBarTest : public testing::Test {
protected:
    void SetUp() override {
        RECT rect = {100, 0, 103, 300};
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, rect, recorder.Handle(), IDC_SPLITTER));
        bar.SetLimits(80, 200);
    }

    // Presses at the bar, moves to parent x (client coordinates) and releases there.
    void Drag(int toX) {
        // The press is at bar client x 1, the bar's middle column, so the drag starts from the
        // centre at parent x 101.
        SendMessageA(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
        // Mouse messages carry coordinates in the bar's own client area, so the parent x is turned
        // into a bar x by subtracting the bar's left edge, read after the press.
        RECT r = RectInParent(bar.Handle());
        SendMessageA(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX - r.left, 10));
        SendMessageA(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(toX - r.left, 10));
    }

    CRecorderWindow recorder;
    CSplitterBar bar;
};

// Traced: the drag to 150 starts from centre 101 and reports 49. The bar's left then becomes 149,
// so its centre sits at 150. After the release there is no drag state and no mouse capture left.
TEST_F(SplitterBarTest, ADragReportsTheMoveAndCentresTheBarOnTheRelease) {
    Drag(150);
    EXPECT_EQ(recorder.splitterMoves, std::vector<int>{150 - 101});
    EXPECT_EQ(RectInParent(bar.Handle()).left, 149);
    EXPECT_EQ(bar.dragging, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The cases drag past both limits, to a negative x, and exactly onto each limit. The move is
// always measured from the centre where that case starts.
TEST_F(SplitterBarTest, TheTrackerStopsAtTheLimits) {
    static const struct {
        int to;
        int stopsAt;
    } cases[] = {{400, 200}, {10, 80}, {-50, 80}, {200, 200}, {80, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE("drag to " + std::to_string(c.to));
        RECT before = RectInParent(bar.Handle());
        // The bar keeps the position where the previous case left it, so its centre is read again
        // for each case.
        int centre = before.left + 1;
        recorder.splitterMoves.clear();
        Drag(c.to);
        // Exactly one move is reported per drag, and the list is cleared first so that earlier
        // cases don't count.
        ASSERT_EQ(recorder.splitterMoves.size(), 1u);
        EXPECT_EQ(recorder.splitterMoves[0], c.stopsAt - centre);
        EXPECT_EQ(RectInParent(bar.Handle()).left, c.stopsAt - 1);
    }
}

// With no mouse move between press and release, the move is 0 and the bar stays at 100.
TEST_F(SplitterBarTest, PressAndReleaseWithoutMovingReportsZero) {
    SendMessageA(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    SendMessageA(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 10));
    EXPECT_EQ(recorder.splitterMoves, std::vector<int>{0});
    EXPECT_EQ(RectInParent(bar.Handle()).left, 100);
}

TEST_F(SplitterBarTest, LosingTheCaptureEndsTheDragWithoutAMove) {
    SendMessageA(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    EXPECT_EQ(bar.dragging, 1);
    // Releasing the capture makes the system send the bar the capture-change notice at once. That
    // notice alone must end the drag, so the later button-up reports nothing.
    ReleaseCapture();
    EXPECT_EQ(bar.dragging, 0);
    SendMessageA(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 10));
    EXPECT_TRUE(recorder.splitterMoves.empty());
}

TEST(SplitterLimits, ClampKeepsThePositionWithinTheLimits) {
    EXPECT_EQ(ClampToLimits(50, 80, 200), 80);
    EXPECT_EQ(ClampToLimits(250, 80, 200), 200);
    EXPECT_EQ(ClampToLimits(120, 80, 200), 120);
    // The lower limit is applied last, so when the limits cross, 120 comes back as 140 and not as
    // 5.
    EXPECT_EQ(ClampToLimits(120, 140, 5), 140);  // crossed limits: the left one holds
}

}  // namespace
