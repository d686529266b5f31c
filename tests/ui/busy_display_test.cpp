/*
 * Checks what the user sees while the program is busy: the status bar's buttons, text, progress
 * bar and percentage, and the menus of the frame window. A begin call puts the bar into its busy
 * state, BusyPoll then takes the progress and answers with continue, stop or show, and the
 * matching end call restores the bar and the menus. The state lies in the global TheStatusBar and
 * the frame's menu bar, so the tests read it from there and close what they begin.
 */
#include <gtest/gtest.h>

#include <string>

#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "view_window_fixture.h"

namespace {

struct BusyDisplayTest : ViewWindowFixture {
    std::string Shown() { return TheStatusBar.Text; }
    bool FirstSixDisabled() {
        HMENU bar = GetMenu(FrameWindow);
        for (int i = 0; i < 6; i++)
            if (!(GetMenuState(bar, (UINT)i, MF_BYPOSITION) & MF_DISABLED)) return false;
        return true;
    }
    // Walks the whole bar and takes greyed as well as disabled, so an item left behind in either
    // state by an end call is found.
    bool AnyMenuDisabled() {
        HMENU bar = GetMenu(FrameWindow);
        for (int i = 0; i < GetMenuItemCount(bar); i++)
            if (GetMenuState(bar, (UINT)i, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)) return true;
        return false;
    }
    int B() { return TheStatusBar.Border; }
    int W() { return TheStatusBar.ValuePaneWidth / 3; }
    // Reads what is already drawn, without pumping a paint first. The mask keeps the three colour
    // bytes only, and the face colour it is compared with is masked the same way.
    COLORREF BarPixel(int x, int y) {
        HDC dc = GetDC(TheStatusBar.Window);
        COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        ReleaseDC(TheStatusBar.Window, dc);
        return c;
    }
    // Pixels of the percent pane's interior that are not the button face.
    int PercentInk() {
        COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
        int n = 0;
        // With a border of 2 and W() at 20, x runs from 534 up to 591: 58 columns, as wide as the
        // progress bar's own interior.
        for (int y = 4 * B(); y < TheStatusBar.Height - 3 * B(); y++)
            for (int x = 24 * W() + 27 * B(); x < 27 * W() + 26 * B(); x++)
                n += BarPixel(x, y) != face;
        return n;
    }
};

TEST_F(BusyDisplayTest, RenderShowsBothButtonsAndDisablesTheMenusUntilItsEnd) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    // 61500 ms is 1 minute and 1.5 seconds, which the end shows as "1m 1.50s".
    CurrentView->RenderTime = 61500;
    // The begin moves the focus to the Show button, so the earlier holder is kept to check that
    // the end gives it back.
    HWND focus = GetFocus();
    BusyBeginRender();
    EXPECT_TRUE(IsWindowVisible(TheStatusBar.StopButton));
    EXPECT_TRUE(IsWindowVisible(TheStatusBar.ShowButton));
    EXPECT_EQ(GetFocus(), TheStatusBar.ShowButton);
    EXPECT_TRUE(FirstSixDisabled());
    EXPECT_EQ(Shown(), "Rendering...");
    EXPECT_EQ(TheStatusBar.Progress, 0.0f);
    BusyEndRender();
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.ShowButton));
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_FALSE(AnyMenuDisabled());
    EXPECT_EQ(Shown(), "Rendered in 1m 1.50s");
}

