// Mouse and keyboard input: where it goes (the window under the pointer,
// the capture window, the focus window), the coordinates it carries, double
// clicks, key state, and the cursor's confinement.
#include "window_fixture.h"

namespace {

using Input = WindowTest;

// Child positions are relative to the parent, so the child starts at screen (30, 30) and a press
// at (35, 35) arrives as (5, 5). The disabled child covers (110, 30) to (160, 80); a press there
// at (120, 40) goes to the parent as (110, 30).
TEST_F(Input, TheMouseGoesToTheDeepestEnabledWindowUnderIt) {
    HWND top = Popup(10, 10, 200, 150);
    HWND child = Child(top, 1, 20, 20, 50, 50);
    HWND disabled = Child(top, 2, 100, 20, 50, 50, "ScriptWindow", WS_DISABLED);
    Pump();
    struct Case {
        int x, y;
        HWND target;
        int cx, cy;  // client coordinates
    } cases[] = {
        {35, 35, child, 5, 5},
        {15, 15, top, 5, 5},
        {120, 40, top, 110, 30},  // over the disabled child: its parent has it
        {300, 200, nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the single down and up counted below belong to this press.
        Script().log.clear();
        Press(c.x, c.y);
        Release(c.x, c.y);
        Pump();
        auto downs = Script().Of(WM_LBUTTONDOWN);
        if (!c.target) {
            EXPECT_TRUE(downs.empty()) << c.x << "," << c.y;
            continue;
        }
        ASSERT_EQ(downs.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(downs[0].hwnd, c.target);
        EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), c.cx);
        EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), c.cy);
        EXPECT_EQ(Script().Of(WM_LBUTTONUP).size(), 1u);
    }
    EXPECT_EQ(Script().Count(disabled, WM_LBUTTONDOWN), 0);
}

// While a window holds the capture it gets every move, even one over another window. The point
// (250, 50) lies on the other popup but still goes to the first, as (200, 0).
TEST_F(Input, ACapturedMouseReportsSignedCoordinatesOutsideTheWindow) {
    HWND top = Popup(50, 50, 100, 100);
    HWND other = Popup(200, 0, 100, 100);
    Pump();
    SetCapture(top);
    Script().log.clear();
    struct Case {
        int x, y, cx, cy;
    } cases[] = {{10, 20, -40, -30}, {250, 50, 200, 0}, {60, 60, 10, 10}};
    for (const Case &c : cases) {
        MouseMove(c.x, c.y, BACKEND_BUTTON_LEFT);
        Pump();
        auto moves = Script().Of(WM_MOUSEMOVE);
        ASSERT_FALSE(moves.empty());
        // The log is not cleared between cases, so the newest move is at the back.
        EXPECT_EQ(moves.back().hwnd, top);
        // The coordinate has to be read as a signed 16-bit value: 10 - 50 is -40, which would read
        // as 65496 if taken as unsigned.
        EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), c.cx);
        EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), c.cy);
        EXPECT_EQ(moves.back().wParam & MK_LBUTTON, (WPARAM)MK_LBUTTON);
    }
    EXPECT_EQ(Script().Count(other, WM_MOUSEMOVE), 0);
    ReleaseCapture();
    // No Pump comes between the release and this check: the window that loses the capture is told
    // during ReleaseCapture itself.
    auto changed = Script().Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, top);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Input is given to a window when the loop reaches it, so a capture taken
