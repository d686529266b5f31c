// Painting: WM_PAINT only for invalid regions, validated by BeginPaint or
// ValidateRect, UpdateWindow painting at once, children following their
// parent's invalidation, and what the compositor puts on the screen.
#include "window_fixture.h"

namespace {

using Paint = WindowTest;

// Counts the WM_PAINT messages a window has received since the log was last cleared, so tests
// clear the log just before the change they want to measure.
int PaintsOf(HWND h) { return Script().Count(h, WM_PAINT); }

TEST_F(Paint, OnlyInvalidWindowsGetWmPaint) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(100, 0, 50, 50);
    Pump();
    // A window that has just been shown is invalid all over, which is where this first paint comes
    // from.
    EXPECT_EQ(PaintsOf(a), 1);
    EXPECT_EQ(PaintsOf(b), 1);
    Script().log.clear();
    EXPECT_EQ(Pump(), 0) << "nothing is invalid any more";

    RECT r = {5, 5, 10, 10};
    InvalidateRect(a, &r, FALSE);
    RECT upd;
    // The update region is asked for before the pump, because painting empties it. FALSE means
    // that the question itself does not erase anything.
    EXPECT_TRUE(GetUpdateRect(a, &upd, FALSE));
    EXPECT_TRUE(EqualRect(&upd, &r));
    EXPECT_FALSE(GetUpdateRect(b, &upd, FALSE));
    Pump();
    EXPECT_EQ(PaintsOf(a), 1);
    EXPECT_EQ(PaintsOf(b), 0);
    EXPECT_EQ(Script().Count(a, WM_ERASEBKGND), 0) << "invalidated without erasing";

    Script().log.clear();
    InvalidateRect(b, nullptr, TRUE);
    // WM_PAINT is not a stored message but follows from the invalid region. Once the region is
    // empty there is nothing left to deliver.
    ValidateRect(b, nullptr);
    Pump();
    EXPECT_EQ(PaintsOf(b), 0) << "validated before the loop came round";
}

TEST_F(Paint, AHandlerThatDoesNotValidateIsAskedAgain) {
    HWND a = Popup(0, 0, 50, 50);
    Pump();
    int calls = 0;
    // Never calls BeginPaint, so the region stays invalid although the message was handled.
    Script().handlers[WM_PAINT] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        ++calls;
        return 0;
    };
    InvalidateRect(a, nullptr, TRUE);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    DispatchMessage(&m);
    // PM_REMOVE took the first WM_PAINT off the queue, yet the window gets another as long as it
    // is invalid. Only ValidateRect below ends this.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) << "still invalid";
    EXPECT_EQ(m.hwnd, a);
    ValidateRect(a, nullptr);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    // The second message was read but not dispatched, so the handler ran just once.
    EXPECT_EQ(calls, 1);
}

TEST_F(Paint, UpdateWindowPaintsAtOnceAndBeginPaintValidates) {
    HWND a = Popup(0, 0, 50, 50);
    Pump();
    Script().log.clear();
    RECT seen = {};
    // Starts as TRUE, so that the FALSE expected below can only have come from BeginPaint.
    BOOL erase = TRUE;
    Script().handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        // Sends WM_ERASEBKGND if an erase is pending, fills in the rectangle to paint and
        // validates the region. Without this call the second UpdateWindow would paint again.
        BeginPaint(h, &ps);
        seen = ps.rcPaint;
        erase = ps.fErase;
        EndPaint(h, &ps);
        return 0;
    };
    RECT r = {10, 20, 30, 40};
    InvalidateRect(a, &r, TRUE);
    // Calls the window procedure directly and not through the queue, so the paint is counted with
    // no pump in between.
    UpdateWindow(a);
    EXPECT_EQ(PaintsOf(a), 1) << "painted within UpdateWindow";
    EXPECT_TRUE(EqualRect(&seen, &r));
    EXPECT_FALSE(erase) << "the class background erased it";
    EXPECT_EQ(Script().Count(a, WM_ERASEBKGND), 1);
    UpdateWindow(a);
    EXPECT_EQ(PaintsOf(a), 1) << "nothing left to paint";
    EXPECT_EQ(Pump(), 0);
}

