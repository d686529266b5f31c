// Scripted tests of dialogs, controls, menus and message boxes: a fresh
// window system on a headless screen, input injected as the backend would
// deliver it, and a script of steps that runs whenever a modal loop (a
// dialog, a box, a menu) finds its queue empty. A loop still running when
// the script is used up is ended, and the test fails.
#ifndef TESMAR_TESTS_PLATFORM_DIALOG_FIXTURE_H
#define TESMAR_TESTS_PLATFORM_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "support/input_script.h"
#include "support/window_test_support.h"

class DialogTest : public ::testing::Test {
protected:
    static constexpr int kScreenW = 640;
    static constexpr int kScreenH = 480;

    void SetUp() override {
        WindowSystemReset();
        ScreenRecreate(24, kScreenW, kScreenH);
        WindowSystemReset();
        Steps() = DialogScript{};
        PlatformSetClock(DialogScriptClock);
        BackendEvent ev;
        while (BackendPollEvent(&ev)) {
        }
        WindowSetIdleHook(DialogScriptIdle);
        ControlsRegisterClasses();
        MenusInstall();
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(0);
        MessageBoxSetLive(false);
    }

    void TearDown() override {
        EXPECT_FALSE(Steps().stuck) << "a modal loop outlived its script";
        window_test::SaveScreenOfFailedTest(true);
        WindowSetIdleHook(nullptr);
        MessageBoxSetLive(false);
        WindowSystemReset();
    }

    // Steps run one per idle moment of a modal loop.
    static void Then(std::function<void()> step) { Steps().steps.push_back(std::move(step)); }

    static void Inject(BackendEventType type, int x, int y, unsigned button, unsigned buttons,
                       unsigned modifiers = 0) {
        window_test::InjectMouse(type, x, y, button, buttons, modifiers);
    }
    static void Click(int x, int y) {
        Inject(BackendEventMouseMove, x, y, 0, 0);
        Inject(BackendEventMouseDown, x, y, BACKEND_BUTTON_LEFT, BACKEND_BUTTON_LEFT);
        Inject(BackendEventMouseUp, x, y, BACKEND_BUTTON_LEFT, 0);
    }
    static void Press(int x, int y) {
        Inject(BackendEventMouseMove, x, y, 0, 0);
        Inject(BackendEventMouseDown, x, y, BACKEND_BUTTON_LEFT, BACKEND_BUTTON_LEFT);
    }
    static void Release(int x, int y) { Inject(BackendEventMouseUp, x, y, BACKEND_BUTTON_LEFT, 0); }
    static void MoveTo(int x, int y, unsigned buttons = 0) {
        Inject(BackendEventMouseMove, x, y, 0, buttons);
    }
    // A key pressed and released with modifiers held (BACKEND_MOD_*).
    static void Key(UINT vk, unsigned modifiers = 0) { window_test::InjectKey(vk, modifiers); }
    static void Type(const char *text) {
        BackendEvent ev;
        ev.type = BackendEventText;
        ev.text = text;
        BackendInjectEvent(ev);
    }

    // Takes and dispatches every waiting message, as a program's loop would.
    static void Pump() {
        MSG m;
        int n = 0;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && ++n < 10000) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    // The screen position of a point in a window's client area.
    static POINT At(HWND hwnd, int x, int y) {
        POINT p = {x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    static POINT CentreOf(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        return At(hwnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void ClickOn(HWND hwnd) {
        POINT p = CentreOf(hwnd);
        Click(p.x, p.y);
    }
};

// Builds a dialog template in the test itself.
struct TemplateBuilder {
    std::vector<DialogItemTemplate> items;
    DialogTemplate tpl = {};
    TemplateBuilder(short cx, short cy,
                    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
        tpl.style = style | DS_SETFONT;
        tpl.x = 10;
        tpl.y = 10;
        tpl.cx = cx;
        tpl.cy = cy;
        tpl.caption = "Test Dialog";
        tpl.fontPointSize = 8;
        tpl.fontFace = "Liberation Sans";
    }
    TemplateBuilder &Add(const char *cls, const char *text, int id, DWORD style, short x, short y,
                         short cx, short cy) {
        DialogItemTemplate it = {};
        it.className = cls;
        it.text.text = text;
        it.id = id;
        it.style = style | WS_CHILD | WS_VISIBLE;
        it.x = x;
        it.y = y;
        it.cx = cx;
        it.cy = cy;
        items.push_back(it);
        return *this;
    }
    const DialogTemplate *Get() {
        tpl.items = items.data();
        tpl.itemCount = (int)items.size();
        return &tpl;
    }
};

#endif
