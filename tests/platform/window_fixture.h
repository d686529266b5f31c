// Scripted window tests: a fresh window system on a small headless screen,
// a clock that moves only when the test says, a procedure that logs the
// messages it is given and lets each test add behaviour per message, and
// helpers that inject input as the backend would deliver it.
#ifndef TESMAR_TESTS_PLATFORM_WINDOW_FIXTURE_H
#define TESMAR_TESTS_PLATFORM_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "support/window_test_support.h"

struct LoggedMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    HWND focusAtTheTime;
};

// Global because window procedures are plain functions.
struct WindowScript {
    std::vector<LoggedMessage> log;
    // Messages kept in the log; others (hit tests, cursor, frames) are left out.
    std::vector<UINT> logged;
    // Per-message behaviour: answers instead of DefWindowProc when set.
    std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
    DWORD now = 1000;

    void Reset() {
        log.clear();
        handlers.clear();
        logged = {WM_CREATE,        WM_DESTROY,    WM_NCDESTROY,      WM_SIZE,        WM_MOVE,
                  WM_PAINT,         WM_ERASEBKGND, WM_SETFOCUS,       WM_KILLFOCUS,   WM_ACTIVATE,
                  WM_NCACTIVATE,    WM_TIMER,      WM_COMMAND,        WM_USER,        WM_USER + 1,
                  WM_USER + 2,      WM_CLOSE,      WM_CAPTURECHANGED, WM_CANCELMODE,  WM_MOUSEMOVE,
                  WM_LBUTTONDOWN,   WM_LBUTTONUP,  WM_LBUTTONDBLCLK,  WM_RBUTTONDOWN, WM_RBUTTONUP,
                  WM_RBUTTONDBLCLK, WM_KEYDOWN,    WM_KEYUP,          WM_CHAR,        WM_SYSKEYDOWN,
                  WM_MDIACTIVATE,   WM_ENABLE,     WM_SHOWWINDOW,     WM_SYSCOMMAND};
        now = 1000;
    }
    bool Logs(UINT msg) const {
        for (UINT m : logged)
            if (m == msg) return true;
        return false;
    }
    std::vector<LoggedMessage> Of(UINT msg) const {
        std::vector<LoggedMessage> out;
        for (const LoggedMessage &m : log)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    int Count(HWND hwnd, UINT msg) const {
        int n = 0;
        for (const LoggedMessage &m : log) n += m.hwnd == hwnd && m.msg == msg;
        return n;
    }
};

inline WindowScript &Script() {
    static WindowScript s;
    return s;
}

inline DWORD ScriptClock() { return Script().now; }

inline LRESULT ScriptProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowScript &s = Script();
    if (s.Logs(msg)) s.log.push_back(LoggedMessage{hwnd, msg, wParam, lParam, GetFocus()});
    auto it = s.handlers.find(msg);
    if (it != s.handlers.end() && it->second) return it->second(hwnd, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A procedure for MDI children: the same log, then the MDI child defaults.
inline LRESULT ScriptChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowScript &s = Script();
    if (s.Logs(msg)) s.log.push_back(LoggedMessage{hwnd, msg, wParam, lParam, GetFocus()});
    auto it = s.handlers.find(msg);
    if (it != s.handlers.end() && it->second) return it->second(hwnd, wParam, lParam);
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kScreenW = 320;
    static constexpr int kScreenH = 240;

    void SetUp() override { Start(24); }

    void Start(int bits) {
        WindowSystemReset();
        ScreenRecreate(bits, kScreenW, kScreenH);
        WindowSystemReset();
        Script().Reset();
        PlatformSetClock(ScriptClock);
        // Input left over from an earlier test would arrive here.
        BackendEvent ev;
        while (BackendPollEvent(&ev)) {
        }
        Register("ScriptWindow", 0, (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1));
        Register("ScriptDbl", CS_DBLCLKS, (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1));
        Register("ScriptRed", 0, RedBrush());
        Register("ScriptBlue", 0, BlueBrush());
        WNDCLASS wc = {};
        wc.lpfnWndProc = ScriptChildProc;
        wc.lpszClassName = "ScriptChild";
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClass(&wc);
    }

    void TearDown() override {
        window_test::SaveScreenOfFailedTest(true);
        WindowSystemReset();
        Script().Reset();
    }

    static HBRUSH RedBrush() {
        static HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        return b;
    }
    static HBRUSH BlueBrush() {
        static HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
        return b;
    }

    static void Register(const char *name, UINT style, HBRUSH background) {
        WNDCLASS wc = {};
        wc.style = style;
        wc.lpfnWndProc = ScriptProc;
        wc.hbrBackground = background;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClass(&wc);  // fails harmlessly when it already exists
    }

    // A visible popup without a frame: its client area is its rectangle.
    static HWND Popup(int x, int y, int w, int h, const char *cls = "ScriptWindow",
                      DWORD style = 0) {
        return CreateWindowEx(0, cls, "popup", WS_POPUP | WS_VISIBLE | style, x, y, w, h, nullptr,
                              nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, int id, int x, int y, int w, int h,
                      const char *cls = "ScriptWindow", DWORD style = 0) {
        return CreateWindowEx(0, cls, "child", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              (HMENU)(uintptr_t)id, nullptr, nullptr);
    }

    // Takes and dispatches every message waiting, as a program's loop would.
    static int Pump() { return window_test::PumpAll(); }

    static void Inject(BackendEventType type, int x, int y, unsigned button, unsigned buttons,
                       unsigned modifiers = 0) {
        window_test::InjectMouse(type, x, y, button, buttons, modifiers);
    }
    static void MouseMove(int x, int y, unsigned buttons = 0, unsigned modifiers = 0) {
        Inject(BackendEventMouseMove, x, y, 0, buttons, modifiers);
    }
    static void Press(int x, int y, unsigned button = BACKEND_BUTTON_LEFT, unsigned modifiers = 0) {
        Inject(BackendEventMouseMove, x, y, 0, 0, modifiers);
        Inject(BackendEventMouseDown, x, y, button, button, modifiers);
    }
    static void Release(int x, int y, unsigned button = BACKEND_BUTTON_LEFT,
                        unsigned modifiers = 0) {
        Inject(BackendEventMouseUp, x, y, button, 0, modifiers);
    }
    static void Key(UINT vk, bool down, unsigned modifiers = 0) {
        BackendEvent ev;
        ev.type = down ? BackendEventKeyDown : BackendEventKeyUp;
        ev.vk = vk;
        ev.modifiers = modifiers;
        BackendInjectEvent(ev);
    }
    static void Text(const char *utf8) {
        BackendEvent ev;
        ev.type = BackendEventText;
        ev.text = utf8;
        BackendInjectEvent(ev);
    }

    static void Advance(DWORD ms) { Script().now += ms; }
};

#endif
