// A script of input steps for tests that run a modal loop (a dialog, a box,
// a menu): a step runs whenever the loop finds its queue empty. A loop still
// running when the script is used up is ended, and the test must fail.
#ifndef TESMAR_TESTS_INPUT_SCRIPT_H
#define TESMAR_TESTS_INPUT_SCRIPT_H

#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/user.h"
#include "support/window_test_support.h"

struct DialogScript {
    std::deque<std::function<void()>> steps;
    int idleAfterEnd = 0;
    bool stuck = false;
    DWORD now = 5000;
};

inline DialogScript &Steps() {
    static DialogScript s;
    return s;
}

inline DWORD DialogScriptClock() { return Steps().now; }

inline void DialogScriptIdle() {
    DialogScript &s = Steps();
    if (!s.steps.empty()) {
        std::function<void()> step = std::move(s.steps.front());
        s.steps.pop_front();
        step();
        return;
    }
    // Nothing left to do: whatever loop is waiting would wait for ever.
    s.stuck = true;
    if (++s.idleAfterEnd > 50) std::abort();
    // The topmost dialog ends, whether or not it has the keyboard.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && EndDialog(h, -2)) {
            PostMessage(h, WM_NULL, 0, 0);  // wakes the loop waiting for a message
            break;
        }
    window_test::InjectKey(VK_ESCAPE);
}

#endif