// while handling a press catches the moves that were already waiting.
TEST_F(Input, ACaptureTakenOnAPressCatchesTheMovesBehindIt) {
    HWND top = Popup(50, 50, 100, 100);
    Pump();
    // The capture is taken only when the press is handled, by which time the later moves are
    // already queued.
    Script().handlers[WM_LBUTTONDOWN] = [](HWND h, WPARAM, LPARAM) -> LRESULT {
        SetCapture(h);
        return 0;
    };
    Script().handlers[WM_LBUTTONUP] = [](HWND, WPARAM, LPARAM) -> LRESULT {
        ReleaseCapture();
        return 0;
    };
    Press(60, 60);
    // The point (20, 10) lies outside the popup, which starts at (50, 50), so only the capture can
    // bring this move to it.
    MouseMove(20, 10, BACKEND_BUTTON_LEFT);
    Release(20, 10);
    // By the time this move is reached, the release before it has given up the capture, and no
    // window lies under (30, 10).
    MouseMove(30, 10);
    Script().log.clear();
    Pump();
    auto moves = Script().Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u) << "the move while captured, not the one after";
    // The move to (20, 10) seen from the popup's corner at (50, 50).
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -30);
    EXPECT_EQ(GET_Y_LPARAM(moves[1].lParam), -40);
    auto ups = Script().Of(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].hwnd, top);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, ActivationMovingCancelsTheCapture) {
    HWND one = Popup(0, 0, 100, 100);
    HWND two = Popup(150, 0, 100, 100);
    SetActiveWindow(one);
    SetCapture(one);
    Script().log.clear();
    // The cancelling happens within this call, with no Pump: the window holding the capture gets
    // WM_CANCELMODE, then no longer has the capture and is told so.
    SetActiveWindow(two);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(Script().Of(WM_CANCELMODE).size(), 1u);
    EXPECT_EQ(Script().Of(WM_CANCELMODE)[0].hwnd, one);
    EXPECT_EQ(Script().Count(one, WM_CAPTURECHANGED), 1);
    // A box opening does the same.
    SetCapture(two);
    WindowCancelModes();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, APressActivatesItsWindowAndADisabledOwnerRaisesItsBox) {
    HWND one = Popup(0, 0, 100, 100);
    HWND two = Popup(150, 0, 100, 100);
    SetActiveWindow(two);
    Pump();
    Script().log.clear();
    Press(50, 50);
    Release(50, 50);
    Pump();
    EXPECT_EQ(GetActiveWindow(), one);
    // Activated before the press arrives.
    size_t activated = 0, pressed = 0;
    for (size_t i = 0; i < Script().log.size(); ++i) {
        const LoggedMessage &m = Script().log[i];
        if (m.hwnd == one && m.msg == WM_ACTIVATE && !activated) activated = i + 1;
        if (m.hwnd == one && m.msg == WM_LBUTTONDOWN && !pressed) pressed = i + 1;
    }
    EXPECT_TRUE(activated && pressed && activated < pressed);
    // A modal box: its owner is disabled, and a press on the owner only
    // brings the box back.
    HWND box = CreateWindowEx(0, "ScriptWindow", "box", WS_POPUP | WS_VISIBLE, 200, 150, 60, 40,
                              one, nullptr, nullptr, nullptr);
    EnableWindow(one, FALSE);
    // Makes a window other than the box active, so that finding the box active afterwards can only
    // be the work of the press.
    SetActiveWindow(two);
    Pump();
    Script().log.clear();
    Press(50, 50);
    Release(50, 50);
    Pump();
    // The press at (50, 50) lands on the disabled owner, not on the box, which starts at (200,
    // 150). The owner gets no button message, and its box becomes active instead.
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_EQ(Script().Count(one, WM_LBUTTONDOWN), 0);
}

// A second press turns into a double click only if the window's class wants it and the press comes
// soon enough and near enough to the first. The table breaks one condition at a time.
TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = Popup(0, 0, 100, 100);
    HWND dbl = Popup(150, 0, 100, 100, "ScriptDbl");
    Pump();
    struct Case {
        HWND hwnd;
        int x;
        DWORD gap;
        int dx;
        bool doubled;
    } cases[] = {
        {dbl, 160, 100, 0, true},   {dbl, 160, 100, 2, true},
        {dbl, 160, 600, 0, false},   // too slow
        {dbl, 160, 100, 10, false},  // too far
        {plain, 10, 100, 0, false},
    };
    for (const Case &c : cases) {
        // A long pause, so the last press of one case cannot pair with the first press of the
        // next.
        Advance(5000);
        Script().log.clear();
        Press(c.x, 10);
        Release(c.x, 10);
        Pump();
        Advance(c.gap);
        Press(c.x + c.dx, 10);
        Release(c.x + c.dx, 10);
        Pump();
        EXPECT_EQ(Script().Of(WM_LBUTTONDBLCLK).size(), c.doubled ? 1u : 0u)
            << c.x << " " << c.gap << " " << c.dx;
        // The double click takes the place of the second WM_LBUTTONDOWN rather than following it.
        EXPECT_EQ(Script().Of(WM_LBUTTONDOWN).size(), c.doubled ? 1u : 2u);
    }
    // A third quick press starts a new pair.
    Advance(5000);
    Script().log.clear();
    // The three presses arrive as down, double click, down: a press that has completed a pair
    // cannot also begin the next one.
    for (int i = 0; i < 3; ++i) {
        Press(160, 10);
        Release(160, 10);
        Advance(50);
    }
    Pump();
    EXPECT_EQ(Script().Of(WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(Script().Of(WM_LBUTTONDOWN).size(), 2u);
}

TEST_F(Input, KeysGoToTheFocusWithTheKeyStateOfTheirTime) {
    HWND top = Popup(0, 0, 100, 100);
    HWND field = Child(top, 1, 0, 0, 50, 20);
    SetFocus(field);
    Pump();
    std::vector<std::pair<bool, bool>> stateSeen;  // control down, shift down, at each key
    Script().handlers[WM_KEYDOWN] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        // GetKeyState sets the top bit of a short for a key that is down, so down reads as
        // negative. It is asked inside the handler because the state belongs to the message being
        // handled.
        stateSeen.push_back({GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0});
        return 0;
    };
    Key(VK_CONTROL, true, BACKEND_MOD_CONTROL);
    Key('A', true, BACKEND_MOD_CONTROL);
    Key('A', false, BACKEND_MOD_CONTROL);
    Key(VK_CONTROL, false, 0);
    // No Shift key event is sent at all. The state comes from the modifiers that travel with the
    // event.
    Key('B', true, BACKEND_MOD_SHIFT);
    Pump();
    auto downs = Script().Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    for (const LoggedMessage &m : downs) EXPECT_EQ(m.hwnd, field);
    EXPECT_EQ(downs[1].wParam, (WPARAM)'A');
    ASSERT_EQ(stateSeen.size(), 3u);
    // All five key events were queued before the first was handled, and Control was up again by
    // the end. Seeing it down at A shows that the state follows each message.
    EXPECT_EQ(stateSeen[1], std::make_pair(true, false));
    EXPECT_EQ(stateSeen[2], std::make_pair(false, true));
    // Mouse messages carry MK_SHIFT and MK_CONTROL.
    Script().log.clear();
    Press(10, 10, BACKEND_BUTTON_RIGHT, BACKEND_MOD_SHIFT | BACKEND_MOD_CONTROL);
    Pump();
    auto rdown = Script().Of(WM_RBUTTONDOWN);
    ASSERT_EQ(rdown.size(), 1u);
    // The whole value is compared, so no other button's bit may be set.
    EXPECT_EQ(rdown[0].wParam, (WPARAM)(MK_RBUTTON | MK_SHIFT | MK_CONTROL));
    // A disabled focus window's top level gets no keys.
    EnableWindow(top, FALSE);
    Script().log.clear();
    Key('C', true);
    Pump();
    EXPECT_TRUE(Script().Of(WM_KEYDOWN).empty());
}