TEST_F(BusyDisplayTest, ReadersShowOnlyTheStopButtonAndTheirText) {
    struct Case {
        HWND (*begin)();
        void (*end)();
        const char *text;
    };
    const Case cases[] = {
        {BusyBeginImport, BusyEndImport, "Importing Data..."},
        {BusyBeginDecompress, BusyEndDecompress, "Decompressing Volume..."},
        {BusyBeginPreprocess, BusyEndPreprocess, "Preprocessing Volume..."},
        {BusyBeginLoading, BusyEndLoading, "Loading..."},
        {BusyBeginCompressMovie, BusyEndCompressMovie, "Compressing Movie..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.begin(), FrameWindow);
        EXPECT_TRUE(IsWindowVisible(TheStatusBar.StopButton));
        EXPECT_FALSE(IsWindowVisible(TheStatusBar.ShowButton));
        EXPECT_EQ(Shown(), c.text);
        EXPECT_TRUE(FirstSixDisabled());
        c.end();
        EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
        EXPECT_EQ(Shown(), "");
        EXPECT_FALSE(AnyMenuDisabled());
    }
}

TEST_F(BusyDisplayTest, PollDrawsTheProgressAndPercentage) {
    BusyBeginImport();
    // The interior of the progress bar in the bar's own units: a border of 2 and W() of 20 give
    // left 456, width 58 and y 10.
    int left = 21 * W() + 18 * B(), width = 3 * W() - B(), y = 5 * B();
    COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    EXPECT_EQ(BusyPoll(0.0f), BusyContinue);
    EXPECT_EQ(PercentInk(), 0);
    EXPECT_EQ(BarPixel(left, y), face);

    // Just below 1 the percentage is cut, not rounded: 99.9 shows as 99%, so 100% does not appear
    // before the work is done.
    EXPECT_EQ(BusyPoll(0.999f), BusyContinue);
    EXPECT_EQ(TheStatusBar.Progress, 0.999f);
    char percent[16];
    StatusPercentText(TheStatusBar.Progress, percent, sizeof percent);
    EXPECT_STREQ(percent, "99%");
    EXPECT_GT(PercentInk(), 0);
    // The fill is cut the same way: 58 * 0.999 is 57.9, so 57 columns are black and the one after
    // them keeps the face colour.
    int filled = (int)((float)width * 0.999f);
    EXPECT_EQ(BarPixel(left + filled - 1, y), 0u);
    if (filled < width) {
        EXPECT_EQ(BarPixel(left + filled, y), face);
    }
    BusyEndImport();
    // The end draws the bar at 0 with a blank percentage.
    EXPECT_EQ(TheStatusBar.Progress, 0.0f);
    EXPECT_EQ(PercentInk(), 0);
    EXPECT_EQ(BarPixel(left, y), face);
}

TEST_F(BusyDisplayTest, PollDispatchesPaintsAndTheBarsInputOnly) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    // Empties the queue first, so that the checks below see only what this test puts there.
    Pump();
    BusyBeginImport();
    InvalidateRect(w, nullptr, TRUE);
    // A message that is neither a paint nor meant for the bar: the poll has to leave it queued for
    // the normal message loop.
    const UINT kOther = WM_USER + 77;
    PostMessage(FrameWindow, kOther, 0, 0);
    PostMessage(TheStatusBar.StopButton, BM_CLICK, 0, 0);
    EXPECT_EQ(BusyPoll(0.5f), BusyStop);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&msg, FrameWindow, kOther, kOther, PM_NOREMOVE));
    // A Stop stays until the next begin.
    EXPECT_EQ(BusyPoll(0.6f), BusyStop);
    BusyEndImport();
    BusyBeginImport();
    EXPECT_EQ(BusyPoll(0.1f), BusyContinue);
    BusyEndImport();
}

TEST_F(BusyDisplayTest, ShowPressedDuringARenderIsReportedOnce) {
    BusyBeginRender();
    // Two presses before one poll are reported as a single BusyShow, and the next poll continues.
    // A Stop, by contrast, stays set.
    PostMessage(TheStatusBar.ShowButton, BM_CLICK, 0, 0);
    PostMessage(TheStatusBar.ShowButton, BM_CLICK, 0, 0);
    EXPECT_EQ(BusyPoll(0.3f), BusyShow);
    EXPECT_EQ(BusyPoll(0.4f), BusyContinue);
    BusyEndRender();
}

TEST_F(BusyDisplayTest, GenerationShowsFrameNumbersAndTheTotalTimeAtTheEnd) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    CurrentView->RenderTime = 125000;
    BusyAnimBegin(20);
    EXPECT_TRUE(FirstSixDisabled());
    // Inside a generation the begin shows the frame number instead of "Rendering...", and the end
    // clears the text instead of giving the time. Saving still names frame 1; the number 2 appears
    // with the next begin.
    BusyBeginRender();
    EXPECT_EQ(Shown(), "Generating Frame #1 of 20");
    BusyEndRender();
    EXPECT_EQ(Shown(), "");
    BusyAnimSaving();
    EXPECT_EQ(Shown(), "Saving Frame #1 of 20");
    BusyBeginRender();
    EXPECT_EQ(Shown(), "Generating Frame #2 of 20");
    BusyEndRender();
    BusyAnimEnd();
    EXPECT_EQ(Shown(), "Rendered in 2m 5.00s");
    EXPECT_FALSE(AnyMenuDisabled());
    EXPECT_EQ(TheStatusBar.Progress, 0.0f);
}

TEST_F(BusyDisplayTest, PreviewLeavesTheBarUntouched) {
    // A marker text: if the preview wrote to the bar at any point, it would be gone at the end.
    StatusSetMessage("before", 1);
    BusyPreviewBegin();
    EXPECT_EQ(BusyBeginRender(), nullptr);
    EXPECT_EQ(BusyPoll(0.5f), BusyContinue);
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
    BusyEndRender();
    EXPECT_EQ(Shown(), "before");
    EXPECT_FALSE(AnyMenuDisabled());
    BusyAnimEnd();
}

}  // namespace
