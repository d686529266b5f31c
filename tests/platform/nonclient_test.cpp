// Frames: their layout, hit testing, what they draw, the main window, and
// the caption buttons, borders and captions worked with the mouse.
#include "window_fixture.h"

namespace {

using Frames = WindowTest;

// The style of a main window: the first window made with it takes over the screen, as a later test
// shows. Framed uses WS_POPUP instead, so its windows keep the place and size they ask for.
const DWORD kOverlapped = WS_OVERLAPPEDWINDOW;

// Makes a visible framed window with no owner. The width and height are those of the whole window,
// frame included, so the client area is smaller.
HWND Framed(int x, int y, int w, int h,
            DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                          WS_MAXIMIZEBOX) {
    return CreateWindowEx(0, "ScriptWindow", "Framed", style | WS_VISIBLE, x, y, w, h, nullptr,
                          nullptr, nullptr, nullptr);
}

TEST_F(Frames, AdjustWindowRectMatchesTheClientAreaTheWindowGets) {
    struct Case {
        DWORD style;
        DWORD exStyle;
    } cases[] = {{WS_POPUP, 0},
                 {WS_POPUP | WS_BORDER, 0},
                 {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0},
                 {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0},
                 {WS_POPUP | WS_DLGFRAME, WS_EX_DLGMODALFRAME},
                 {WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE}};
    for (const Case &c : cases) {
        // The client size wanted. AdjustWindowRectEx grows it outwards into the window size, and
        // the window made with that size has to give back exactly 150 by 100.
        RECT want = {0, 0, 150, 100};
        RECT outer = want;
        AdjustWindowRectEx(&outer, c.style, FALSE, c.exStyle);
        HWND h =
            CreateWindowEx(c.exStyle, "ScriptWindow", "", c.style, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
        RECT got;
        GetClientRect(h, &got);
        EXPECT_EQ(got.right, 150) << std::hex << c.style;
        EXPECT_EQ(got.bottom, 100) << std::hex << c.style;
        POINT origin = {0, 0};
        ClientToScreen(h, &origin);
        // The window sits at 0, 0, so its client origin on the screen is the thickness of the
        // frame. That is also how far the adjusted rectangle went below zero: a left of -4 means
        // an origin of 4.
        EXPECT_EQ(origin.x, -outer.left);
        EXPECT_EQ(origin.y, -outer.top);
        DestroyWindow(h);
    }
}

TEST_F(Frames, HitTestsFindThePartsOfTheFrame) {
    HWND h = Framed(20, 20, 200, 120);
    RECT wr;
    GetWindowRect(h, &wr);
    // The points below are built from the border and caption sizes, so they still hit the same
    // parts if these metrics change.
    int b = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    // Points are in screen coordinates, as WM_NCHITTEST expects. The right and bottom edges of a
    // rectangle lie just outside it, so right - 1 is the last column that belongs to the window.
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {wr.left + 100, wr.top + b + cap / 2, HTCAPTION},
        {wr.left + 100, wr.top + b + cap + 10, HTCLIENT},
        {wr.left + b + 3, wr.top + b + 4, HTSYSMENU},
        {wr.right - b - 5, wr.top + b + 4, HTCLOSE},
        {wr.left + 1, wr.top + 60, HTLEFT},
        {wr.right - 1, wr.top + 60, HTRIGHT},
        {wr.left + 100, wr.bottom - 1, HTBOTTOM},
        {wr.right - 1, wr.bottom - 1, HTBOTTOMRIGHT},
        {wr.left + 1, wr.top + 1, HTTOPLEFT},
        {wr.right + 5, wr.top + 5, HTNOWHERE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit)
            << c.x - wr.left << "," << c.y - wr.top;
    // The max and min boxes lie left of the close box.
    int bs = cap - 2;
    // A caption box is two pixels smaller than the caption and the close box ends two pixels
    // inside the border. With a border of 4 and a caption of 18, bs is 16 and closeLeft is 220 - 4
    // - 2 - 16 = 198. The max box is then probed at 194 and the min box, one box and a gap further
    // left, at 176.
    int closeLeft = wr.right - b - 2 - bs;
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(closeLeft - 4, wr.top + b + 4)),
              HTMAXBUTTON);
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(closeLeft - 2 - bs - 4, wr.top + b + 4)),
              HTMINBUTTON);
}

// Runs each pixel test once for every colour depth in the list given at the instantiation below.
class FramePixels : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Replaces the base SetUp without calling it, so the screen is started once, at the depth
    // under test.
    void SetUp() override { Start(GetParam()); }
};

