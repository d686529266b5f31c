// The queue: sent messages run at once and nest, posted ones wait in
// order, filtered reads take only what they ask for and leave the rest in
// order, and nothing reaches a destroyed window.
#include "window_fixture.h"

namespace {

using MessageQueue = WindowTest;

// Takes messages off the queue without dispatching them and returns their numbers in the order
// read. Zero for both lo and hi means no range. A WM_PAINT comes back for as long as its window is
// invalid, so windows must be validated first or the loop would not end.
std::vector<UINT> Drain(HWND filter, UINT lo, UINT hi) {
    std::vector<UINT> got;
    MSG m;
    while (PeekMessage(&m, filter, lo, hi, PM_REMOVE)) got.push_back(m.message);
    return got;
}

TEST_F(MessageQueue, SendRunsAtOnceAndNestsWhilePostWaitsInOrder) {
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(20, 0, 10, 10);
    std::vector<std::string> trace;
    // Sends to b from inside the handler for a. With w = 3 the inner handler gets 30 and returns
    // 31, so "back31" can only be logged after the inner call has finished.
    Script().handlers[WM_USER] = [&](HWND h, WPARAM w, LPARAM) -> LRESULT {
        trace.push_back("outer" + std::to_string(w));
        LRESULT inner = SendMessage(b, WM_USER + 1, w * 10, 0);
        trace.push_back("back" + std::to_string(inner));
        (void)h;
        return 7;
    };
    Script().handlers[WM_USER + 1] = [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        trace.push_back("inner" + std::to_string(w));
        return (LRESULT)w + 1;
    };
    // Posted before the send, yet still undelivered after it: SendMessage calls the window
    // procedure directly and does not work through the queue.
    PostMessage(a, WM_USER + 2, 1, 0);
    EXPECT_EQ(SendMessage(a, WM_USER, 3, 0), 7);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer3", "inner30", "back31"}));
    EXPECT_EQ(Script().Count(a, WM_USER + 2), 0) << "a posted message waits for the loop";

    PostMessage(b, WM_USER + 2, 2, 0);
    PostMessage(a, WM_USER + 2, 3, 0);
    Script().log.clear();
    Pump();
    std::vector<WPARAM> order;
    for (const LoggedMessage &m : Script().Of(WM_USER + 2)) order.push_back(m.wParam);
    // The three posts went to a, b and a in turn. Getting 1, 2, 3 shows that they are delivered in
    // the order posted and not window by window.
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

// What a busy poll does: take one window's messages, or one range, and
// leave everything else queued in its order.
TEST_F(MessageQueue, FiltersLeaveTheRestQueuedInOrder) {
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(20, 0, 10, 10);
    HWND bChild = Child(b, 5, 0, 0, 5, 5);
    Pump();  // the paints of the new windows
    // Leaves nothing invalid, so that no WM_PAINT turns up among the posted messages that Drain
    // returns.
    ValidateRect(a, nullptr);
    ValidateRect(b, nullptr);
    ValidateRect(bChild, nullptr);
    // WM_USER + 1 is posted twice, once to b and once to no window, so the cases can tell a filter
    // by window from a filter by number.
    struct Post {
        HWND hwnd;
        UINT msg;
    } posts[] = {{a, WM_USER},          {b, WM_USER + 1},       {a, WM_COMMAND},
                 {bChild, WM_USER + 2}, {nullptr, WM_USER + 1}, {b, WM_CHAR}};
    // In each case taken and left together make up the six posts, both in posting order. A null
    // filter takes messages for every window and for none, a window also takes those of its
    // children, and (HWND)-1 takes only those posted to no window.
    struct Case {
        const char *what;
        HWND filter;
        UINT lo, hi;
        std::vector<UINT> taken;
        std::vector<UINT> left;
    } cases[] = {
        {"window b and its child",
         b,
         0,
         0,
         {WM_USER + 1, WM_USER + 2, WM_CHAR},
         {WM_USER, WM_COMMAND, WM_USER + 1}},
        {"range",
         nullptr,
         WM_USER + 1,
         WM_USER + 2,
         {WM_USER + 1, WM_USER + 2, WM_USER + 1},
         {WM_USER, WM_COMMAND, WM_CHAR}},
        {"window and range",
         a,
         WM_COMMAND,
         WM_COMMAND,
         {WM_COMMAND},
         {WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 1, WM_CHAR}},
        {"messages to no window",
         (HWND)-1,
         0,
         0,
         {WM_USER + 1},
         {WM_USER, WM_USER + 1, WM_COMMAND, WM_USER + 2, WM_CHAR}},
    };
    for (const Case &c : cases) {
        for (const Post &p : posts) PostMessage(p.hwnd, p.msg, 0, 0);
        EXPECT_EQ(Drain(c.filter, c.lo, c.hi), c.taken) << c.what;
        // The unfiltered read checks what the filter left and also empties the queue for the next
        // case.
        EXPECT_EQ(Drain(nullptr, 0, 0), c.left) << c.what;
    }
}

// A busy poll takes the clicks on its Stop button and leaves a click on
// another window, made earlier, waiting for the loop.
TEST_F(MessageQueue, InputForOneWindowIsTakenPastInputForAnother) {
    HWND view = Popup(0, 0, 100, 100);
    HWND stop = Popup(150, 0, 60, 30);
    Pump();
    // This click lands in view, which spans 0 to 99 both ways. The later one at 160, 10 lands in
    // stop, which starts at x = 150.
    Press(50, 50);
    Release(50, 50);
    Press(160, 10);
    Release(160, 10);
    // The click on view is older and still at the front of the queue, so the read has to pass over
    // it without dropping it. Each click counts as three messages, because the pointer moves to
    // the spot first.
    std::vector<UINT> taken = Drain(stop, WM_MOUSEFIRST, WM_MOUSELAST);
    EXPECT_EQ(taken, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    std::vector<UINT> left;
    MSG m;
    while (PeekMessage(&m, view, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) left.push_back(m.message);
    EXPECT_EQ(left, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(MessageQueue, PeekWithoutRemovingLeavesTheMessage) {
    HWND a = Popup(0, 0, 10, 10);
    Pump();
    PostMessage(a, WM_USER, 1, 0);
    MSG m;
    // PM_NOREMOVE only looks, so the same message is found again by the next call. Once that call
    // removes it, the third finds nothing.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, QuitEndsGetMessageAfterWhatWasPostedBefore) {
    HWND a = Popup(0, 0, 10, 10);
    Pump();
    PostMessage(a, WM_USER, 0, 0);
    // Quit does not overtake the message posted before it: GetMessage first returns 1 for WM_USER
    // and then 0 for WM_QUIT, which carries the exit code 42 in wParam.
    PostQuitMessage(42);
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 42u);
    // The error result is -1, which is not zero, so a loop that only tests for zero would run on
    // after it.
    EXPECT_EQ(GetMessage(&m, (HWND)(uintptr_t)0x7FFF0FFF, 0, 0), -1) << "an invalid filter window";
}

TEST_F(MessageQueue, NothingReachesADestroyedWindow) {
    HWND a = Popup(0, 0, 10, 10);
    // Still waiting in the queue when its window is destroyed. The pump below must drop it and not
    // hand it to b.
    PostMessage(a, WM_USER, 0, 0);
    ASSERT_TRUE(DestroyWindow(a));
    Script().log.clear();
    // A new window may take the freed slot; the old handle still finds nothing.
    HWND b = Popup(0, 0, 10, 10);
    ASSERT_NE(a, b);
    // Handlers are kept per message and not per window, so this one would answer 5 for any
    // scripted window. The 0 from sending to a therefore means that no window procedure ran.
    Script().handlers[WM_USER] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 5; };
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(SendMessage(b, WM_USER, 0, 0), 5);
    // Forgets the WM_USER just sent to b, so that the counts after the pump cover only what came
    // from the queue.
    Script().log.clear();
    Pump();
    EXPECT_EQ(Script().Count(a, WM_USER), 0);
    EXPECT_EQ(Script().Count(b, WM_USER), 0) << "the message posted to a went nowhere";
    MSG m = {};
    // A message built by hand with the old handle goes past the check made on posting, so
    // dispatching has to check the window as well.
    m.hwnd = a;
    m.message = WM_USER;
    EXPECT_EQ(DispatchMessage(&m), 0);
}

TEST_F(MessageQueue, TranslateMakesCharactersOfControlKeysOnly) {
    HWND a = Popup(0, 0, 10, 10);
    SetFocus(a);
    Pump();
    // Control with C gives 3, the letter's place in the alphabet. The plain letter gives nothing
    // here, because its character comes with the typed text and would otherwise arrive twice.
    struct Case {
        UINT vk;
        unsigned modifiers;
        int ch;  // 0: none
    } cases[] = {
        {VK_RETURN, 0, '\r'},          {VK_BACK, 0, 8}, {VK_TAB, 0, '\t'}, {VK_ESCAPE, 0, 27},
        {'C', BACKEND_MOD_CONTROL, 3}, {'C', 0, 0},     {VK_F5, 0, 0}};
    for (const Case &c : cases) {
        Script().log.clear();
        Key(c.vk, true, c.modifiers);
        // The release is sent as well, so the single WM_CHAR expected below shows that only the
        // press makes a character.
        Key(c.vk, false, c.modifiers);
        Pump();
        auto chars = Script().Of(WM_CHAR);
        if (c.ch) {
            ASSERT_EQ(chars.size(), 1u) << c.vk;
            EXPECT_EQ(chars[0].wParam, (WPARAM)c.ch);
        } else {
            EXPECT_TRUE(chars.empty()) << c.vk;
        }
    }
    // Typed text comes as characters of its own, one byte each.
    Script().log.clear();
    // Six bytes of UTF-8 for three characters. The e acute is U+00E9 and fits one byte, while the
    // euro sign is U+20AC and does not, so it is dropped and two WM_CHAR messages remain.
    Text("a\xC3\xA9\xE2\x82\xAC");  // a, e acute, euro sign (not one byte)
    Pump();
    auto chars = Script().Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, (WPARAM)'a');
    EXPECT_EQ(chars[1].wParam, (WPARAM)0xE9);
}

TEST_F(MessageQueue, RegisteredMessagesAreStablePerName) {
    UINT a = RegisterWindowMessage("commdlg_FileNameOK");
    // The same name in other letter case has to give the same number, since names are compared
    // without regard to case.
    UINT b = RegisterWindowMessage("COMMDLG_filenameok");
    UINT c = RegisterWindowMessage("commdlg_LBSelChangedNotify");
    EXPECT_GE(a, (UINT)WM_REGISTERED_FIRST);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // An empty name is refused with 0, which is below WM_REGISTERED_FIRST and so cannot be
    // mistaken for a registered message.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

}  // namespace