TEST_F(Paint, ChildrenFollowTheirParentUnlessItClipsThem) {
    struct Case {
        DWORD parentStyle;
        bool childPainted;
    } cases[] = {{0, true}, {WS_CLIPCHILDREN, false}};
    for (const Case &c : cases) {
        HWND parent = Popup(0, 0, 100, 100, "ScriptWindow", c.parentStyle);
        HWND inside = Child(parent, 1, 10, 10, 20, 20);
        HWND outside = Child(parent, 2, 60, 60, 20, 20);
        Pump();
        Script().log.clear();
        // Covers the child at 10 to 30 but not the one at 60 to 80. Only the first child can
        // therefore be affected, and whether it is depends on WS_CLIPCHILDREN.
        RECT r = {0, 0, 40, 40};
        InvalidateRect(parent, &r, TRUE);
        Pump();
        EXPECT_EQ(PaintsOf(parent), 1);
        EXPECT_EQ(PaintsOf(inside), c.childPainted ? 1 : 0) << c.parentStyle;
        EXPECT_EQ(PaintsOf(outside), 0) << c.parentStyle;
        // Takes the children along with it, so the next case starts with an empty spot on the
        // screen.
        DestroyWindow(parent);
    }
}

TEST_F(Paint, GetDcDrawsOutsidePaintClippedToWhatShows) {
    HWND low = Popup(0, 0, 100, 100, "ScriptBlue");
    HWND high = Popup(50, 50, 100, 100, "ScriptRed");
    Pump();
    ASSERT_EQ(ScreenReadPixel(75, 75), RGB(255, 0, 0));
    // The DC is clipped to the part of low that shows. The windows overlap from 50 to 100, so
    // filling all of low changes 25, 25 but not 75, 75.
    HDC dc = GetDC(low);
    RECT all = {0, 0, 100, 100};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(low, dc);
    // Read without a pump, as drawing through a window's DC shows on the screen at once.
    EXPECT_EQ(ScreenReadPixel(25, 25), RGB(255, 255, 255));
    EXPECT_EQ(ScreenReadPixel(75, 75), RGB(255, 0, 0)) << "the window in front is not drawn over";
    EXPECT_EQ(WindowFromDC(dc), nullptr) << "released";
    (void)high;
}

TEST_F(Paint, AnOwnDcKeepsItsStateAcrossUses) {
    WNDCLASS wc = {};
    // Gives the window a DC of its own for as long as it lives, instead of one lent out for each
    // use.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ScriptProc;
    wc.lpszClassName = "ScriptOwnDc";
    RegisterClass(&wc);
    HWND h = Popup(10, 10, 50, 50, "ScriptOwnDc");
    HDC first = GetDC(h);
    SetTextColor(first, RGB(1, 2, 3));
    ReleaseDC(h, first);
    HDC again = GetDC(h);
    // The same handle comes back with the colour set before its release, so the release did not
    // reset its state.
    EXPECT_EQ(again, first);
    EXPECT_EQ(GetTextColor(again), RGB(1, 2, 3));
    ReleaseDC(h, again);
    MoveWindow(h, 100, 100, 50, 50, TRUE);
    HDC moved = GetDC(h);
    // Drawn at 0, 0 in the client area, which lies at 100, 100 on the screen after the move. A DC
    // that kept its old origin would draw at 10, 10.
    SetPixel(moved, 0, 0, RGB(255, 255, 255));
    ReleaseDC(h, moved);
    EXPECT_EQ(ScreenReadPixel(100, 100), RGB(255, 255, 255)) << "the DC follows the window";
    HWND other = Popup(0, 0, 10, 10);
    // A window of an ordinary class gets a different DC with the default black text, so the colour
    // set above has not leaked into it.
    HDC plain = GetDC(other);
    EXPECT_NE(plain, first);
    EXPECT_EQ(GetTextColor(plain), RGB(0, 0, 0));
    ReleaseDC(other, plain);
}

