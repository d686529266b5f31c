/*
 * Checks the splash window's size, place and lifetime on a clock that the test moves by hand.
 * SetUp puts TestClock in place of the platform's clock, so time passes only when g_now is
 * changed, and Pump then dispatches what has come due. TearDown closes the splash before the
 * normal clock returns.
 */
#include "frame_fixture.h"
#include "platform/gdi.h"
#include "ui/splash.h"

namespace {

DWORD g_now = 1000;
DWORD TestClock() { return g_now; }

struct SplashTest : FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        g_now = 1000;
        PlatformSetClock(TestClock);
    }
    void TearDown() override {
        SplashClose();
        PlatformSetClock(nullptr);
        FrameFixture::TearDown();
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
};

TEST_F(SplashTest, CentredOnTopAndGoneAfterTwoAndAHalfSeconds) {
    SplashShow();
    HWND s = SplashWindow();
    ASSERT_NE(s, nullptr);
    RECT r;
    GetWindowRect(s, &r);
    EXPECT_EQ(r.right - r.left, SPLASH_WIDTH);
    EXPECT_EQ(r.bottom - r.top, SPLASH_HEIGHT);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 250);
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 150);
    EXPECT_TRUE(GetWindowLong(s, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(s));
    // Showing it again while it is up makes no second window.
    SplashShow();
    EXPECT_EQ(SplashWindow(), s);
    struct Step {
        DWORD at;
        bool up;
    } steps[] = {{1000 + 2499, true}, {1000 + 2500, false}};
    // The splash was shown at 1000, so it must still stand at 3499 and be gone at 3500.
    for (const Step &st : steps) {
        g_now = st.at;
        Pump();
        EXPECT_EQ(IsWindow(s) != 0, st.up) << st.at;
    }
    EXPECT_EQ(SplashWindow(), nullptr);
}

}  // namespace
