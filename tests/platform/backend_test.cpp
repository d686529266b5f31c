// The headless backend: injected input comes out in order and intact, a
// resize resizes the screen, and cursor and title requests are recorded.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/styles.h"

namespace {

TEST(HeadlessBackend, IsChosenForTests) { EXPECT_STREQ(BackendName(), "headless"); }

TEST(HeadlessBackend, InjectedEventsComeOutInOrder) {
    BackendEvent drained;
    // Events left by an earlier test would come out ahead of the ones injected here.
    while (BackendPollEvent(&drained)) {
    }
    BackendEvent events[5];
    events[0].type = BackendEventMouseDown;
    events[0].x = -3;  // positions outside the screen are delivered as they are
    events[0].y = 7;
    events[0].button = BACKEND_BUTTON_RIGHT;
    events[0].buttons = BACKEND_BUTTON_RIGHT;
    events[1].type = BackendEventKeyDown;
    events[1].vk = 'S';
    events[1].modifiers = BACKEND_MOD_CONTROL | BACKEND_MOD_SHIFT;
    events[2].type = BackendEventText;
    // One accented letter as two UTF-8 bytes, both above 127. They must come out as the same two
    // bytes.
    events[2].text = "\xC3\xA9";
    events[3].type = BackendEventDropFiles;
    // The space in the second path must not split it in two.
    events[3].paths = {"/data/a.hdf", "/data/b c.vxl"};
    events[4].type = BackendEventClose;
    // All five go in before the first is taken, so the loop below tests the queue's order and not
    // a simple hand-over.
    for (const BackendEvent &e : events) BackendInjectEvent(e);
    // Every field is compared for every event, so fields an event does not use must also keep
    // their default values.
    for (const BackendEvent &want : events) {
        BackendEvent got;
        ASSERT_TRUE(BackendPollEvent(&got));
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.button, want.button);
        EXPECT_EQ(got.buttons, want.buttons);
        EXPECT_EQ(got.vk, want.vk);
        EXPECT_EQ(got.modifiers, want.modifiers);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.paths, want.paths);
    }
    BackendEvent none;
    EXPECT_FALSE(BackendPollEvent(&none));
    BackendWaitEvent(5000);  // returns at once: nothing can arrive
}

TEST(HeadlessBackend, ResizeEventResizesTheScreenWhenTaken) {
    ScreenRecreate(24, 100, 80);
    BackendEvent e;
    e.type = BackendEventResize;
    e.width = 300;
    e.height = 200;
    BackendInjectEvent(e);
    // Injecting only queues the event. The screen keeps its old width of 100 until
    // BackendPollEvent takes the event, and by the time that call returns the new size is in
    // force.
    EXPECT_EQ(ScreenSurface()->width, 100);
    BackendEvent got;
    ASSERT_TRUE(BackendPollEvent(&got));
    EXPECT_EQ(got.type, BackendEventResize);
    EXPECT_EQ(ScreenSurface()->width, 300);
    EXPECT_EQ(ScreenSurface()->height, 200);
}

TEST(HeadlessBackend, TitleAndPresents) {
    BackendSetTitle("Tesmar - [head.hdf]");
    EXPECT_STREQ(BackendTitle(), "Tesmar - [head.hdf]");
    // A null title is accepted and reads back as an empty string, not as null.
    BackendSetTitle(nullptr);
    EXPECT_STREQ(BackendTitle(), "");
    // The count runs on from earlier tests, so only the difference is checked.
    int before = BackendPresentCount();
    ScreenPresent();
    EXPECT_EQ(BackendPresentCount(), before + 1);
}

TEST(Cursors, SystemCursorsAndTheDisplayCount) {
    struct Case {
        const char *name;
        BackendCursor shape;
    } cases[] = {
        {IDC_ARROW, BackendCursorArrow},       {IDC_WAIT, BackendCursorWait},
        {IDC_CROSS, BackendCursorCross},       {IDC_SIZEWE, BackendCursorSizeWE},
        {IDC_SIZENS, BackendCursorSizeNS},     {IDC_SIZEALL, BackendCursorSizeAll},
        {IDC_SIZENWSE, BackendCursorSizeNWSE}, {IDC_IBEAM, BackendCursorIBeam},
    };
    // Puts a cursor in place first, so that the first SetCursor in the loop has a previous one to
    // return.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_ARROW));
    (void)previous;
    for (const Case &c : cases) {
        HCURSOR cur = LoadCursor(nullptr, c.name);
        ASSERT_NE(cur, nullptr);
        EXPECT_EQ(LoadCursor(nullptr, c.name), cur);  // one handle per shape
        HCURSOR old = SetCursor(cur);
        EXPECT_NE(old, nullptr);
        EXPECT_EQ(GetCursor(), cur);
        EXPECT_EQ(BackendCurrentCursor(), c.shape);
        EXPECT_TRUE(BackendCursorVisible());
    }
    // An identifier that names no system cursor gives null rather than a default shape.
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char *>(uintptr_t(12345))), nullptr);
    // A known shape is still refused when an instance is given: system cursors are found only with
    // a null instance.
    EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(uintptr_t(1)), IDC_ARROW), nullptr);
    // Hidden while the count is below zero; counts nest.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(BackendCursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    // Two hides need two shows. After the first the count is still -1 and the cursor stays hidden;
    // it appears again when the count reaches 0.
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(BackendCursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(BackendCursorVisible());
    // No cursor at all hides it too.
    HCURSOR wait = GetCursor();
    // The display count is 0 here, which alone would show the cursor, so visibility needs both a
    // count of at least zero and a cursor that is set.
    SetCursor(nullptr);
    EXPECT_FALSE(BackendCursorVisible());
    // Setting the saved cursor again is enough to show it, with no ShowCursor call.
    SetCursor(wait);
    EXPECT_TRUE(BackendCursorVisible());
}

}  // namespace
