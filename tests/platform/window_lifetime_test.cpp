// Creation and destruction: the order of the messages, creation failing,
// windows destroyed inside their own handlers, and the handles they leave.
#include "window_fixture.h"

namespace {

using WindowLifetime = WindowTest;

// The window is created without WS_VISIBLE, so no show, activation or paint message joins the log
// and the expected order can be an exact list of three. The creation parameter is the address of a
// local, which proves that the pointer itself reaches WM_CREATE unchanged.
TEST_F(WindowLifetime, CreateThenSizeWithTheFinalClientSize) {
    CREATESTRUCT seen = {};
    int param = 0;
    Script().handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        // Copied by value, because the structure behind lParam belongs to the creation call and
        // the checks run after that call has returned.
        seen = *(const CREATESTRUCT *)lp;
        return 0;
    };
    HWND h = CreateWindowEx(0, "ScriptWindow", "title", WS_POPUP | WS_BORDER, 10, 20, 100, 50,
                            nullptr, nullptr, nullptr, &param);
    ASSERT_TRUE(h);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.cx, 100);
    EXPECT_EQ(seen.cy, 50);
    std::vector<UINT> order;
    for (const LoggedMessage &m : Script().log) order.push_back(m.msg);
    EXPECT_EQ(order, (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
    auto sizes = Script().Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 98);  // a one-pixel border on each side
    EXPECT_EQ(HIWORD(sizes[0].lParam), 48);
    EXPECT_FALSE(IsWindowVisible(h));
    char text[16];
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 5);
    EXPECT_STREQ(text, "title");
    // A buffer of 3 holds two characters and the terminator, and the result counts the characters
    // without the terminator.
    EXPECT_EQ(GetWindowText(h, text, 3), 2) << "cut to the buffer";
    EXPECT_STREQ(text, "ti");
}

// Creation can be refused by the answer to WM_CREATE or by the window being destroyed in either of
// its first handlers. In each case the caller gets null, yet the half-made window still receives
// one WM_DESTROY and one WM_NCDESTROY, so a procedure can release whatever it set up in WM_CREATE.
TEST_F(WindowLifetime, CreationFailsCleanly) {
    struct Case {
        const char *what;
        std::function<LRESULT(HWND, WPARAM, LPARAM)> onCreate;
        std::function<LRESULT(HWND, WPARAM, LPARAM)> onSize;
    } cases[] = {
        {"WM_CREATE answers -1", [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; }, nullptr},
        {"destroyed inside WM_CREATE",
         [](HWND h, WPARAM, LPARAM) -> LRESULT {
             // The call reports success at once although the handle stays valid until the handler
             // unwinds.
             EXPECT_TRUE(DestroyWindow(h));
             // Still there until the handler returns.
             EXPECT_TRUE(IsWindow(h));
             return 0;
         },
         nullptr},
        {"destroyed inside WM_SIZE", nullptr,
         [](HWND h, WPARAM, LPARAM) -> LRESULT {
             DestroyWindow(h);
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 9) << "still answers within the handler";
             return 0;
         }},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty log, so the counts below belong to one window and not to
        // the cases before it.
        Script().Reset();
        // One of these two is an empty function in each case. ScriptProc tests for that and falls
        // through to DefWindowProc, so the unused slot behaves as if no handler were set.
        Script().handlers[WM_CREATE] = c.onCreate;
        Script().handlers[WM_SIZE] = c.onSize;
        Script().handlers[WM_USER] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 9; };
        HWND h = CreateWindowEx(0, "ScriptWindow", "x", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(h, nullptr) << c.what;
        ASSERT_EQ(Script().Of(WM_CREATE).size(), 1u) << c.what;
        // CreateWindowEx returned null, so the log is the one place that still knows the handle.
        // The size assertion above must stop the test before this index is used on an empty list.
        HWND made = Script().Of(WM_CREATE)[0].hwnd;
        EXPECT_FALSE(IsWindow(made)) << c.what;
        EXPECT_EQ(Script().Count(made, WM_DESTROY), 1) << c.what;
        EXPECT_EQ(Script().Count(made, WM_NCDESTROY), 1) << c.what;
        // WS_VISIBLE was asked for, so a creation that went on past the failure would show up
        // here.
        EXPECT_EQ(Script().Count(made, WM_SHOWWINDOW), 0) << c.what << ": never shown";
        // A failure in WM_CREATE must end the creation before the size is announced. The third
        // case is left out because it fails inside WM_SIZE itself.
        if (c.onCreate) {
            EXPECT_EQ(Script().Count(made, WM_SIZE), 0) << c.what;
        }
    }
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowEx(0, "ScriptWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr),
              nullptr)
        << "a child needs a parent";
}

