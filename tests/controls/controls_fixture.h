// Scripted tests of the numeric edit controls: a fresh window system on a
// small headless screen, a clock that moves only when the test says, a host
// window that logs the commands it receives, and a resource table of our own
// holding the six arrow bitmaps (each one solid colour, so the screen shows
// which is drawn) and a few field names.
#ifndef TESMAR_TESTS_CONTROLS_CONTROLS_FIXTURE_H
#define TESMAR_TESTS_CONTROLS_CONTROLS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/arrow_button.h"
#include "controls/control_library.h"
#include "platform/backend.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "support/window_test_support.h"

// Gives the control tests their common ground: a host window whose procedure logs WM_COMMAND, a
// clock the test moves by hand, and helpers that inject input and pump it through the message
// loop. SetUp rebuilds the window system and empties the logs before a test, while the window
// classes and the resource table are set up once and stay for later tests. The input helpers pump
// before they return, so a test can check the outcome on its next line. The log and the clock are
// function-local statics shared by the fixture and the test bodies.
struct HostCommand {
    WORD id;
    WORD code;
    LPARAM lParam;
};

inline std::vector<HostCommand> &HostCommands() {
    static std::vector<HostCommand> log;
    return log;
}

// Returns a reference so that tests can advance the clock in place. TestClock, which SetUp
// installs as the platform's clock, reads the same variable.
inline DWORD &TestNow() {
    static DWORD now = 1000;
    return now;
}
inline DWORD TestClock() { return TestNow(); }

inline LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        HostCommands().push_back(HostCommand{LOWORD(wParam), HIWORD(wParam), lParam});
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The colour of each arrow bitmap, by its number from 12289 on.
inline COLORREF ArrowBitmapColour(int number) {
    static const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                       RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
    // The number must lie in CC_UP_COMMAND to CC_UP_COMMAND + 5, as nothing checks the index. The
    // up arrow's pressed bitmap, 12290, gives index 1, green.
    return colours[number - CC_UP_COMMAND];
}

// A 16 x 16 24-bit BMP file of one colour.
inline std::vector<BYTE> SolidBmp(COLORREF c) {
    // A row is 48 bytes, already a multiple of four, so the padding BMP asks for is not needed.
    // The headers take 14 + 40 = 54 bytes and the pixels 16 * 48 = 768, 822 in all.
    const int w = 16, h = 16, row = w * 3, size = 54 + row * h;
    std::vector<BYTE> b(size, 0);
    auto put16 = [&](int at, unsigned v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](int at, unsigned v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 24);
    put32(34, row * h);
    for (int i = 0; i < w * h; ++i) {
        // BMP stores a 24-bit pixel as blue, green, red, the reverse of the order in RGB().
        b[54 + 3 * i] = GetBValue(c);
        b[54 + 3 * i + 1] = GetGValue(c);
        b[54 + 3 * i + 2] = GetRValue(c);
    }
    return b;
}

inline HINSTANCE TestResources() {
    static std::vector<std::vector<BYTE>> files;
    static std::vector<PictureResource> bitmaps;
    static const StringResource strings[] = {
        {106, "Perspective"}, {1208, "Gamma"}, {1950, "Levels"}};
    static ResourceTable table = {};
    // Filled on the first call only. The bitmap entries point into files, so they are made after
    // all six images are in it, and static storage keeps those pointers good for later calls.
    if (files.empty()) {
        for (int n = CC_UP_COMMAND; n < CC_UP_COMMAND + 6; ++n)
            files.push_back(SolidBmp(ArrowBitmapColour(n)));
        for (int i = 0; i < 6; ++i)
            bitmaps.push_back(PictureResource{
                {nullptr, (WORD)(CC_UP_COMMAND + i)}, files[i].data(), files[i].size()});
        table.source = "controls test";
        table.strings = strings;
        table.stringCount = 3;
        table.bitmaps = bitmaps.data();
        table.bitmapCount = 6;
    }
    return ResourcesInstall(&table);
}

