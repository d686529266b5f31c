// Steps every window-system test fixture takes: emptying the message queue
// as a program's loop would, injecting mouse input as the backend delivers
// it, and keeping the screen of a failed test for a look.
#ifndef TESMAR_TESTS_WINDOW_TEST_SUPPORT_H
#define TESMAR_TESTS_WINDOW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/user.h"
#include "platform/window_internal.h"

namespace window_test {

// Takes and dispatches every waiting message; a queue that refills itself
// for ever fails the test instead of hanging it.
inline int PumpAll() {
    MSG m;
    int n = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
        if (++n > 10000) {
            ADD_FAILURE() << "the queue never empties";
            break;
        }
    }
    return n;
}

inline void InjectMouse(BackendEventType type, int x, int y, unsigned button, unsigned buttons,
                        unsigned modifiers = 0) {
    BackendEvent ev;
    ev.type = type;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.buttons = buttons;
    ev.modifiers = modifiers;
    BackendInjectEvent(ev);
}

// A key pressed and released with modifiers held (BACKEND_MOD_*).
inline void InjectKey(UINT vk, unsigned modifiers = 0) {
    BackendEvent ev;
    ev.modifiers = modifiers;
    if (modifiers & BACKEND_MOD_ALT) {
        ev.type = BackendEventKeyDown;
        ev.vk = VK_MENU;
        BackendInjectEvent(ev);
    }
    ev.type = BackendEventKeyDown;
    ev.vk = vk;
    BackendInjectEvent(ev);
    ev.type = BackendEventKeyUp;
    BackendInjectEvent(ev);
    if (modifiers & BACKEND_MOD_ALT) {
        ev.type = BackendEventKeyUp;
        ev.vk = VK_MENU;
        ev.modifiers = 0;
        BackendInjectEvent(ev);
    }
}

// After a failure: the screen as /tmp/tesmar-<suite>-<test>.png, composed
// first when windows are on it.
inline void SaveScreenOfFailedTest(bool compose) {
    if (!::testing::Test::HasFailure()) return;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = std::string(info->test_suite_name()) + "-" + info->name();
    for (char &c : base)
        if (c == '/') c = '_';
    std::string name = "/tmp/tesmar-" + base + ".png";
    if (compose) WindowComposeNow();
    if (ScreenSavePng(name.c_str())) std::printf("screen saved as %s\n", name.c_str());
}

}  // namespace window_test

#endif
