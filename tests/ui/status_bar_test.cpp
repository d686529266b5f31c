/*
 * Checks how the status bar formats its texts, places its panes and buttons, and follows the menu
 * and the progress of a long job. The formatters are called directly, while the rest runs on a
 * live frame that the fixture shows and paints first, because visibility and pixels can only be
 * read from a shown window. Those tests act through the bar's functions, window messages or
 * injected input, then compare TheStatusBar's fields, window rectangles or pixels. The busy state
 * is shared by the whole process, so it is reset both before and after a fixture test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/busy.h"
#include "core/render_time_text.h"
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/backend.h"
#include "platform/menus.h"
#include "platform/window_internal.h"
#include "support/input_script.h"
#include "support/window_test_support.h"
#include "ui/status_bar.h"

namespace {

// Returns a copy, so a text collected while a menu is open keeps its value when the bar changes
// later.
std::string Shown() { return TheStatusBar.Text; }

TEST(StatusBarTimes, RenderTimeTextsInSinglePrecision) {
    // This test has no running frame behind it, so the resource table is installed by hand before
    // the formatter is called.
    ResourcesInstall(&TesmarResourceTable);
    struct Case {
        int64_t ms;
        const char *text;
    };
    // Whether minutes are shown is settled before the seconds are rounded. 59999 ms is 59.999 s,
    // still under a minute, so it rounds to "60.00s" and not to "1m 0.00s". 125000 ms is 125 s,
    // which gives 2 minutes and 5 seconds.
    const Case cases[] = {
        {125000, "Rendered in 2m 5.00s"},
        {59990, "Rendered in 59.99s"},
        {59999, "Rendered in 60.00s"},
        // 60000 x 0.001f lies just above 60 in single precision.
        {60000, "Rendered in 1m 0.00s"},
        {61500, "Rendered in 1m 1.50s"},
        {0, "Rendered in 0.00s"},
        {1234, "Rendered in 1.23s"},
        // Beyond 32 bits of milliseconds (about 70 days): still minutes, to
        // the half second that single precision holds there.
        {int64_t(6000000000), "Rendered in 100000m 0.50s"},
    };
    for (const Case &c : cases) {
        char text[256];
        RenderTimeText(c.ms, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.ms << " ms";
    }
}

TEST(StatusBarTimes, PercentageIsTheWholePercentAndEmptyAtZero) {
    struct Case {
        float fraction;
        const char *text;
    };
    // The percentage is cut, not rounded: 0.999 gives 99. A small positive fraction such as 0.004
    // still shows "0%", while zero, negative values and NaN give no text at all. Anything above 1
    // is held at 100%.
    const Case cases[] = {
        {0.0f, ""},     {0.999f, "99%"}, {1.0f, "100%"}, {0.5f, "50%"},
        {0.004f, "0%"}, {-0.5f, ""},     {2.0f, "100%"}, {std::nanf(""), ""},
    };
    for (const Case &c : cases) {
        char text[16];
        StatusPercentText(c.fraction, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.fraction;
    }
}

// Runs each test on a shown frame with a freshly initialised busy state. The base set-up has to
// come first because BusyInit needs the frame window, and TearDown goes the opposite way,
// resetting the busy state while the frame still exists.
struct StatusBarTest : RunningFrame {
    void SetUp() override {
        RunningFrame::SetUp();
        BusyReset();
        BusyInit(FrameWindow);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the bar's window without checking it again.
        ASSERT_NE(TheStatusBar.Window, nullptr);
        // IsWindowVisible is true only if the parents are visible too, so the button checks depend
        // on the frame being shown. UpdateWindow then paints at once instead of waiting for the
        // message loop.
        ShowWindow(FrameWindow, SW_SHOW);
        UpdateWindow(FrameWindow);
    }
    void TearDown() override {
        BusyReset();
        RunningFrame::TearDown();
    }
    RECT ClientOf(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        return r;
    }
    // Gives a window's rectangle in its parent's client coordinates, which makes it comparable
    // with ClientOf of the frame. The RECT is passed as two POINTs, its top left and bottom right
    // corners, hence the count of 2.
    RECT PlaceOf(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, GetParent(w), (POINT *)&r, 2);
        return r;
    }
    // Reads one pixel in the bar's client coordinates. The top byte is masked off, as it is for
    // the system colour the progress test compares with, so only red, green and blue count.
    COLORREF BarPixel(int x, int y) {
        HDC dc = GetDC(TheStatusBar.Window);
        COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        ReleaseDC(TheStatusBar.Window, dc);
        return c;
    }
};

TEST_F(StatusBarTest, BarLiesAlongTheBottomWithTheClientAbove) {
    RECT frame = ClientOf(FrameWindow);
    RECT bar = PlaceOf(TheStatusBar.Window);
    int H = TheStatusBar.Height;
    EXPECT_GT(H, 7 * TheStatusBar.Border);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, frame.right);
    EXPECT_EQ(bar.bottom, frame.bottom);
    EXPECT_EQ(bar.top, frame.bottom - H);
    RECT client = PlaceOf(MdiClient);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.bottom, frame.bottom - H);
    EXPECT_EQ(client.right, frame.right);

    // Wide enough: the buttons at the right end (shown only while busy).
    RECT stop = PlaceOf(TheStatusBar.StopButton);
    RECT show = PlaceOf(TheStatusBar.ShowButton);
    // The buttons are squares with the bar's height as their side: Stop ends at the right edge and
    // Show stands directly to its left.
    EXPECT_EQ(stop.left, frame.right - H);
    EXPECT_EQ(show.left, frame.right - 2 * H);
    EXPECT_EQ(stop.right - stop.left, H);
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
}

TEST_F(StatusBarTest, NarrowFrameKeepsTheButtonsOutOfSight) {
    int B = TheStatusBar.Border, W = TheStatusBar.ValuePaneWidth / 3, H = TheStatusBar.Height;
    struct Case {
        int clientWidth;
        bool fits;
    };
    // The buttons fit exactly when 27W + 27B < R - 2H.
    const Case cases[] = {
        {27 * W + 27 * B + 2 * H + 1, true},
        {27 * W + 27 * B + 2 * H, false},
        {200, false},
    };
    // The screen size belongs to the backend and not to this test, so it is kept here and put back
    // at the end.
    int screenWidth = 0, screenHeight = 0;
    BackendScreenSize(&screenWidth, &screenHeight);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clientWidth);
        // The frame fills the screen: the screen is made narrower, as the
        // user would by sizing the program's window.
        RECT outer, inner;
        GetWindowRect(FrameWindow, &outer);
        GetClientRect(FrameWindow, &inner);
        BackendEvent ev;
        ev.type = BackendEventResize;
        // The event carries the outer width, but the cases are stated in client width. The
        // difference between the two is the frame's own edges: with an outer width of 808 and a
        // client width of 800, a case of 200 asks for 208.
        ev.width = c.clientWidth + (outer.right - outer.left) - inner.right;
        ev.height = 600;
        BackendInjectEvent(ev);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        RECT frame = ClientOf(FrameWindow);
        ASSERT_EQ(frame.right, c.clientWidth);
        RECT stop = PlaceOf(TheStatusBar.StopButton);
        RECT show = PlaceOf(TheStatusBar.ShowButton);
        // When there is no room, both buttons go to one pixel beyond the right edge, where the
        // parent clips them away.
        EXPECT_EQ(stop.left, c.fits ? c.clientWidth - H : c.clientWidth + 1);
        EXPECT_EQ(show.left, c.fits ? c.clientWidth - 2 * H : c.clientWidth + 1);
    }
    BackendEvent back;
    back.type = BackendEventResize;
    back.width = screenWidth;
    back.height = screenHeight;
    BackendInjectEvent(back);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST_F(StatusBarTest, MenuHelpFollowsTheSelection) {
    HMENU bar = GetMenu(FrameWindow);
    ASSERT_NE(bar, nullptr);
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        const char *text;
    };
    // For a popup the low word is its position in the menu, for a plain item it is the command id.
    // The last row, flags 0xFFFF with no menu, is the message that says the menu has closed. The
    // system menu and the window list have no help, so they must blank the pane.
    const Case cases[] = {
        {MAKEWPARAM(3, MF_POPUP | MF_HILITE), (LPARAM)bar, "Options menu"},
        {MAKEWPARAM(IDM_CROPPING, MF_HILITE), (LPARAM)GetSubMenu(bar, 3),
         "Crop portions of the volume"},
        {MAKEWPARAM(0, MF_POPUP | MF_HILITE), (LPARAM)bar, "File menu"},
        {MAKEWPARAM(4, MF_POPUP | MF_HILITE), (LPARAM)bar, "Color Tables menu"},
        {MAKEWPARAM(5, MF_POPUP | MF_HILITE), (LPARAM)bar, "Animation menu"},
        {MAKEWPARAM(SC_CLOSE, MF_SYSMENU | MF_HILITE), (LPARAM)GetSubMenu(bar, 0), ""},
        {MAKEWPARAM(IDM_OPEN, MF_HILITE), (LPARAM)GetSubMenu(bar, 0), "Open a volume dataset"},
        {MAKEWPARAM(IDM_WINDOWLIST_FIRST, MF_HILITE), (LPARAM)GetSubMenu(bar, 6), ""},
        {MAKEWPARAM(IDM_ABOUT, MF_HILITE), (LPARAM)GetSubMenu(bar, 7), "Information about Tesmar"},
        {MAKEWPARAM(0, 0xFFFF), 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Without this text the rows that expect an empty pane would also pass if the handler did
        // nothing.
        StatusSetMessage("stale", 0);
        SendMessage(FrameWindow, WM_MENUSELECT, c.wParam, c.lParam);
        EXPECT_EQ(Shown(), c.text);
    }
}

// The pane as the user leaves the menu with Escape, after opening File with
// the keyboard or the mouse: the help of what is highlighted, the bar's
// popup once Escape has closed that popup, and nothing once the menu has
// gone.
TEST_F(StatusBarTest, MenuHelpFollowsEscapeOutOfTheMenu) {
    RECT bar, frame;
    WindowMenuBarRect(FrameWindow, &bar);
    GetWindowRect(FrameWindow, &frame);
    // The menu bar's rectangle is relative to the window, while injected mouse events use screen
    // positions, so it is moved by the window's origin.
    OffsetRect(&bar, frame.left, frame.top);
    // "File" is the bar's first item; "Open" the first line below it.
    POINT file = {bar.left + 12, (bar.top + bar.bottom) / 2};
    POINT open = {bar.left + 30, bar.bottom + 10};
    struct Route {
        const char *what;
        std::function<void()> openFile;
    } const routes[] = {
        {"Alt+F", [] { window_test::InjectKey('F', BACKEND_MOD_ALT); }},
        {"a click on File, then the pointer on Open",
         [&] {
             window_test::InjectMouse(BackendEventMouseMove, file.x, file.y, 0, 0);
             window_test::InjectMouse(BackendEventMouseDown, file.x, file.y, BACKEND_BUTTON_LEFT,
                                      BACKEND_BUTTON_LEFT);
             window_test::InjectMouse(BackendEventMouseUp, file.x, file.y, BACKEND_BUTTON_LEFT, 0);
             // The two Escape steps are already queued when openFile runs, so the pointer move
             // goes to the front; otherwise Escape would come before "Open" was highlighted.
             Steps().steps.push_front(
                 [&] { window_test::InjectMouse(BackendEventMouseMove, open.x, open.y, 0, 0); });
         }},
    };
    for (const Route &r : routes) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> shown;
        Steps() = DialogScript{};
        // An open menu runs its own message loop inside the dispatch below, so the steps have to
        // be driven from the idle hook.
        WindowSetIdleHook(DialogScriptIdle);
        StatusSetMessage("before", 0);
        for (int i = 0; i < 2; i++)
            Steps().steps.push_back([&shown] {
                // The text is read before the key goes in. The first step sees the item's help,
                // the second sees "File menu" after one Escape, and the read after the loop sees
                // the pane once the menu has gone.
                shown.push_back(Shown());
                window_test::InjectKey(VK_ESCAPE);
            });
        r.openFile();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        shown.push_back(Shown());
        // The steps hold a reference to this turn's list of texts, so the hook must be gone before
        // that list is destroyed.
        WindowSetIdleHook(nullptr);
        EXPECT_FALSE(Steps().stuck) << "the menu outlived its keys";
        EXPECT_EQ(shown, (std::vector<std::string>{"Open a volume dataset", "File menu", ""}));
    }
}

TEST_F(StatusBarTest, UnknownPopupKeepsTheLastHelpText) {
    StatusMenuSelect(GetMenu(FrameWindow), 0, GetSubMenu(GetMenu(FrameWindow), 2), MF_POPUP);
    EXPECT_EQ(Shown(), "View menu");
    // This popup does not hang on the menu bar, so no help text can be found for it, and both the
    // shown text and its remembered id must stay. Being attached to no menu, it also has to be
    // destroyed by hand.
    HMENU stranger = CreatePopupMenu();
    StatusMenuSelect(GetMenu(FrameWindow), 0, stranger, MF_POPUP);
    EXPECT_EQ(Shown(), "View menu");
    EXPECT_EQ(TheStatusBar.MenuTextId, IDS_MENU_VIEW);
    DestroyMenu(stranger);
}

TEST_F(StatusBarTest, ProgressFillsItsShareOfTheInteriorInBlack) {
    int B = TheStatusBar.Border, W = TheStatusBar.ValuePaneWidth / 3;
    // The interior of the progress pane in the bar's client coordinates, with a row inside it to
    // sample. If W were 10 and B 2, it would start at 246 and be 28 wide; a fraction of 0.25 fills
    // 7 pixels, and 0.999 fills 27, leaving the last one in the face colour.
    int left = 21 * W + 18 * B, width = 3 * W - B, y = 5 * B;
    COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    struct Case {
        float fraction;
        int filled;
    };
    // The full bar comes before the empty and the quarter one, so a smaller fraction must also
    // clear what was filled earlier.
    const Case cases[] = {
        {0.999f, (int)((float)width * 0.999f)},
        {1.0f, width},
        {0.0f, 0},
        {0.25f, (int)((float)width * 0.25f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fraction);
        // No device context is handed in, yet the drawing must reach the window, since the pixels
        // are read back from there.
        StatusDrawProgress(nullptr, c.fraction);
        EXPECT_EQ(TheStatusBar.Progress, c.fraction);
        if (c.filled > 0) {
            EXPECT_EQ(BarPixel(left, y), 0u);
            EXPECT_EQ(BarPixel(left + c.filled - 1, y), 0u);
        }
        if (c.filled < width) {
            EXPECT_EQ(BarPixel(left + c.filled, y), face);
        }
    }
}

TEST_F(StatusBarTest, ShowButtonTakesTheFocusAndGivesItBack) {
    HWND before = GetFocus();
    // Stop appears without touching the focus, but Show takes it. Hiding Show must return the
    // focus to the window that had it before.
    StatusShowButton(IDC_STATUS_STOP, 1);
    EXPECT_TRUE(IsWindowVisible(TheStatusBar.StopButton));
    EXPECT_EQ(GetFocus(), before);
    StatusShowButton(IDC_STATUS_SHOW, 1);
    EXPECT_TRUE(IsWindowVisible(TheStatusBar.ShowButton));
    EXPECT_EQ(GetFocus(), TheStatusBar.ShowButton);
    StatusShowButton(IDC_STATUS_SHOW, 0);
    StatusShowButton(IDC_STATUS_STOP, 0);
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.ShowButton));
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
    EXPECT_EQ(GetFocus(), before);
    StatusShowButton(1234, 1);  // not a button of the bar: nothing
}

TEST_F(StatusBarTest, MenuBarEnableDisablesTheFirstSixWithoutGreying) {
    HMENU bar = GetMenu(FrameWindow);
    MenuBarEnable(0);
    for (int i = 0; i < 8; i++) {
        // For a popup item the state also carries the number of entries in its high byte, so
        // single bits are tested and the whole value is never compared.
        UINT state = GetMenuState(bar, (UINT)i, MF_BYPOSITION);
        SCOPED_TRACE(i);
        EXPECT_EQ((state & MF_DISABLED) != 0, i < 6);
        EXPECT_EQ(state & MF_GRAYED, 0u);
    }
    MenuBarEnable(1);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(GetMenuState(bar, (UINT)i, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED), 0u) << i;
}

TEST_F(StatusBarTest, FrameAndSavingTextsAreFormattedAndMissingStringsGiveEmptyText) {
    StatusSetFrameText(3, 20);
    EXPECT_EQ(Shown(), "Generating Frame #3 of 20");
    StatusSetSavingText(2, 20);
    EXPECT_EQ(Shown(), "Saving Frame #2 of 20");
    StatusSetText(IDS_IMAGE_SAVED, 1);
    EXPECT_EQ(Shown(), "Image saved.");
    // No string has this id. The pane must become empty and not keep "Image saved." from the call
    // before.
    StatusSetText(12399, 1);
    EXPECT_EQ(Shown(), "");
    // Longer than the bar can hold: 400 characters go in and 255 remain.
    std::string longText(400, 'x');
    StatusSetMessage(longText.c_str(), 1);
    EXPECT_EQ(Shown().size(), 255u);
}

}  // namespace
