// Moving and resizing the text boxes of a view with the annotation tool:
// where a press grabs a box, how a drag changes it, and what selection
// remains when the tool changes or the view goes.
#include <gtest/gtest.h>

#include "annotation.h"
#include "dlgdefs.h"
#include "platform/screen.h"
#include "ui/annotation_box_edit.h"
#include "view_window_fixture.h"

namespace {

TEST(AnnotationGrab, EachZoneOfTheSelectedBoxGrabsItsMode) {
    // 100 wide, 32 high; the middle handles start at x 148 and y 64.
    const RECT box = {100, 50, 200, 82};
    const struct {
        const char *zone;
        int x, y;
        int32_t mode;
    } cases[] = {
        {"top-left corner", 100, 50, BoxModeTopLeft},
        {"top-left corner, inner edge of the zones", 104, 54, BoxModeTopLeft},
        {"top-right corner", 200, 50, BoxModeTopRight},
        {"bottom-left corner", 101, 82, BoxModeBottomLeft},
        {"bottom-right corner", 196, 78, BoxModeBottomRight},
        {"left handle", 102, 66, BoxModeLeft},
        {"right handle", 197, 64, BoxModeRight},
        {"top handle", 150, 52, BoxModeTop},
        {"bottom handle", 148, 80, BoxModeBottom},
        {"left edge off its handle", 102, 56, BoxModeMove},
        {"right edge off its handle", 198, 75, BoxModeMove},
        {"top edge off its handle", 120, 52, BoxModeMove},
        {"bottom edge off its handle", 160, 80, BoxModeMove},
        {"inside", 150, 66, BoxModeMove},
        {"just inside the zones", 105, 55, BoxModeMove},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(AnnotationGrabMode(box, c.x, c.y), c.mode);
    }
}

TEST(AnnotationDrag, EdgesFollowThePointerWithinTheLimits) {
    const RECT box = {100, 50, 200, 82};
    const struct {
        const char *what;
        int32_t mode;
        int x0, y0, x, y;
        RECT want;
    } cases[] = {
        {"move", BoxModeMove, 150, 60, 170, 40, {120, 30, 220, 62}},
        {"a move past the left edge stops at 0, the width kept",
         BoxModeMove,
         150,
         60,
         0,
         70,
         {0, 60, 100, 92}},
        {"a move past the top stops at 0", BoxModeMove, 150, 60, 160, -100, {110, 0, 210, 32}},
        {"top-left handle far right stops 10 short of the right edge",
         BoxModeTopLeft,
         100,
         50,
         400,
         50,
         {190, 50, 200, 82}},
        {"top-left handle far down", BoxModeTopLeft, 100, 50, 100, 300, {100, 72, 200, 82}},
        {"left edge past the image's edge stops at 0",
         BoxModeLeft,
         100,
         60,
         -20,
         60,
         {0, 50, 200, 82}},
        {"right edge far left stops 10 past the left edge",
         BoxModeRight,
         200,
         60,
         0,
         60,
         {100, 50, 110, 82}},
        {"bottom-right handle", BoxModeBottomRight, 200, 82, 230, 120, {100, 50, 230, 120}},
        {"bottom edge above the top", BoxModeBottom, 150, 82, 150, 0, {100, 50, 200, 60}},
        {"top edge above the image stops at 0", BoxModeTop, 150, 50, 150, -5, {100, 0, 200, 82}},
        {"top-right handle", BoxModeTopRight, 200, 50, 250, 45, {100, 45, 250, 82}},
        {"bottom-left handle", BoxModeBottomLeft, 100, 82, 60, 90, {60, 50, 200, 90}},
        {"selected only: nothing moves", BoxModeSelected, 150, 60, 10, 10, {100, 50, 200, 82}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RECT r = box;
        AnnotationDragStep(&r, c.mode, c.x0, c.y0, c.x, c.y);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

// The tool in a view window, driven by the mouse as the user moves it.
struct BoxEditTest : ViewWindowFixture {
    HWND window = nullptr;
    View *view = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        Pump();
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDM_TOOL_ANNOTATION, 0), 0);
        ASSERT_EQ(view->MouseTool, IDM_TOOL_ANNOTATION);
    }
    void TearDown() override {
        SelectedAnnotation = nullptr;
        SelectedView = nullptr;
        ClipCursor(nullptr);
        ViewWindowFixture::TearDown();
    }
    // Image-area pixels as client pixels of the view window.
    static LPARAM At(int x, int y) { return MAKELPARAM(x + VIEW_TOOL_STRIP_WIDTH, y); }
    void Down(HWND w, int x, int y) { SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
    void Move(HWND w, int x, int y) { SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
    void Up(HWND w, int x, int y) { SendMessage(w, WM_LBUTTONUP, 0, At(x, y)); }
    void Click(HWND w, int x, int y) {
        Down(w, x, y);
        Up(w, x, y);
    }
    // The screen pixel at image-area (x, y) of a window.
    static COLORREF Pixel(HWND w, int x, int y) {
        POINT p = {x + VIEW_TOOL_STRIP_WIDTH, y};
        ClientToScreen(w, &p);
        return ScreenReadPixel(p.x, p.y);
    }
};

TEST_F(BoxEditTest, AFirstClickSelectsAndAPressOnTheHandleResizes) {
    Annotation &title = view->Title;
    title.Color = 0x00FF00;         // a colour the small volume's image lacks
    const RECT start = title.Rect;  // 0, 0, 256, 32
    Click(window, 50, 10);
    EXPECT_EQ(SelectedAnnotation, &title);
    EXPECT_EQ(SelectedView, view);
    EXPECT_EQ(title.BoxMode, BoxModeSelected);
    EXPECT_EQ(DragTool, 0) << "a first click starts no drag";
    Pump();
    // The outline and the bottom-right handle, in the text's colour.
    EXPECT_EQ(Pixel(window, start.right - 1, 16), (COLORREF)0x00FF00);
    EXPECT_EQ(Pixel(window, start.right - 2, start.bottom - 2), (COLORREF)0x00FF00);
    EXPECT_EQ(Pixel(window, start.left, start.bottom - 1), (COLORREF)0x00FF00);

    // The bottom-right handle dragged right and down, the pointer held in
    // the image meanwhile and free again after.
    Down(window, start.right - 2, start.bottom - 2);
    EXPECT_EQ(title.BoxMode, BoxModeBottomRight);
    EXPECT_EQ(DragTool, IDM_TOOL_ANNOTATION);
    RECT confine;
    ASSERT_TRUE(GetClipCursor(&confine));
    POINT origin = {VIEW_TOOL_STRIP_WIDTH, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(confine.left, origin.x);
    EXPECT_EQ(confine.top, origin.y);
    EXPECT_EQ(confine.right - confine.left, view->Pixmap->DisplayWidth);
    EXPECT_EQ(confine.bottom - confine.top, view->Pixmap->DisplayHeight);
    // The edges go where the pointer is.
    Move(window, 200, 40);
    EXPECT_EQ(title.Rect.right, 200);
    EXPECT_EQ(title.Rect.bottom, 40);
    Up(window, 180, 60);
    EXPECT_EQ(title.Rect.left, 0);
    EXPECT_EQ(title.Rect.top, 0);
    EXPECT_EQ(title.Rect.right, 180);
    EXPECT_EQ(title.Rect.bottom, 60);
    EXPECT_EQ(DragTool, 0);
    ASSERT_TRUE(GetClipCursor(&confine));
    EXPECT_GT(confine.right - confine.left, view->Pixmap->DisplayWidth) << "the pointer is free";
    // Selected again: the mode stays until the next press.
    EXPECT_EQ(SelectedAnnotation, &title);

    // A click outside every box deselects.
    Click(window, 100, 150);
    EXPECT_EQ(SelectedAnnotation, nullptr);
    EXPECT_EQ(title.BoxMode, BoxModeNone);
}

TEST_F(BoxEditTest, AnotherToolDeselectsAndRepaintsTheView) {
    view->Title.Color = 0x00FF00;
    Click(window, 50, 10);
    ASSERT_EQ(SelectedAnnotation, &view->Title);
    Pump();
    ASSERT_EQ(Pixel(window, 255, 16), (COLORREF)0x00FF00);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDM_TOOL_ROTATE, 0), 0);
    EXPECT_EQ(SelectedAnnotation, nullptr);
    EXPECT_EQ(view->Title.BoxMode, BoxModeNone);
    Pump();
    EXPECT_NE(Pixel(window, 255, 16), (COLORREF)0x00FF00) << "the frame is still shown";
}

// The selection lies inside one View: when that View goes it goes with it,
// and a click in another view never reaches the freed one.
TEST_F(BoxEditTest, ClosingTheViewOfASelectedBoxEndsTheSelection) {
    SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_DUPLICATE_VIEW, 0), 0);
    Pump();
    View *second = CurrentView;
    ASSERT_NE(second, view);
    HWND secondWindow = second->Window;
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)window, 0);
    ASSERT_EQ(CurrentView, view);
    Click(window, 50, 10);
    ASSERT_EQ(SelectedView, view);
    SendMessage(MdiClient, WM_MDIDESTROY, (WPARAM)window, 0);
    Pump();
    EXPECT_EQ(SelectedAnnotation, nullptr);
    EXPECT_EQ(SelectedView, nullptr);

    ASSERT_TRUE(IsWindow(secondWindow));
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)secondWindow, 0);
    ASSERT_EQ(CurrentView, second);
    SendMessage(secondWindow, WM_COMMAND, MAKEWPARAM(IDM_TOOL_ANNOTATION, 0), 0);
    Click(secondWindow, 50, 10);
    EXPECT_EQ(SelectedAnnotation, &second->Title);
    Click(secondWindow, 50, 10 + 42);
    EXPECT_EQ(SelectedAnnotation, &second->Subtitle);
    EXPECT_EQ(second->Title.BoxMode, BoxModeNone);
}

// A selection in one view ends, and that view's frame goes, when a box
// of another view is picked.
TEST_F(BoxEditTest, PickingInAnotherViewDeselectsTheFirst) {
    view->Title.Color = 0x00FF00;
    SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_DUPLICATE_VIEW, 0), 0);
    Pump();
    View *second = CurrentView;
    HWND secondWindow = second->Window;
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)window, 0);
    Click(window, 50, 10);
    ASSERT_EQ(SelectedView, view);
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)secondWindow, 0);
    SendMessage(secondWindow, WM_COMMAND, MAKEWPARAM(IDM_TOOL_ANNOTATION, 0), 0);
    Click(secondWindow, 50, 10);
    EXPECT_EQ(SelectedView, second);
    EXPECT_EQ(view->Title.BoxMode, BoxModeNone);
    EXPECT_EQ(second->Title.BoxMode, BoxModeSelected);
}

}  // namespace