TEST_F(Input, HitTestTransparentLetsThePointThrough) {
    HWND top = Popup(0, 0, 200, 200);
    HWND frame = Child(top, 1, 10, 10, 100, 100);
    HWND below = Child(top, 2, 20, 20, 30, 30);
    // Only the frame answers that it is transparent. Other windows keep the default answer,
    // without which they could not be hit normally.
    Script().handlers[WM_NCHITTEST] = [&](HWND h, WPARAM w, LPARAM l) -> LRESULT {
        if (h == frame) return HTTRANSPARENT;
        return DefWindowProc(h, WM_NCHITTEST, w, l);
    };
    Pump();
    Script().log.clear();
    // Both the frame and the window below cover (30, 30), so the press passes to the sibling. At
    // (80, 80) there is only the frame, and the press falls through to the parent.
    Press(30, 30);
    Press(80, 80);
    Pump();
    auto downs = Script().Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, below);
    EXPECT_EQ(downs[1].hwnd, top);
    EXPECT_EQ(WindowFromPoint(POINT{30, 30}), below);
}

TEST_F(Input, TheCursorStaysWithinItsClip) {
    HWND top = Popup(0, 0, 300, 200);
    Pump();
    RECT clip = {50, 50, 100, 80};
    ClipCursor(&clip);
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {{10, 10, 50, 50}, {200, 60, 99, 60}, {70, 300, 70, 79}, {60, 60, 60, 60}};
    for (const Case &c : cases) {
        Script().log.clear();
        MouseMove(c.x, c.y);
        Pump();
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.wantX);
        EXPECT_EQ(p.y, c.wantY);
        auto moves = Script().Of(WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u);
        // The message carries the confined position, not the raw one. The popup starts at (0, 0),
        // so client and screen coordinates agree.
        EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), c.wantX);
    }
    // Lifts the limit; otherwise the confinement would carry on past this test.
    ClipCursor(nullptr);
    MouseMove(10, 10);
    Pump();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 10);
    (void)top;
}

TEST_F(Input, PointsMapBetweenWindows) {
    HWND top = Popup(10, 20, 200, 200);
    HWND child = Child(top, 1, 5, 7, 50, 50);
    POINT p = {1, 2};
    // The child's corner is at screen (10 + 5, 20 + 7) = (15, 27), so (1, 2) becomes (16, 29).
    // Taking off the popup's corner (10, 20) then gives (6, 9).
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 29);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 9);
    POINT pts[2] = {{0, 0}, {-10, -10}};
    // Converts the points in place. Going from parent to child subtracts the child's offset (5,
    // 7), so -10 becomes -17 in y.
    MapWindowPoints(top, child, pts, 2);
    EXPECT_EQ(pts[0].x, -5);
    EXPECT_EQ(pts[1].y, -17);
}

}  // namespace