// The compositor at both depths: the desktop, windows in z-order, and
// what a move uncovers painted again.
class Compositor : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Starts the screen at the depth under test in place of the base SetUp.
    void SetUp() override { Start(GetParam()); }
};

TEST_P(Compositor, WindowsShowInZOrderAndUncoveredPartsRepaint) {
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    HWND low = Popup(20, 20, 100, 80, "ScriptBlue");
    HWND high = Popup(60, 40, 100, 80, "ScriptRed");
    Pump();
    // Each point has a colour before and after the red window moves from 60, 40 to 180, 20. At 70,
    // 50 it goes from red to blue because the low window is uncovered, and at 150, 110 from red to
    // the desktop. 119, 99 is the very last pixel of the low window.
    struct Probe {
        int x, y;
        COLORREF before, after;
    } probes[] = {
        {5, 5, desktop, desktop}, {30, 30, blue, blue},    {70, 50, red, blue},
        {150, 110, red, desktop}, {200, 30, desktop, red}, {119, 99, red, blue},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(ScreenReadPixel(p.x, p.y), p.before) << p.x << "," << p.y;
    Script().log.clear();
    MoveWindow(high, 180, 20, 100, 80, TRUE);
    Pump();
    for (const Probe &p : probes)
        EXPECT_EQ(ScreenReadPixel(p.x, p.y), p.after) << p.x << "," << p.y;
    // The move uncovers one corner of the low window, which has to cost it one paint and no more.
    EXPECT_EQ(PaintsOf(low), 1) << "the uncovered window repainted";
    // Bringing the low window to the front changes what shows where they meet.
    MoveWindow(high, 100, 20, 100, 80, TRUE);
    // The windows now share the columns 100 to 119, so 110, 30 shows whichever is in front, while
    // 130, 30 belongs to the red one alone. The flags keep the place and size, so the zeros passed
    // for them are ignored.
    SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(ScreenReadPixel(110, 30), blue);
    EXPECT_EQ(ScreenReadPixel(130, 30), red);
    // Hiding has to uncover both what lies behind, the red window at 110, 30 and the bare desktop
    // at 30, 30.
    ShowWindow(low, SW_HIDE);
    Pump();
    EXPECT_EQ(ScreenReadPixel(110, 30), red);
    EXPECT_EQ(ScreenReadPixel(30, 30), desktop);
}

TEST_P(Compositor, SiblingsOverlapUnlessTheyClipEachOther) {
    HWND parent = Popup(0, 0, 200, 100, "ScriptWindow");
    // The first child is on top; the second, drawn first, lies beneath it.
    Child(parent, 1, 10, 10, 60, 60, "ScriptRed", WS_CLIPSIBLINGS);
    // Shares the square from 40 to 70 with the first child. 50, 50 lies in it and shows who is on
    // top, while 80, 50 belongs to this child alone.
    HWND lower = Child(parent, 2, 40, 40, 60, 40, "ScriptBlue", WS_CLIPSIBLINGS);
    Pump();
    EXPECT_EQ(ScreenReadPixel(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(80, 50), RGB(0, 0, 255));
    // Drawing into the lower sibling outside paint stays out of the upper one.
    HDC dc = GetDC(lower);
    // Covers the whole lower child, the shared square included, so only clipping by
    // WS_CLIPSIBLINGS keeps the red there.
    RECT all = {0, 0, 60, 40};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(lower, dc);
    EXPECT_EQ(ScreenReadPixel(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(80, 50), RGB(0, 0, 0));
}

// Runs both compositor tests at 24 and at 8 bits. The colours are compared exactly, so the 8-bit
// palette has to hold each of them.
INSTANTIATE_TEST_SUITE_P(Depths, Compositor, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(i.param == 8 ? "Index8" : "True24");
                         });

}  // namespace
