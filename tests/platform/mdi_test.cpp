// The multiple-document frame: the client window, children with their
// creation parameter and list ids, activation order, maximised children,
// arrangement, the keyboard, and the frame's WM_SIZE.
#include "window_fixture.h"

namespace {

// Passed to the client window as the first child id, so children are numbered 4480, 4481, 4482 in
// creation order. The same numbers serve as control ids and as the frame's WM_COMMAND ids for
// activating a child.
const UINT kFirstChild = 4480;

// FrameProc is a plain function with no access to the fixture, so the tests steer it through this
// shared state.
struct FrameState {
    HWND client = nullptr;
    bool layoutMovesClient = false;  // as a status bar layout does
};

// One instance serves the whole process, so SetUp and TearDown both reset it to keep one test's
// handles out of the next.
FrameState &Frame() {
    static FrameState f;
    return f;
}

// While the client window does not exist yet, DefFrameProc gets a null client handle. With
// layoutMovesClient set, WM_SIZE gets the default handling and then a second placement of the
// client.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE && Frame().layoutMovesClient && Frame().client) {
        // The default must run first: it sizes the client to the whole frame, and running it last
        // would undo the placement below.
        LRESULT r = DefFrameProc(hwnd, Frame().client, msg, wParam, lParam);
        // The program's own layout after the default: room for a 20-pixel bar.
        RECT rc;
        GetClientRect(hwnd, &rc);
        MoveWindow(Frame().client, 0, 0, rc.right, rc.bottom - 20, TRUE);
        return r;
    }
    return DefFrameProc(hwnd, Frame().client, msg, wParam, lParam);
}

class Mdi : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // This precedes CreateWindowEx because FrameProc already runs during creation and must not
        // find the client of an earlier test.
        Frame() = FrameState{};
        WNDCLASS wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "ScriptFrame";
        // A class background may be a system colour index plus one in place of a real brush; the
        // one keeps index zero distinct from a null brush.
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        frame = CreateWindowEx(0, "ScriptFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame);
        // The null menu means no Window popup receives the child list; only the first id is set.
        CLIENTCREATESTRUCT ccs = {nullptr, kFirstChild};
        RECT rc;
        GetClientRect(frame, &rc);
        client = CreateWindowEx(0, MDICLIENT_CLASS, nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                0, 0, rc.right, rc.bottom, frame, (HMENU)1, nullptr, &ccs);
        ASSERT_TRUE(client);
        // From here on FrameProc can route frame commands and resizes to the client.
        Frame().client = client;
        Pump();
        // Creation itself causes messages, so the log is emptied last and each test starts from
        // nothing.
        Script().log.clear();
    }
    void TearDown() override {
        // The flag is needed because a previous hook of nullptr is a valid value to put back and
        // cannot mean "not replaced".
        if (replacedHook) MdiSetWindowListHook(previousHook);
        WindowTest::TearDown();
        Frame() = FrameState{};
    }

    // Sends WM_MDICREATE, whose result is the new child or null. The structure can live on the
    // stack because SendMessage returns only after the creation is done.
    HWND NewChild(const char *title, LPARAM param = 0, DWORD style = 0) {
        MDICREATESTRUCT mcs = {"ScriptChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                               120,           90,    style,   param};
        return (HWND)SendMessage(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    }
    HWND Active() { return (HWND)SendMessage(client, WM_MDIGETACTIVE, 0, 0); }

    HWND frame = nullptr;
    HWND client = nullptr;
    // The menu code installs its own hook; a test that listens puts it back.
    bool replacedHook = false;
    MdiWindowListHook previousHook = nullptr;
};

TEST_F(Mdi, ChildrenGetTheirParameterAndListIds) {
    LPARAM seen = 0;
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT, so the caller's value is one
    // step further in, at its lParam. The handler stays installed: creating beta sets seen to 0,
    // which is why it is checked straight after alpha.
    Script().handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lp;
        seen = ((const MDICREATESTRUCT *)cs->lpCreateParams)->lParam;
        return 0;
    };
    HWND a = NewChild("alpha", 1234);
    ASSERT_TRUE(a);
    EXPECT_EQ(seen, 1234);
    HWND b = NewChild("beta");
    HWND c = NewChild("gamma");
    EXPECT_EQ(GetDlgCtrlID(a), (int)kFirstChild);
    EXPECT_EQ(GetDlgCtrlID(c), (int)kFirstChild + 2);
    EXPECT_EQ(Active(), c);
    EXPECT_TRUE(IsWindowVisible(b));
    // Closing one renumbers the rest, in creation order.
    SendMessage(client, WM_MDIDESTROY, (WPARAM)b, 0);
    EXPECT_FALSE(IsWindow(b));
    auto list = MdiWindowList(client);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].child, a);
    EXPECT_EQ(list[1].child, c);
    // Gamma began as 4482; with beta gone it is the second of two and becomes 4481. Its list entry
    // and its control id must agree.
    EXPECT_EQ(list[1].id, kFirstChild + 1);
    EXPECT_EQ(list[1].title, "gamma");
    EXPECT_TRUE(list[1].active);
    EXPECT_EQ(GetDlgCtrlID(c), (int)kFirstChild + 1);
    // The frame's command with a list id activates that child.
    SendMessage(frame, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(Active(), a);
}

