// What a view window leaves when it goes, shrinks to an icon or moves: the
// frame's background, with nothing of the window or its tool strip on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dlgdefs.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/window_internal.h"
#include "view_window_fixture.h"

namespace {

struct ViewWindowExposure : ViewWindowFixture {
    void TearDown() override {
        window_test::SaveScreenOfFailedTest(false);
        ViewWindowFixture::TearDown();
    }

    static bool Inside(const RECT &r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }

    // The screen pixels of `area` that no visible view window covers now
    // and that differ from the background colour.
    static int StrayPixels(const RECT &area, COLORREF background) {
        std::vector<RECT> covering;
        for (HWND c = GetWindow(MdiClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            if (IsWindowVisible(c) && GetWindowRect(c, &r)) covering.push_back(r);
        }
        int stray = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                bool covered = std::any_of(covering.begin(), covering.end(),
                                           [&](const RECT &r) { return Inside(r, x, y); });
                if (!covered && ScreenReadPixel(x, y) != background) stray++;
            }
        return stray;
    }
};

TEST_F(ViewWindowExposure, TheBackgroundShowsWhereTheViewWas) {
    struct Case {
        const char *name;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"close",
         [](HWND w) {
             MessageBoxSetAnswer(IDOK);
             SendMessage(w, WM_CLOSE, 0, 0);
             MessageBoxSetAnswer(0);
         }},
        {"minimise", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
        {"move",
         [](HWND w) { SetWindowPos(w, nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = OpenSmall();
        ASSERT_NE(w, nullptr);
        // Each case starts from a screen drawn afresh.
        InvalidateRect(nullptr, nullptr, TRUE);
        Pump();
        WindowComposeNow();
        RECT client;
        GetWindowRect(MdiClient, &client);
        RECT was;
        GetWindowRect(w, &was);
        // A point of the client's background well away from the view.
        COLORREF background = ScreenReadPixel(client.right - 5, client.bottom - 5);

        c.act(w);
        Pump();
        WindowComposeNow();
        EXPECT_EQ(StrayPixels(was, background), 0);

        VolumeCloseAll();
        Pump();
    }
}

}  // namespace