TEST_P(FramePixels, TheCaptionShowsWhetherTheWindowIsActive) {
    // The two windows do not overlap: this one ends at y = 90 and the other begins at 120. Neither
    // can hide the caption pixels of the other.
    HWND one = Framed(0, 10, 200, 80);
    HWND two = Framed(110, 120, 200, 80);
    SetActiveWindow(two);
    Pump();
    int b = GetSystemMetrics(SM_CXFRAME);
    // A point in each caption between the title and the buttons.
    auto captionOf = [&](int left, int top) { return ScreenReadPixel(left + 110, top + b + 2); };
    EXPECT_EQ(captionOf(0, 10), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(captionOf(110, 120), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(ScreenReadPixel(0, 10), GetSysColor(COLOR_WINDOWFRAME)) << "the outer line";
    EXPECT_EQ(ScreenReadPixel(100, 70), GetSysColor(COLOR_WINDOW)) << "the client background";
    // Swapping the active window has to repaint both captions, the one that gains the colour and
    // the one that loses it.
    SetActiveWindow(one);
    Pump();
    EXPECT_EQ(captionOf(0, 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(captionOf(110, 120), GetSysColor(COLOR_INACTIVECAPTION));
    // The title is drawn in the caption's text colour.
    int ink = 0;
    // Counts the pixels in the exact text colour over the part of the caption where the title
    // stands. The low limit of 10 shows that text was drawn without tying the test to the shape of
    // the letters.
    for (int x = 20; x < 70; ++x)
        for (int y = 10 + b; y < 10 + b + GetSystemMetrics(SM_CYCAPTION); ++y)
            ink += ScreenReadPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
    EXPECT_GT(ink, 10);
}

INSTANTIATE_TEST_SUITE_P(Depths, FramePixels, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // Gives the depths readable names in the test list. Such names may
                             // hold only letters, digits and underscores.
                             return std::string(i.param == 8 ? "Index8" : "True24");
                         });

TEST_F(Frames, TheMainWindowFillsTheScreenAndNamesTheBackendWindow) {
    // The place and size asked for are 40, 40 and 100 by 100, but the checks below expect the
    // whole screen, so they must have been ignored.
    HWND main = CreateWindowEx(0, "ScriptWindow", "Tesmar", kOverlapped | WS_VISIBLE, 40, 40, 100,
                               100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(WindowMainWindow(), main);
    RECT wr, cr;
    GetWindowRect(main, &wr);
    GetClientRect(main, &cr);
    EXPECT_EQ(wr.left, 0);
    EXPECT_EQ(wr.right, kScreenW);
    EXPECT_EQ(cr.bottom, kScreenH) << "the backend's window has the caption and borders";
    EXPECT_STREQ(BackendTitle(), "Tesmar");
    // A later change of text has to reach the backend's title too, not only the text given at
    // creation.
    SetWindowText(main, "Tesmar - a.hdf");
    EXPECT_STREQ(BackendTitle(), "Tesmar - a.hdf");
    // A second overlapped window is an ordinary one.
    HWND second = CreateWindowEx(0, "ScriptWindow", "other", kOverlapped, 40, 40, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    // The second window keeps the 40 it asked for, and its text "other" does not replace the
    // backend's title.
    GetWindowRect(second, &wr);
    EXPECT_EQ(wr.left, 40);
    EXPECT_STREQ(BackendTitle(), "Tesmar - a.hdf");
    // The backend's close request reaches the main window as WM_CLOSE.
    Script().log.clear();
    BackendEvent ev;
    ev.type = BackendEventClose;
    // The event only waits here and becomes a message in Pump, so the handler can still be set on
    // the next line. By returning 0 it keeps the default handling from destroying the window.
    BackendInjectEvent(ev);
    Script().handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    Pump();
    EXPECT_EQ(Script().Count(main, WM_CLOSE), 1);
}

TEST_F(Frames, TheMouseWorksTheFrame) {
    HWND h = Framed(20, 20, 200, 120);
    Pump();
    int b = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    // Dragging the caption moves the window.
    Press(120, 20 + b + cap / 2);
    // The pointer moves by 30 both ways with the button held, so the window goes from 20, 20 to
    // 50, 50.
    MouseMove(150, 50 + b + cap / 2, BACKEND_BUTTON_LEFT);
    Release(150, 50 + b + cap / 2);
    Pump();
    RECT wr;
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.left, 50);
    EXPECT_EQ(wr.top, 50);
    // Dragging the right border widens it, with WM_SIZE.
    Script().log.clear();
    // The window now spans 50 to 250, so the press is at 249, the last column of the right border.
    // Moving to 279 adds 30 to the width of 200, and the left edge has to stay at 50.
    Press(wr.right - 1, wr.top + 60);
    MouseMove(wr.right + 29, wr.top + 60, BACKEND_BUTTON_LEFT);
    Release(wr.right + 29, wr.top + 60);
    Pump();
    RECT after;
    GetWindowRect(h, &after);
    EXPECT_EQ(after.right - after.left, 230);
    EXPECT_EQ(after.left, 50);
    EXPECT_FALSE(Script().Of(WM_SIZE).empty());
    // A drag holds the mouse capture. If it were kept, the presses on the close box below would
    // still go to the drag.
    EXPECT_EQ(GetCapture(), nullptr) << "the drag let go of the mouse";
    // The close box: pressed and released inside it, WM_SYSCOMMAND SC_CLOSE.
    Script().log.clear();
    // Swallows WM_CLOSE, so that the window survives the first click and can be used for the
    // second.
    Script().handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    // The centre of the close box, half a box in from its right and top edges. With a border of 4
    // and a caption of 18 that is 280 - 4 - 2 - 8 = 266 across and 50 + 4 + 1 + 8 = 63 down.
    int closeX = after.right - b - 2 - (cap - 2) / 2, boxY = after.top + b + 1 + (cap - 2) / 2;
    Press(closeX, boxY);
    Release(closeX, boxY);
    Pump();
    auto sys = Script().Of(WM_SYSCOMMAND);
    ASSERT_EQ(sys.size(), 1u);
    // The low four bits of a WM_SYSCOMMAND code are used by the system, so they are masked off
    // before the comparison.
    EXPECT_EQ(sys[0].wParam & 0xFFF0, (WPARAM)SC_CLOSE);
    EXPECT_EQ(Script().Count(h, WM_CLOSE), 1);
    // Released outside the box: nothing.
    Script().log.clear();
    Press(closeX, boxY);
    // Leaves the box with the button still down, so the release 60 pixels to the left and 40 down
    // must cancel the click.
    MouseMove(closeX - 60, boxY + 40, BACKEND_BUTTON_LEFT);
    Release(closeX - 60, boxY + 40);
    Pump();
    EXPECT_TRUE(Script().Of(WM_SYSCOMMAND).empty());
}

}  // namespace
