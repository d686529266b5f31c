// Timers fire from the message loop: a due timer yields one WM_TIMER when
// the queue is asked and nothing else is waiting, and is then due again one
// period after that moment, so a late loop never sees a burst.
#include "platform/window_record.h"

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    DWORD due;
};

std::vector<Timer> g_timers;
UINT_PTR g_nextThreadTimerId = 1;

// Wrap-safe: "a is at or after b" on the 32-bit clock.
bool Reached(DWORD now, DWORD due) { return (int32_t)(now - due) >= 0; }

Timer *Find(HWND hwnd, UINT_PTR id) {
    for (Timer &t : g_timers)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && !IsWindow(hwnd)) return 0;
    // Periods below 10 ms are raised to 10, as the loop cannot serve less.
    UINT period = elapseMs < 10 ? 10 : elapseMs;
    DWORD now = GetTickCount();
    if (!hwnd) {
        id = g_nextThreadTimerId++;
        if (g_nextThreadTimerId == 0) g_nextThreadTimerId = 1;
    }
    if (Timer *t = Find(hwnd, id)) {
        t->period = period;
        t->proc = proc;
        t->due = now + period;
        return hwnd ? (id ? id : 1) : id;
    }
    g_timers.push_back(Timer{hwnd, id, period, proc, now + period});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < g_timers.size(); ++i) {
        if (g_timers[i].hwnd == hwnd && g_timers[i].id == id) {
            g_timers.erase(g_timers.begin() + (long)i);
            return TRUE;
        }
    }
    return FALSE;
}

bool TimerTakeDue(HWND filter, bool remove, MSG *out) {
    DWORD now = GetTickCount();
    Timer *best = nullptr;
    for (Timer &t : g_timers) {
        if (!Reached(now, t.due)) continue;
        if (filter == (HWND)-1 ? t.hwnd != nullptr
                               : (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)))
            continue;
        // The most overdue first; ties keep the order they were set in.
        if (!best || (int32_t)(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    MSG m = {};
    m.hwnd = best->hwnd;
    m.message = WM_TIMER;
    m.wParam = (WPARAM)best->id;
    m.lParam = (LPARAM)best->proc;
    m.time = now;
    m.pt = CursorPos();
    if (remove) best->due = now + best->period;
    *out = m;
    return true;
}

int TimerMsUntilNext() {
    if (g_timers.empty()) return -1;
    DWORD now = GetTickCount();
    int best = -1;
    for (const Timer &t : g_timers) {
        int left = Reached(now, t.due) ? 0 : (int)(int32_t)(t.due - now);
        if (best < 0 || left < best) best = left;
    }
    return best;
}

bool TimerExists(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    Timer *t = Find(hwnd, id);
    return t && t->proc == proc;
}

void TimerWindowGone(HWND hwnd) {
    for (size_t i = 0; i < g_timers.size();) {
        if (g_timers[i].hwnd == hwnd)
            g_timers.erase(g_timers.begin() + (long)i);
        else
            ++i;
    }
}

void TimerReset() {
    g_timers.clear();
    g_nextThreadTimerId = 1;
}
