// Timers: fired from the loop by the replaceable clock, one WM_TIMER per
// timer however late the loop is, killed timers silent.
#include "window_fixture.h"

namespace {

using Timers = WindowTest;

std::vector<UINT_PTR> TimerIds() {
    std::vector<UINT_PTR> ids;
    for (const LoggedMessage &m : Script().Of(WM_TIMER)) ids.push_back(m.wParam);
    return ids;
}

TEST_F(Timers, FireOnTheClockOncePerTimerHoweverLate) {
    HWND h = Popup(0, 0, 10, 10);
    Pump();
    EXPECT_EQ(SetTimer(h, 44031, 100, nullptr), 44031u);
    SetTimer(h, 7, 350, nullptr);
    Script().log.clear();
    struct Step {
        DWORD advance;
        std::vector<UINT_PTR> fired;
    } steps[] = {
        {99, {}},            // not yet due
        {1, {44031}},        // 100 ms
        {50, {}},            // rescheduled from the moment it fired
        {1000, {44031, 7}},  // late: each fires once, the most overdue first
        {99, {}},           {1, {44031}},
    };
    for (const Step &s : steps) {
        Advance(s.advance);
        Script().log.clear();
        Pump();
        EXPECT_EQ(TimerIds(), s.fired) << "after " << Script().now;
    }
    EXPECT_TRUE(KillTimer(h, 44031));
    EXPECT_FALSE(KillTimer(h, 44031));
    Advance(5000);
    Script().log.clear();
    Pump();
    EXPECT_EQ(TimerIds(), (std::vector<UINT_PTR>{7}));
}

TEST_F(Timers, SettingAgainRestartsAndDestroyingKills) {
    HWND h = Popup(0, 0, 10, 10);
    Pump();
    SetTimer(h, 1, 100, nullptr);
    Advance(80);
    SetTimer(h, 1, 100, nullptr);
    Advance(80);
    Script().log.clear();
    Pump();
    EXPECT_TRUE(TimerIds().empty()) << "restarted 80 ms ago";
    Advance(20);
    Pump();
    EXPECT_EQ(TimerIds().size(), 1u);
    DestroyWindow(h);
    Advance(1000);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Timers, CallbacksAndFilters) {
    static std::vector<UINT_PTR> called;
    called.clear();
    TIMERPROC proc = [](HWND, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(msg, (UINT)WM_TIMER);
        called.push_back(id);
    };
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(20, 0, 10, 10);
    Pump();
    UINT_PTR free1 = SetTimer(nullptr, 0, 100, proc);
    UINT_PTR free2 = SetTimer(nullptr, 0, 100, proc);
    EXPECT_NE(free1, 0u);
    EXPECT_NE(free1, free2);
    SetTimer(a, 1, 100, nullptr);
    SetTimer(b, 2, 100, nullptr);
    Advance(100);
    MSG m;
    // Only b's timer for a filter on b; the others stay due.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_TIMER);
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    Script().log.clear();
    Pump();
    EXPECT_EQ(TimerIds(), (std::vector<UINT_PTR>{1}));
    EXPECT_EQ(called.size(), 2u);
    // A timer killed after its message was taken does not call back.
    Advance(100);
    ASSERT_TRUE(PeekMessage(&m, (HWND)-1, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(nullptr, m.wParam);
    called.clear();
    DispatchMessage(&m);
    EXPECT_TRUE(called.empty());
}

}  // namespace