TEST_F(Mdi, TheDeactivatedChildHearsFirst) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    // Creating the two children also activated them, and those messages must not be counted.
    Script().log.clear();
    SendMessage(client, WM_MDIACTIVATE, (WPARAM)a, 0);
    auto acts = Script().Of(WM_MDIACTIVATE);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].hwnd, b);
    EXPECT_EQ(acts[1].hwnd, a);
    // Both children receive the same pair of handles, so a child learns its role by comparing its
    // own handle with wParam and lParam.
    for (const LoggedMessage &m : acts) {
        EXPECT_EQ((HWND)m.wParam, b) << "deactivated";
        EXPECT_EQ((HWND)m.lParam, a) << "activated";
    }
    EXPECT_EQ(GetFocus(), a);
    // Destroying the active child activates another.
    Script().log.clear();
    DestroyWindow(a);
    EXPECT_EQ(Active(), b);
    acts = Script().Of(WM_MDIACTIVATE);
    // The dying child is still told of its deactivation before its neighbour is activated, giving
    // the same pair as a plain switch.
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].hwnd, a);
    EXPECT_EQ(acts[1].hwnd, b);
}

TEST_F(Mdi, APressInAnInactiveChildActivatesItFirst) {
    // Explicit positions keep the children apart: one starts at x 0, the other at x 150, each 100
    // wide, so the press at client point 50,50 can only hit the left one.
    MDICREATESTRUCT left = {"ScriptChild", "left", nullptr, 0, 0, 100, 100, 0, 0};
    MDICREATESTRUCT right = {"ScriptChild", "right", nullptr, 150, 0, 100, 100, 0, 0};
    HWND a = (HWND)SendMessage(client, WM_MDICREATE, 0, (LPARAM)&left);
    HWND b = (HWND)SendMessage(client, WM_MDICREATE, 0, (LPARAM)&right);
    ASSERT_EQ(Active(), b);
    Pump();
    POINT p = {50, 50};
    ClientToScreen(a, &p);
    Script().log.clear();
    Press(p.x, p.y, BACKEND_BUTTON_RIGHT);
    Pump();
    EXPECT_EQ(Active(), a);
    // Positions are stored plus one so that zero means "not seen"; a message at log index 0 is
    // stored as 1. The activation sent to the old child also names the new one in lParam, so the
    // first of the pair is what counts.
    size_t activated = 0, pressed = 0;
    for (size_t i = 0; i < Script().log.size(); ++i) {
        const LoggedMessage &m = Script().log[i];
        if (m.msg == WM_MDIACTIVATE && (HWND)m.lParam == a && !activated) activated = i + 1;
        if (m.msg == WM_RBUTTONDOWN && m.hwnd == a && !pressed) pressed = i + 1;
    }
    EXPECT_TRUE(activated && pressed && activated < pressed)
        << "the press comes after the activation";
}

TEST_F(Mdi, ANewChildOpensMaximisedWhenTheActiveOneIs) {
    HWND a = NewChild("a");
    SendMessage(client, WM_MDIMAXIMIZE, (WPARAM)a, 0);
    ASSERT_TRUE(IsZoomed(a));
    RECT cc, ac;
    GetClientRect(client, &cc);
    GetClientRect(a, &ac);
    // Client rectangles start at 0,0, so equality here compares sizes: the child's caption and
    // borders must lie outside the visible area.
    EXPECT_TRUE(EqualRect(&cc, &ac)) << "a maximised child's client fills the MDI client";
    Script().log.clear();
    HWND b = NewChild("b");
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a)) << "only one is maximised";
    auto sizes = Script().Of(WM_SIZE);
    bool sawMaximised = false;
    for (const LoggedMessage &m : sizes)
        if (m.hwnd == b && m.wParam == SIZE_MAXIMIZED) sawMaximised = true;
    EXPECT_TRUE(sawMaximised);
    BOOL maximised = FALSE;
    EXPECT_EQ((HWND)SendMessage(client, WM_MDIGETACTIVE, 0, (LPARAM)&maximised), b);
    EXPECT_TRUE(maximised);
    // Switching children keeps the maximised look.
    SendMessage(client, WM_MDIACTIVATE, (WPARAM)a, 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    SendMessage(client, WM_MDIRESTORE, (WPARAM)a, 0);
    EXPECT_FALSE(IsZoomed(a));
}