// A command handler that destroys its own window keeps running on a live
// record; the destruction follows when it returns.
TEST_F(WindowLifetime, DestructionInsideAHandlerWaitsForItToReturn) {
    HWND parent = Popup(0, 0, 100, 100);
    HWND child = Child(parent, 1, 0, 0, 10, 10);
    bool after = false;
    // The message goes to the child but the handler destroys the parent, so the wait has to cover
    // the whole tree and not just the window named in the call.
    Script().handlers[WM_COMMAND] = [&](HWND h, WPARAM, LPARAM) -> LRESULT {
        DestroyWindow(parent);  // the parent of the window whose handler runs
        after = IsWindow(h) && IsWindow(parent);
        // Writing a value and reading it back shows that the child's record is still usable
        // storage, which IsWindow alone would not prove.
        SetWindowLongPtr(h, GWLP_USERDATA, 77);
        EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 77);
        return 0;
    };
    SendMessage(child, WM_COMMAND, 1, 0);
    EXPECT_TRUE(after);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(parent));
    // Parent first for WM_DESTROY, children first for WM_NCDESTROY.
    std::vector<std::pair<HWND, UINT>> order;
    // The log also holds the creation messages and the WM_COMMAND, so it is narrowed to the two
    // destruction messages before the order is compared.
    for (const LoggedMessage &m : Script().log)
        if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) order.push_back({m.hwnd, m.msg});
    std::vector<std::pair<HWND, UINT>> want = {
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, want);
}

// A window that fails to follow a new size destroys itself in WM_SIZE; the
// move that caused it finishes without touching the freed window.
TEST_F(WindowLifetime, DestroyedInsideWmSizeOfALaterResize) {
    HWND h = Popup(0, 0, 50, 50);
    HWND sibling = Popup(100, 0, 50, 50);
    Pump();
    // Set after both windows exist, so their 50-pixel creation sizes are not seen here. The later
    // width of 80 passes the limit of 60 and triggers the destruction.
    Script().handlers[WM_SIZE] = [](HWND self, WPARAM, LPARAM lp) -> LRESULT {
        if (LOWORD(lp) > 60) DestroyWindow(self);
        return 0;
    };
    Script().log.clear();
    // Position and size both change and a repaint is requested, so WM_MOVE and WM_PAINT would both
    // be due if the window had survived. The call still reports success.
    EXPECT_TRUE(MoveWindow(h, 10, 10, 80, 80, TRUE));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Script().Count(h, WM_MOVE), 0) << "no message after the destruction";
    EXPECT_EQ(Script().Count(h, WM_NCDESTROY), 1);
    Pump();
    EXPECT_EQ(Script().Count(h, WM_PAINT), 0);
    EXPECT_TRUE(IsWindow(sibling));
}

// For a popup the parent argument names an owner. GetParent reports that owner, but IsChild does
// not count the popup as a child. On destruction the owned window gets its WM_DESTROY before the
// owner, the reverse of the parent-first order among children.
TEST_F(WindowLifetime, OwnedWindowsGoWithTheirOwner) {
    HWND owner = Popup(0, 0, 100, 100);
    HWND owned = CreateWindowEx(0, "ScriptWindow", "owned", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20,
                                owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner);
    EXPECT_FALSE(IsChild(owner, owned));
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    auto destroys = Script().Of(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].hwnd, owned);
}