class ControlsTest : public ::testing::Test {
protected:
    static constexpr int kScreenW = 320;
    static constexpr int kScreenH = 240;

    void SetUp() override {
        // Windows of an earlier test go before the screen under them is replaced, and the second
        // reset starts the window system afresh on the new one.
        WindowSystemReset();
        ScreenRecreate(24, kScreenW, kScreenH);
        WindowSystemReset();
        TestNow() = 1000;
        PlatformSetClock(TestClock);
        BackendEvent ev;
        // Throws away input an earlier test left queued, which would otherwise reach this test's
        // windows.
        while (BackendPollEvent(&ev)) {
        }
        // Registration happens once per process, and later tests rely on the classes outliving
        // WindowSystemReset. The flag is set last, so a failed attempt is made again by the next
        // test.
        static bool registered = false;
        if (!registered) {
            ASSERT_EQ(CC_Init(TestResources()), 1);
            WNDCLASS wc = {};
            wc.lpfnWndProc = HostProc;
            wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.lpszClassName = "ControlsHost";
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
        HostCommands().clear();
        MessageBoxHistoryClear();
        host = CreateWindowEx(0, "ControlsHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        Pump();
    }

    void TearDown() override {
        // The windows go first, so a command or message box raised while they close is cleared
        // along with the rest.
        WindowSystemReset();
        MessageBoxHistoryClear();
        HostCommands().clear();
    }

    HWND Control(const char *cls, DWORD style, int id = 77, int x = 10, int y = 10, int w = 100,
                 int h = 20) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                              (HMENU)(intptr_t)id, nullptr, nullptr);
    }

    static HWND EditOf(HWND control) {
        HWND edit = nullptr;
        // The control writes its edit box's handle through the pointer in lParam; edit stays null
        // when the window does not answer the message.
        SendMessage(control, CCM_GETEDIT, 0, (LPARAM)&edit);
        return edit;
    }
    static std::string TextOf(HWND hwnd) {
        char buf[256] = {};
        GetWindowText(hwnd, buf, sizeof buf);
        return buf;
    }
    // Types text over the whole entry, as a user replacing it would.
    static void Type(HWND control, const char *text) { SetWindowText(EditOf(control), text); }

    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const MessageBoxRecord &r : MessageBoxHistory()) out.push_back(r.text);
        return out;
    }

    static int Pump() { return window_test::PumpAll(); }
    // Moves the clock in 100 ms ticks, pumping after each, as a live loop would.
    static void Hold(DWORD ms) {
        // A time that is not a multiple of 100 is rounded up: 250 moves the clock by 300.
        for (DWORD t = 0; t < ms; t += 100) {
            TestNow() += 100;
            Pump();
        }
    }

    // button is the one that changed with this event, buttons the set held down after it. A move
    // during a drag therefore has 0 and the left button, a release the left button and 0.
    static void Inject(BackendEventType type, int x, int y, unsigned button, unsigned buttons) {
        window_test::InjectMouse(type, x, y, button, buttons);
    }
    static void Press(int x, int y) {
        // The move puts the pointer over the target before the button goes down.
        Inject(BackendEventMouseMove, x, y, 0, 0);
        Inject(BackendEventMouseDown, x, y, BACKEND_BUTTON_LEFT, BACKEND_BUTTON_LEFT);
        Pump();
    }
    static void Drag(int x, int y) {
        Inject(BackendEventMouseMove, x, y, 0, BACKEND_BUTTON_LEFT);
        Pump();
    }
    static void Release(int x, int y) {
        Inject(BackendEventMouseUp, x, y, BACKEND_BUTTON_LEFT, 0);
        Pump();
    }
    static void Key(UINT vk) {
        window_test::InjectKey(vk);
        Pump();
    }

    static void Text(const char *utf8) {
        BackendEvent ev;
        ev.type = BackendEventText;
        ev.text = utf8;
        BackendInjectEvent(ev);
        Pump();
    }

    HWND host = nullptr;
};

#endif
