// Focus and activation: the order of the messages, and where the focus
// goes when its window is hidden, disabled or destroyed.
#include "window_fixture.h"

namespace {

using Focus = WindowTest;

// Keeps the order of the log and drops the other kinds, so a test can compare the exact order
// without listing unrelated messages.
std::vector<std::pair<HWND, UINT>> Sequence(std::initializer_list<UINT> kinds) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const LoggedMessage &m : Script().log)
        for (UINT k : kinds)
            if (m.msg == k) out.push_back({m.hwnd, m.msg});
    return out;
}

TEST_F(Focus, KillFocusGoesToTheOldWindowBeforeSetFocusToTheNew) {
    HWND top = Popup(0, 0, 100, 100);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 20, 0, 10, 10);
    SetFocus(a);
    // Building the windows and the first SetFocus log messages too, so the log is emptied just
    // before the step under test.
    Script().log.clear();
    EXPECT_EQ(SetFocus(b), a);
    auto seq = Sequence({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0], std::make_pair(a, (UINT)WM_KILLFOCUS));
    EXPECT_EQ(seq[1], std::make_pair(b, (UINT)WM_SETFOCUS));
    auto kill = Script().Of(WM_KILLFOCUS)[0];
    // The wParam of each message names the other window: WM_KILLFOCUS tells who gains the focus
    // and WM_SETFOCUS who lost it.
    EXPECT_EQ((HWND)kill.wParam, b) << "the window taking the focus";
    EXPECT_EQ(kill.focusAtTheTime, b) << "GetFocus already answers the new window";
    EXPECT_EQ((HWND)Script().Of(WM_SETFOCUS)[0].wParam, a);
    EXPECT_EQ(GetFocus(), b);
    Script().log.clear();
    SetFocus(b);
    EXPECT_TRUE(Script().log.empty()) << "no change, no messages";
}

// Activating a top-level window gives the focus to that window itself first, and only then does it
// move to the child. Hence two pairs of focus messages: one to two, then two to inTwo.
TEST_F(Focus, FocusInAnotherTopLevelWindowActivatesItFirst) {
    HWND one = Popup(0, 0, 100, 100);
    HWND two = Popup(150, 0, 100, 100);
    HWND inTwo = Child(two, 1, 0, 0, 10, 10);
    SetActiveWindow(one);
    SetFocus(one);
    Script().log.clear();
    SetFocus(inTwo);
    auto seq = Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
    std::vector<std::pair<HWND, UINT>> want = {
        {one, WM_NCACTIVATE}, {one, WM_ACTIVATE}, {two, WM_NCACTIVATE}, {two, WM_ACTIVATE},
        {one, WM_KILLFOCUS},  {two, WM_SETFOCUS}, {two, WM_KILLFOCUS},  {inTwo, WM_SETFOCUS}};
    EXPECT_EQ(seq, want);
    // The first WM_ACTIVATE goes to the window being left and the second to the one taking over.
    EXPECT_EQ(LOWORD(Script().Of(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(Script().Of(WM_ACTIVATE)[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), two);
    EXPECT_EQ(GetFocus(), inTwo);
}

// Hiding, disabling and destroying a focused child must each hand the focus to its parent, with
// one WM_KILLFOCUS to the child.
TEST_F(Focus, TheFocusLeavesWindowsThatCannotKeepIt) {
    struct Case {
        const char *what;
        std::function<void(HWND)> act;
        bool toParent;
    } cases[] = {
        {"hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, true},
        {"disabled", [](HWND h) { EnableWindow(h, FALSE); }, true},
        {"destroyed", [](HWND h) { DestroyWindow(h); }, true},
    };
    for (const Case &c : cases) {
        HWND top = Popup(0, 0, 100, 100);
        HWND child = Child(top, 1, 0, 0, 10, 10);
        SetFocus(child);
        Script().log.clear();
        c.act(child);
        EXPECT_EQ(GetFocus(), c.toParent ? top : nullptr) << c.what;
        // After the "destroyed" case the handle is stale and serves only as a key into the log.
        EXPECT_EQ(Script().Count(child, WM_KILLFOCUS), 1) << c.what;
        DestroyWindow(top);
    }
    // A top-level window without an owner has nobody to pass the focus to, so both focus and
    // activation end up null.
    HWND top = Popup(0, 0, 100, 100);
    SetFocus(top);
    DestroyWindow(top);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Focus, ActivationPassesToTheOwnerWhenAPopupCloses) {
    HWND owner = Popup(0, 0, 100, 100);
    HWND other = Popup(150, 0, 50, 50);
    HWND box = CreateWindowEx(0, "ScriptWindow", "box", WS_POPUP | WS_VISIBLE, 10, 10, 40, 40,
                              owner, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetActiveWindow(), box);
    // Makes other the window that was active just before box. Passing activation to the most
    // recent window would then pick other, so the final check proves that ownership decides.
    SetActiveWindow(other);
    SetActiveWindow(box);
    DestroyWindow(box);
    EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