// Replacing a procedure and calling the old one: the way an edit box's keys
// are hooked.
TEST_F(WindowLifetime, SubclassingChainsToTheOldProcedure) {
    HWND h = Popup(0, 0, 10, 10);
    // The hook must convert to a plain WNDPROC, so it cannot capture and reaches its data through
    // statics. The vector is cleared because a static outlives one run of the test.
    static WNDPROC oldProc;
    static std::vector<WPARAM> seenByHook;
    seenByHook.clear();
    WNDPROC hook = [](HWND hw, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_KEYDOWN) {
            seenByHook.push_back(wp);
            if (wp == VK_UP) return 0;  // eaten
        }
        return CallWindowProc(oldProc, hw, msg, wp, lp);
    };
    // SetWindowLongPtr returns the previous value, which is the procedure the hook must forward
    // to.
    oldProc = (WNDPROC)SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)hook);
    EXPECT_EQ(oldProc, ScriptProc);
    EXPECT_EQ((WNDPROC)GetWindowLongPtr(h, GWLP_WNDPROC), hook);
    Script().log.clear();
    SendMessage(h, WM_KEYDOWN, VK_UP, 0);
    SendMessage(h, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(seenByHook, (std::vector<WPARAM>{VK_UP, 'A'}));
    // The hook saw both keys, but VK_UP returned before the chained call, so ScriptProc logged
    // just the 'A'.
    auto reached = Script().Of(WM_KEYDOWN);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].wParam, (WPARAM)'A');
    // Putting the old one back ends the hook.
    SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)oldProc);
    SendMessage(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(seenByHook.size(), 2u);
}

TEST_F(WindowLifetime, ExtraWordsStayWithinTheClass) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = ScriptProc;
    // Room for two words: with 8-byte words that is 16 bytes, so offsets 0 and 8 fit while 16
    // starts just past the end.
    wc.cbWndExtra = 2 * (int)sizeof(LONG_PTR);
    wc.lpszClassName = "ScriptExtra";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc)) << "registered twice";
    HWND h = CreateWindowEx(0, "scriptextra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(h) << "class names match without regard to case";
    struct Case {
        int index;
        bool fits;
    } cases[] = {{0, true},
                 {(int)sizeof(LONG_PTR), true},
                 {2 * (int)sizeof(LONG_PTR), false},
                 {1000, false}};
    for (const Case &c : cases) {
        // Zero comes back both for a fresh word and for a refused index, so the read on the next
        // line is what tells the two apart.
        EXPECT_EQ(SetWindowLongPtr(h, c.index, 1234), 0) << c.index;
        EXPECT_EQ(GetWindowLongPtr(h, c.index), c.fits ? 1234 : 0) << c.index;
    }
    EXPECT_FALSE(UnregisterClass("ScriptExtra", nullptr)) << "a window of it exists";
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("ScriptExtra", nullptr));
}

TEST_F(WindowLifetime, ChildrenAreFoundById) {
    HWND parent = Popup(0, 0, 100, 100);
    HWND a = Child(parent, 10, 0, 0, 10, 10);
    HWND b = Child(parent, 11, 10, 0, 10, 10);
    EXPECT_EQ(GetDlgItem(parent, 11), b);
    EXPECT_EQ(GetDlgItem(parent, 12), nullptr);
    EXPECT_EQ(GetDlgCtrlID(a), 10);
    EXPECT_TRUE(SetDlgItemText(parent, 10, "ten"));
    char buf[8];
    EXPECT_EQ(GetDlgItemText(parent, 10, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "ten");
    // A missing control must also empty the buffer, which still holds "ten" from the call before.
    EXPECT_EQ(GetDlgItemText(parent, 99, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    // Z-order is creation order among children: the first one on top.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_TRUE(IsChild(parent, b));
}

}  // namespace
