// The running frame with the view window class registered, a small volume
// opened into a view window, and the renderer's driver calls counted.
#ifndef TESMAR_TESTS_UI_VIEW_WINDOW_FIXTURE_H
#define TESMAR_TESTS_UI_VIEW_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include "core/busy.h"
#include "frame_fixture.h"
#include "platform/backend.h"
#include "render/render_entry.h"
#include "support/window_test_support.h"
#include "ui/open_dispatch.h"
#include "ui/status_bar.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

// Tests read `renders` after each step. The two counters sit in RenderCalls in front of the
// drivers found there and pass each call on, so views still get real pixels.
struct ViewWindowFixture : RunningFrame {
    static inline int renders = 0;
    static inline RenderSeams saved{};
    static int CountFixed(HDC dc, View *view) {
        renders++;
        return saved.FixedDriver(dc, view);
    }
    static int CountFloat(HDC dc, View *view) {
        renders++;
        return saved.FloatDriver(dc, view);
    }

    void SetUp() override {
        RunningFrame::SetUp();
        BusyReset();
        BusyInit(FrameWindow);
        ASSERT_TRUE(ViewWindowRegister(AppInstance));
        // The copy has to be taken before the counters go in: they call through `saved`, and a
        // later copy would make each one call itself without end.
        saved = RenderCalls;
        RenderCalls.FixedDriver = CountFixed;
        RenderCalls.FloatDriver = CountFloat;
        renders = 0;
        ShowWindow(FrameWindow, SW_SHOW);
        UpdateWindow(FrameWindow);
    }
    void TearDown() override {
        RenderCalls = saved;
        BusyReset();
        RunningFrame::TearDown();
        ViewWindowRelease();
        // UnregisterClass fails while a window of the class exists, so it comes after the frame's
        // teardown.
        UnregisterClass(VIEW_WINDOW_CLASS, AppInstance);
        // These globals outlive a test, and one that stops at a failed ASSERT can leave them set
        // for the next.
        DragTool = 0;
        ProgrammaticResize = 0;
        KeyFrameEditing = 0;
    }

    // Opens an 8 x 8 x 8 volume; answers its view window.
    HWND OpenSmall(const char *name = "small.vol") {
        std::string path = WriteVol(name, 8, 8, 8);
        EXPECT_NE(OpenFile(path.c_str()), 0);
        EXPECT_NE(CurrentView, nullptr);
        // EXPECT does not stop the test, so a failed opening gets here and answers null; callers
        // check for it.
        return CurrentView ? CurrentView->Window : nullptr;
    }

    // Answers how many messages were dispatched. The limit ends the loop if handlers keep posting
    // new ones.
    static int Pump() {
        MSG msg;
        int n = 0;
        while (n < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            n++;
        }
        return n;
    }

    static void Inject(BackendEventType type, int x, int y, unsigned button, unsigned buttons) {
        window_test::InjectMouse(type, x, y, button, buttons);
    }
    // A left click at the centre of a window, as the user makes it.
    static void ClickOn(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        // Positions are screen pixels, and the last argument is the buttons held after the event:
        // left at the press, 0 at the release.
        Inject(BackendEventMouseMove, x, y, 0, 0);
        Inject(BackendEventMouseDown, x, y, BACKEND_BUTTON_LEFT, BACKEND_BUTTON_LEFT);
        Inject(BackendEventMouseUp, x, y, BACKEND_BUTTON_LEFT, 0);
    }

    static RECT PlaceIn(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        // A RECT is passed as its two corner points, hence the count of 2.
        MapWindowPoints(nullptr, GetParent(w), (POINT *)&r, 2);
        return r;
    }
    static RECT Client(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        return r;
    }
};

#endif