TEST_F(Mdi, ControlF6CyclesAndControlF4Closes) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    HWND c = NewChild("c");
    // The loop is written out because TranslateMDISysAccel must see each message before it is
    // dispatched, and a message it takes must go no further.
    auto press = [&](UINT vk, unsigned mods) {
        Key(VK_CONTROL, true, BACKEND_MOD_CONTROL | mods);
        Key(vk, true, BACKEND_MOD_CONTROL | mods);
        Key(vk, false, BACKEND_MOD_CONTROL | mods);
        // Control is already up when its own release is reported, so only the other modifiers
        // remain.
        Key(VK_CONTROL, false, mods);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateMDISysAccel(client, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    };
    EXPECT_EQ(Active(), c);
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        press(VK_F6, 0);
        visited.push_back(Active());
    }
    // Starting from c the turn is b, a, c. Swapping just the two front children would give b, c, b
    // and never reach a.
    EXPECT_EQ(visited, (std::vector<HWND>{b, a, c})) << "every child in turn";
    press(VK_F6, BACKEND_MOD_SHIFT);
    EXPECT_EQ(Active(), a) << "backwards";
    press(VK_F4, 0);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(MdiWindowList(client).size(), 2u);
    // Closing goes through WM_CLOSE, which a child may refuse.
    HWND now = Active();
    Script().handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    press(VK_F4, 0);
    EXPECT_TRUE(IsWindow(now));
}

TEST_F(Mdi, CascadeAndTileArrangeTheChildren) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    RECT area;
    GetClientRect(client, &area);
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // MapWindowPoints treats the rectangle as two points, its corners, and turns screen into
    // client coordinates.
    MapWindowPoints(nullptr, client, (POINT *)&ra, 2);
    MapWindowPoints(nullptr, client, (POINT *)&rb, 2);
    // Side by side, filling the client, the active one first.
    EXPECT_EQ(rb.left, 0);
    EXPECT_EQ(rb.right, ra.left);
    EXPECT_EQ(ra.right, area.right);
    EXPECT_EQ(ra.bottom - ra.top, area.bottom);
    SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // Both rectangles are still in screen coordinates, which is enough for comparing them with
    // each other.
    EXPECT_EQ(rb.bottom, ra.top) << "one above the other";
    SendMessage(client, WM_MDICASCADE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(rb.left - ra.left, step) << "the active child in front, further down";
    EXPECT_EQ(rb.top - ra.top, step);
    // Minimised children line up along the bottom.
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    SendMessage(client, WM_MDIICONARRANGE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    MapWindowPoints(nullptr, client, (POINT *)&ra, 2);
    MapWindowPoints(nullptr, client, (POINT *)&rb, 2);
    EXPECT_EQ(ra.bottom, area.bottom);
    EXPECT_EQ(rb.bottom, area.bottom);
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(rb.left, ra.right);
    EXPECT_TRUE(IsIconic(a));
}

// The main window follows the backend's window; its WM_SIZE reaches
// DefFrameProc, which sizes the client unless the program placed it.
TEST_F(Mdi, TheFrameSizesItsClientBeforeTheProgramLaysOut) {
    // The injected resize is meant for the main window, so the frame must be that window for the
    // cases to say anything.
    ASSERT_EQ(WindowMainWindow(), frame);
    struct Case {
        bool programMoves;
        int width, height;
        int bottomGap;
    } cases[] = {{false, 300, 220, 0}, {true, 280, 200, 20}, {false, 320, 240, 0}};
    for (const Case &c : cases) {
        // FrameProc reads the flag while handling WM_SIZE, so it is set before the event is
        // injected.
        Frame().layoutMovesClient = c.programMoves;
        BackendEvent ev;
        ev.type = BackendEventResize;
        ev.width = c.width;
        ev.height = c.height;
        BackendInjectEvent(ev);
        Pump();
        RECT wr, fc, cr;
        GetWindowRect(frame, &wr);
        EXPECT_EQ(wr.right, c.width) << "the main window fills the screen";
        EXPECT_EQ(wr.bottom, c.height);
        GetClientRect(frame, &fc);
        GetWindowRect(client, &cr);
        EXPECT_EQ(cr.right - cr.left, fc.right);
        // In the second case the client must end 20 pixels above the frame's bottom, the same 20
        // that FrameProc subtracts; if the default ran last, the gap would be 0.
        EXPECT_EQ(cr.bottom - cr.top, fc.bottom - c.bottomGap);
    }
}

TEST_F(Mdi, TheWindowListHookHearsOfChanges) {
    // Static so that the hook, a lambda without captures, can reach it; it outlives the test and
    // is therefore cleared first.
    static std::vector<std::vector<std::string>> heard;
    heard.clear();
    replacedHook = true;
    previousHook = MdiSetWindowListHook([](HWND, HMENU, const std::vector<MdiListEntry> &list) {
        std::vector<std::string> titles;
        for (const MdiListEntry &e : list) titles.push_back(e.title + (e.active ? "*" : ""));
        heard.push_back(titles);
    });
    HWND a = NewChild("a");
    NewChild("b");
    SetWindowText(a, "renamed");
    // Creating and renaming children may already have called the hook; after this the explicit
    // refresh must account for exactly one call.
    heard.clear();
    SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::vector<std::string>{"renamed", "b*"}));
}

}  // namespace
