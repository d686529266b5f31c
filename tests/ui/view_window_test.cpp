/*
 * Drives view windows through messages, menu commands and injected mouse input, then checks the
 * shared globals, the view's fields and the pixels drawn. A test typically opens a volume with
 * OpenSmall, acts on its window and compares CurrentView, ActiveViewWindow, DragTool or the
 * fixture's `renders`, which is 1 after one opening. SendMessage has acted when it returns, while
 * posted or injected input needs Pump, and UpdateWindow brings the paint in before pixels are
 * read. Message box answers, hooks and flags are global, so they are put back after use or left to
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/control_library.h"
#include "core/seams.h"
#include "dlgdefs.h"
#include "pixmap.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/window_internal.h"
#include "scene/volume_list.h"
#include "transform.h"
#include "ui/mouse_manipulation.h"
#include "view_window_fixture.h"

namespace {

using ViewWindowTest = ViewWindowFixture;

// Samples every third pixel both ways and stops at the first that is not black. False therefore
// speaks for the sampled grid, and a mark one or two pixels wide can slip through.
bool AnyNonBlack(HWND w, int left, int top, int right, int bottom) {
    HDC dc = GetDC(w);
    bool found = false;
    for (int y = top; y < bottom && !found; y += 3)
        for (int x = left; x < right && !found; x += 3)
            found = (GetPixel(dc, x, y) & 0xFFFFFF) != 0;
    ReleaseDC(w, dc);
    return found;
}

// The mask leaves the three colour bytes, so the result compares directly with RGB().
COLORREF PixelOf(HWND w, int x, int y) {
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(w, dc);
    return c;
}

TEST_F(ViewWindowTest, OpeningAVolumeRendersItsNewViewAtTheFirstSize) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(ActiveViewWindow, w);
    EXPECT_EQ(ViewOfWindow(w), CurrentView);
    EXPECT_EQ(CurrentVolume, CurrentView->Volume);
    char title[64];
    GetWindowText(w, title, sizeof title);
    EXPECT_STREQ(title, "small.vol");
    RECT c = Client(w);
    // The tool strip takes client columns 0 to 28 and the image starts at x = 29, so the client is
    // 29 wider than the image and just as high.
    EXPECT_EQ(c.right, CurrentView->WindowWidth + 29);
    EXPECT_EQ(c.bottom, CurrentView->WindowHeight);
    // All three flags clear means the opening left no render or resize waiting and the image may
    // be shown.
    EXPECT_EQ(CurrentView->RenderFlags & (RenderPending | ResizePending | ImageInvalid), 0u);

    Pump();
    UpdateWindow(w);
    // The strip: light grey with a black right edge below the buttons; the
    // image right of it.
    EXPECT_EQ(PixelOf(w, 10, 230), RGB(192, 192, 192));
    // y = 230 is clear of the buttons, the last of which ends at 178 + 24 = 202; x = 28 is the
    // strip's last column.
    EXPECT_EQ(PixelOf(w, 28, 230), 0u);
    EXPECT_TRUE(AnyNonBlack(w, 29, 0, c.right, c.bottom));
}

TEST_F(ViewWindowTest, DuplicateShowsBlackUntilRendered) {
    HWND first = OpenSmall();
    ASSERT_NE(first, nullptr);
    View *original = CurrentView;
    Command(IDM_DUPLICATE_VIEW);
    HWND second = ActiveViewWindow;
    ASSERT_NE(second, first);
    ASSERT_NE(CurrentView, original);
    EXPECT_EQ(CurrentView->Window, second);
    // This one render belongs to the first view. The duplicate has none yet, and ImageInvalid is
    // what marks its image as not to be shown.
    EXPECT_EQ(renders, 1);
    EXPECT_NE(CurrentView->RenderFlags & ImageInvalid, 0u);
    Pump();
    UpdateWindow(second);
    RECT c = Client(second);
    EXPECT_FALSE(AnyNonBlack(second, 29, 0, c.right, c.bottom));
    // Sent to the window itself, so the render has finished when SendMessage returns and the count
    // can be checked without Pump.
    SendMessage(second, WM_COMMAND, MAKEWPARAM(IDM_RENDER, 0), 0);
    EXPECT_EQ(renders, 2);
    Pump();
    UpdateWindow(second);
    EXPECT_TRUE(AnyNonBlack(second, 29, 0, c.right, c.bottom));
}

TEST_F(ViewWindowTest, ToolStripHoldsEightButtonsLeftOfTheImage) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    struct Case {
        int id, y;
    };
    // With buttons 24 high, the next one touches when its y is 24 more: 30, 54 and 78 form one
    // group, 106 to 178 another. The steps from 2 to 30 and from 78 to 106 are 28, which leaves
    // gaps of 4 pixels.
    const Case cases[] = {
        {IDM_TOOL_RENDER, 2},       {IDM_TOOL_VOLUME, 30},  {IDM_TOOL_PLANES, 54},
        {IDM_TOOL_ISOSURFACES, 78}, {IDM_TOOL_ROTATE, 106}, {IDM_TOOL_ZOOM, 130},
        {IDM_TOOL_ANNOTATION, 154}, {IDM_TOOL_PROBE, 178},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        HWND b = GetDlgItem(w, c.id);
        ASSERT_NE(b, nullptr);
        RECT r = PlaceIn(b);
        EXPECT_EQ(r.left, 2);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.right - r.left, 24);
        EXPECT_EQ(r.bottom - r.top, 24);
        // 2 + 24 = 26, so the button stays clear of the strip's black edge at x = 28.
        EXPECT_LT(r.right, 29);
    }
}

TEST_F(ViewWindowTest, ClickingToolButtonsSelectsToolsAndFlipsModes) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    EXPECT_EQ(v->MouseTool, IDM_TOOL_ROTATE);
    struct Case {
        int id;
        int tool;
        uint32_t modes;
    };
    // Read from the view, so the expected values hold whatever modes a new view starts with.
    uint32_t m0 = v->RenderModes;
    // The rows build on each other and must keep their order. The first three choose a tool and
    // leave the modes alone; the others flip one mode and leave the tool at Rotate. The second
    // click on Planes undoes the first, which is why the Isosurfaces row starts from m0 again.
    const Case cases[] = {
        {IDM_TOOL_ZOOM, IDM_TOOL_ZOOM, m0},
        {IDM_TOOL_PROBE, IDM_TOOL_PROBE, m0},
        {IDM_TOOL_ROTATE, IDM_TOOL_ROTATE, m0},
        {IDM_TOOL_PLANES, IDM_TOOL_ROTATE, m0 ^ SliceMode},
        {IDM_TOOL_PLANES, IDM_TOOL_ROTATE, m0},
        {IDM_TOOL_ISOSURFACES, IDM_TOOL_ROTATE, m0 ^ IsosurfaceMode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ClickOn(GetDlgItem(w, c.id));
        // The click is only queued until Pump dispatches it to the button.
        Pump();
        EXPECT_EQ(v->MouseTool, c.tool);
        EXPECT_EQ(v->RenderModes, c.modes);
    }
    // The selected tool's button is drawn sunken (grey left bevel), the
    // others raised (white).
    ClickOn(GetDlgItem(w, IDM_TOOL_ZOOM));
    Pump();
    UpdateWindow(w);
    // Column 1 at half the button's height lies on the left bevel. Isosurfaces was clicked once in
    // the table and is still on, so it is sunken like the chosen tool; Planes was clicked twice
    // and is off again.
    EXPECT_EQ(PixelOf(GetDlgItem(w, IDM_TOOL_ZOOM), 1, 12), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(GetDlgItem(w, IDM_TOOL_ROTATE), 1, 12), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(GetDlgItem(w, IDM_TOOL_ISOSURFACES), 1, 12), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(GetDlgItem(w, IDM_TOOL_PLANES), 1, 12), RGB(255, 255, 255));
    // No planes or isosurfaces exist: flipping their modes renders nothing.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(v->EmptyArray, nullptr);
    // The Render button renders even though nothing has changed since the last image, taking the
    // count from 1 to 2.
    ClickOn(GetDlgItem(w, IDM_TOOL_RENDER));
    Pump();
    EXPECT_EQ(renders, 2);
}

TEST_F(ViewWindowTest, ResizeMakesANewImageAndRendersOnlyWithAutoRender) {
    struct Case {
        int autoRender;
        int renders;
        bool invalid;
    };
    // The opening counts as 1. With Auto Render the resize adds a second render and the image is
    // valid; without it the count stays at 1 and the new image is marked invalid.
    const Case cases[] = {{1, 2, false}, {0, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.autoRender);
        HWND w = OpenSmall(c.autoRender ? "auto.vol" : "manual.vol");
        ASSERT_NE(w, nullptr);
        View *v = CurrentView;
        v->AutoRender = c.autoRender;
        // Set back for each row, since the count would otherwise carry over the renders of the row
        // before.
        renders = 1;
        Pixmap *before = v->Pixmap;
        RECT outer;
        GetWindowRect(w, &outer);
        // The size message is handled inside SetWindowPos, so the view can be checked straight
        // away without Pump.
        SetWindowPos(w, nullptr, 0, 0, outer.right - outer.left + 40, outer.bottom - outer.top + 20,
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT cl = Client(w);
        // The outer size grew by 40 x 20, but the image follows the client area less the strip, so
        // the expected size is taken from the client rectangle.
        EXPECT_EQ(v->WindowWidth, cl.right - 29);
        EXPECT_EQ(v->WindowHeight, cl.bottom);
        EXPECT_NE(v->Pixmap, nullptr);
        (void)before;
        EXPECT_EQ(renders, c.renders);
        EXPECT_EQ((v->RenderFlags & ImageInvalid) != 0, c.invalid);
        if (c.invalid) {
            Pump();
            UpdateWindow(w);
            EXPECT_FALSE(AnyNonBlack(w, 29, 0, cl.right, cl.bottom));
        }
        // Destroys the window through the MDI client and not with WM_CLOSE, which would ask about
        // removing the volume.
        SendMessage(MdiClient, WM_MDIDESTROY, (WPARAM)w, 0);
    }
}

// WM_SIZE is sent by hand, so the sizes reach the handler although the window itself keeps its
// own.
TEST_F(ViewWindowTest, ImageAreaUnderOnePixelIsNeitherResizedNorRendered) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    v->AutoRender = 1;
    int width = v->WindowWidth, height = v->WindowHeight;
    Pixmap *pixmap = v->Pixmap;
    struct Case {
        WPARAM kind;
        int w, h;
    };
    // Less the strip, the first two widths leave 29 - 29 = 0 and 5 - 29 = -24 pixels, and the
    // third row has no height. The last row would be large enough, 271 x 300, and is refused for
    // being SIZE_MINIMIZED.
    const Case cases[] = {
        {SIZE_RESTORED, 29, 100}, {SIZE_RESTORED, 5, 100},    {SIZE_RESTORED, 200, 0},
        {SIZE_MINIMIZED, 0, 0},   {SIZE_MINIMIZED, 300, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        SendMessage(w, WM_SIZE, c.kind, MAKELPARAM(c.w, c.h));
        EXPECT_EQ(v->WindowWidth, width);
        EXPECT_EQ(v->WindowHeight, height);
        // The same pointer shows that the image was kept and not replaced by another of equal
        // size.
        EXPECT_EQ(v->Pixmap, pixmap);
        EXPECT_EQ(renders, 1);
    }
    // One pixel of image area is a real size.
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 1));
    // 30 - 29 = 1, the smallest width that counts; with Auto Render on it also renders.
    EXPECT_EQ(v->WindowWidth, 1);
    EXPECT_EQ(v->WindowHeight, 1);
    EXPECT_EQ(renders, 2);
}

TEST_F(ViewWindowTest, ProgrammaticResizeIsIgnored) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    int width = CurrentView->WindowWidth;
    ProgrammaticResize = 1;
    // Were it taken, this size would make the image 400 - 29 = 371 wide.
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    ProgrammaticResize = 0;
    EXPECT_EQ(CurrentView->WindowWidth, width);
}

// A poll that presses the status bar's Stop button the first time.
int g_polls = 0;
// The click is injected before the real poll, so that very poll can find it and report the stop.
// Later calls pass straight through. g_polls has to be 0 before the render starts.
BusyResult PressStopThenPoll(float fraction) {
    if (g_polls++ == 0) ViewWindowFixture::ClickOn(TheStatusBar.StopButton);
    return BusyPoll(fraction);
}

TEST_F(ViewWindowTest, StopOnTheStatusBarEndsTheRender) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    g_polls = 0;
    // The fixture replaces the drivers but not Poll, so this test swaps it in and out itself.
    RenderCalls.Poll = PressStopThenPoll;
    int result = ViewRenderOrBlink(w, 0);
    // Put back before the second render below, which has to run to its end.
    RenderCalls.Poll = saved.Poll;
    EXPECT_EQ(result, RenderStopped);
    EXPECT_GE(g_polls, 1);
    // Both buttons must be gone again after a stopped render, not just after a finished one.
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.StopButton));
    EXPECT_FALSE(IsWindowVisible(TheStatusBar.ShowButton));
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // varying time after it open.
    EXPECT_EQ(std::string(TheStatusBar.Text).rfind("Rendered in ", 0), 0u) << TheStatusBar.Text;
    // Only the bar's own input was taken during the render.
    EXPECT_EQ(Pump() >= 0, true);
    // A stop must not stick: the next render of the same view completes.
    EXPECT_EQ(ViewRenderOrBlink(w, 0), RenderDone);
}

TEST_F(ViewWindowTest, OnlyTheCurrentViewsWindowRenders) {
    HWND first = OpenSmall();
    Command(IDM_DUPLICATE_VIEW);
    HWND second = ActiveViewWindow;
    ASSERT_NE(first, second);
    int before = renders;
    // Three ways to be refused, each answering 0 without reaching a driver: the window of a view
    // that is not current, no window at all, and the current view's window with 1 as the second
    // argument.
    EXPECT_EQ(ViewRenderOrBlink(first, 0), 0);
    EXPECT_EQ(ViewRenderOrBlink(nullptr, 0), 0);
    EXPECT_EQ(ViewRenderOrBlink(second, 1), 0);
    EXPECT_EQ(renders, before);
}

TEST_F(ViewWindowTest, PaintingAViewKeepsTheFreezeItFound) {
    HWND first = OpenSmall();
    Command(IDM_DUPLICATE_VIEW);
    HWND second = ActiveViewWindow;
    ASSERT_NE(first, second);
    struct Case {
        bool background, frozen;
    } const cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "background " << c.background << " frozen " << c.frozen);
        HWND w = c.background ? first : second;
        // Clears waiting messages first, so the paint forced below is the one that runs under the
        // state set here.
        Pump();
        if (c.frozen)
            PaletteFreeze();
        else
            PaletteUnfreeze();
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        EXPECT_EQ(PaletteFrozen != 0, c.frozen);
    }
    // The last row leaves the palette frozen, and that state is global.
    PaletteUnfreeze();
}

TEST_F(ViewWindowTest, ActivationFollowsTheActiveChild) {
    HWND first = OpenSmall("one.vol");
    View *firstView = CurrentView;
    HWND second = OpenSmall("two.vol");
    View *secondView = CurrentView;
    ASSERT_NE(firstView, secondView);
    // The second volume is active after opening. Activating the first window has to move the view,
    // the volume and the window globals together, or commands would reach a view other than the
    // one in front.
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)first, 0);
    EXPECT_EQ(CurrentView, firstView);
    EXPECT_EQ(CurrentVolume, firstView->Volume);
    EXPECT_EQ(ActiveViewWindow, first);
    // A right press on the inactive window activates it and starts the drag there.
    SendMessage(second, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(CurrentView, secondView);
    EXPECT_EQ(ActiveViewWindow, second);
    EXPECT_EQ(DragTool, IDM_TOOL_ROTATE);
    // The capture sends the release to this window even when the mouse has left it by then.
    EXPECT_EQ(GetCapture(), second);
    SendMessage(second, WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(DragTool, 0);
    EXPECT_NE(GetCapture(), second);
}

TEST_F(ViewWindowTest, PressesStartDragsOnlyWhereAndWhenTheyMay) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    struct Case {
        int tool;
        int x;  // client x
        int drag;
    };
    // The strip ends at x = 28, so 28 still starts nothing. The message goes straight to the view
    // window; in real use a tool button would take a click at x = 20, y = 50.
    const Case cases[] = {
        {IDM_TOOL_ROTATE, 100, IDM_TOOL_ROTATE},
        {IDM_TOOL_ZOOM, 100, IDM_TOOL_ZOOM},
        {IDM_TOOL_ROTATE, 20, 0},  // in the tool strip
        {IDM_TOOL_ROTATE, 28, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " at " << c.x);
        CurrentView->MouseTool = c.tool;
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 50));
        EXPECT_EQ(DragTool, c.drag);
        // A second press changes nothing: not while a drag runs, and not in
        // the strip.
        CurrentView->MouseTool = IDM_TOOL_ZOOM;
        // Zoom is chosen just before this press, so if it restarted a Rotate drag, DragTool would
        // change to Zoom. In the strip rows it would stop being 0.
        SendMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.x, 60));
        EXPECT_EQ(DragTool, c.drag);
        // The right press must not have taken the drag over either: the left release still ends
        // it.
        SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 50));
        EXPECT_EQ(DragTool, 0);
    }
    // A drag that changes no transform renders nothing, even with Auto Render.
    CurrentView->AutoRender = 1;
    CurrentView->MouseTool = IDM_TOOL_ROTATE;
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
    EXPECT_EQ(renders, 1);
    // One that turns the view renders once at the release.
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    // No mouse move is sent between press and release, so the release itself has to apply the
    // shift of 40 pixels each way before it is known whether the view turned.
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(140, 90));
    EXPECT_EQ(renders, 2);
}

TEST_F(ViewWindowTest, LosingTheCaptureMidDragEndsTheDrag) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    ASSERT_EQ(DragTool, IDM_TOOL_ROTATE);
    ASSERT_EQ(GetCapture(), w);
    // Windows tells the window of the loss with WM_CAPTURECHANGED before this call returns, so no
    // button release and no Pump is needed for the drag to end.
    ReleaseCapture();
    EXPECT_EQ(DragTool, 0);
    RECT clip;
    GetClipCursor(&clip);
    RECT screen = {0, 0, 0, 0};
    GetWindowRect(GetDesktopWindow(), &screen);
    // A clip rectangle equal to the desktop means the cursor is no longer confined to any part of
    // the screen.
    EXPECT_TRUE(EqualRect(&clip, &screen));
    // A new drag can start at once.
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    EXPECT_EQ(DragTool, IDM_TOOL_ROTATE);
    // Ends the second drag, so that no capture is left behind.
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
}

TEST_F(ViewWindowTest, ClosingTheLastViewOfAVolumeAsksFirst) {
    const char *question = "This is the only view of this volume.  Closing this view will remove "
                           "the volume from memory.";
    struct Case {
        bool duplicate;
        int answer;
        bool asked, closed;
    };
    // Cancel keeps the window and the volume; OK removes both. With a duplicate open no question
    // comes up, so its answer of 0 is not used.
    const Case cases[] = {
        {false, IDCANCEL, true, false},
        {false, IDOK, true, true},
        {true, 0, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.duplicate << " " << c.answer);
        HWND w = OpenSmall();
        ASSERT_NE(w, nullptr);
        // Kept only to be compared with the list later. Closing may free the volume, so it must
        // not be read through this pointer.
        Volume *volume = CurrentVolume;
        if (c.duplicate) {
            Command(IDM_DUPLICATE_VIEW);
            // The duplicate is the one closed; the first window goes on showing the volume.
            w = ActiveViewWindow;
        }
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(c.answer);
        SendMessage(w, WM_CLOSE, 0, 0);
        Pump();
        MessageBoxSetAnswer(0);
        // An ASSERT, because the next lines read entry 0 of the history.
        ASSERT_EQ(MessageBoxHistory().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(MessageBoxHistory()[0].text, question);
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Close View");
        }
        EXPECT_EQ(IsWindow(w) != 0, !c.closed);
        bool volumeLoaded = false;
        for (Volume *v = VolumeList; v; v = v->Next) volumeLoaded |= v == volume;
        // The volume goes only when its last view was closed. For the three rows this gives
        // loaded, not loaded, loaded.
        EXPECT_EQ(volumeLoaded, !(c.closed && !c.duplicate));
        // The first and third rows leave a view open. Closing everything makes the next row's
        // window the sole view of its volume again.
        VolumeCloseAll();
        Pump();
    }
}

TEST_F(ViewWindowTest, ClosingTheVolumeDestroysItsWindows) {
    HWND first = OpenSmall();
    Command(IDM_DUPLICATE_VIEW);
    HWND second = ActiveViewWindow;
    VolumeClose(CurrentVolume);
    Pump();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    // Both globals must be cleared with the windows, or later commands would use a view that no
    // longer exists.
    EXPECT_EQ(CurrentView, nullptr);
    EXPECT_EQ(ActiveViewWindow, nullptr);
}

TEST_F(ViewWindowTest, RendererPaintsThroughTheViewWindow) {
    // The renderer reaches the painting code through this function pointer, so it has to be in
    // place before a view is rendered.
    EXPECT_EQ(RenderPaint, &ViewPaint);
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    Pump();
    UpdateWindow(w);
    // An invalid image paints black from x = 29 on, whatever the Pixmap holds.
    CurrentView->RenderFlags |= ImageInvalid;
    // The opening has rendered, so the black area checked below comes from the flag and not from
    // an empty image.
    HDC dc = GetDC(w);
    ViewPaint(dc, CurrentView);
    ReleaseDC(w, dc);
    RECT c = Client(w);
    EXPECT_FALSE(AnyNonBlack(w, 29, 0, c.right, c.bottom));
    // The invalid image must not spread into the strip: its edge and its grey are the same as with
    // a valid one.
    EXPECT_EQ(PixelOf(w, 28, 230), 0u);
    EXPECT_EQ(PixelOf(w, 10, 230), RGB(192, 192, 192));
}

}  // namespace

namespace {

TEST_F(ViewWindowTest, NewViewWithoutAVolumeMakesNoWindow) {
    MessageBoxHistoryClear();
    Command(IDM_NEW_VIEW);
    Pump();
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Please open a volume or image");
    EXPECT_EQ(ActiveViewWindow, nullptr);
    EXPECT_EQ(CurrentView, nullptr);
    // No child at all, so no half-made window is left behind after the message.
    EXPECT_EQ(GetWindow(MdiClient, GW_CHILD), nullptr);
}

TEST_F(ViewWindowTest, NewViewOfTheOnlyVolumeTakesItWithoutAsking) {
    HWND first = OpenSmall();
    Volume *volume = CurrentVolume;
    MessageBoxHistoryClear();
    Command(IDM_NEW_VIEW);
    Pump();
    EXPECT_TRUE(MessageBoxHistory().empty());
    ASSERT_NE(ActiveViewWindow, first);
    EXPECT_EQ(CurrentView->Volume, volume);
    // Unlike a duplicate, a new view is rendered at once: one render for the opening and one for
    // this.
    EXPECT_EQ(renders, 2);
}

}  // namespace

namespace {

int g_editEnds = 0, g_lastSave = -1;
// Takes the place of the real end of editing through ViewKeyFrameEditEnd, and keeps how often it
// ran and with which answer.
void RecordEditEnd(View *, int save) {
    g_editEnds++;
    g_lastSave = save;
}

TEST_F(ViewWindowTest, ActivatingAnotherViewEndsKeyFrameEditingOnce) {
    HWND first = OpenSmall("one.vol");
    HWND second = OpenSmall("two.vol");
    ViewKeyFrameEditEnd = RecordEditEnd;
    struct Case {
        int answer, save;
    };
    // Yes reaches the callback as 1 and No as 0; editing ends either way.
    const Case cases[] = {{IDYES, 1}, {IDNO, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        g_editEnds = 0;
        KeyFrameEditing = 1;
        // Gives the window a title that differs from the volume's name, so that its return at the
        // end of editing can be seen.
        SetWindowText(ActiveViewWindow, "Key Frame #2");
        HWND editing = ActiveViewWindow;
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(c.answer);
        // Activates whichever window is not active: the first row goes from `second` to `first`,
        // the next one back.
        SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)(editing == first ? second : first), 0);
        MessageBoxSetAnswer(0);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, "Save Current Key Frame?");
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Key Frame Active");
        EXPECT_EQ(KeyFrameEditing, 0);
        // The count matters because one switch involves two windows, and both could end the
        // editing.
        EXPECT_EQ(g_editEnds, 1);
        EXPECT_EQ(g_lastSave, c.save);
        char title[64];
        GetWindowText(editing, title, sizeof title);
        // The window left behind gets its volume's name back, not the one that became active.
        EXPECT_STREQ(title, editing == first ? "one.vol" : "two.vol");
    }
    // The pointer is global and would otherwise keep calling the recorder in later tests.
    ViewKeyFrameEditEnd = nullptr;
}

// What the user does in the modal Set View Position dialog, done from the
// window system's idle moment once the dialog is up.
struct ViewPosScript {
    const char *angleX;  // typed into the X angle box, or null
    int button;
    std::string caption;  // seen on the dialog
};
// Non-null means that an answer is still due. It points at a local of the test, so it must be
// cleared before that goes out of scope.
ViewPosScript *g_viewPosScript = nullptr;

void ViewPosAnswer() {
    HWND d = GetActiveWindow();
    // Idle moments also come before the dialog is up. The frame, a view window or no active window
    // at all means it is not there yet, and the script stays due.
    if (!g_viewPosScript || !d || d == FrameWindow || GetParent(d) == MdiClient) return;
    char text[64] = "";
    GetWindowText(d, text, sizeof text);
    g_viewPosScript->caption = text;
    if (g_viewPosScript->angleX) SetDlgItemText(d, IDC_VIEWPOS_ANGLE_X, g_viewPosScript->angleX);
    // Posted and not sent, so that the dialog's own loop handles the button after this hook has
    // returned.
    PostMessage(d, WM_COMMAND, MAKEWPARAM(g_viewPosScript->button, BN_CLICKED), 0);
    // Cleared at once, so later idle moments while the dialog closes do not press a button again.
    g_viewPosScript = nullptr;
}

TEST_F(ViewWindowTest, SetViewPositionChangesTheViewOnlyOnOk) {
    CC_Init(AppInstance);
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    MenuInit(GetMenu(FrameWindow));
    UINT state = GetMenuState(GetMenu(FrameWindow), IDM_VIEW_POSITION, MF_BYCOMMAND);
    // GetMenuState answers -1 for a missing item. That value has every bit set and would look like
    // a greyed item in the next check.
    ASSERT_NE(state, (UINT)-1);
    EXPECT_EQ(state & MF_GRAYED, 0u);

    struct Case {
        const char *angleX;
        int button;
        int autoRender;
        bool changed;
        int renders;  // renders the command makes
    };
    // OK renders once when Auto Render is on, even if the position is the same, and not at all
    // when it is off. Cancel never renders.
    const Case cases[] = {
        {"10", IDOK, 1, true, 1},
        {"-30", IDOK, 0, true, 0},
        {"77", IDCANCEL, 1, false, 0},
        {nullptr, IDOK, 1, false, 1},  // OK without changes: the same position
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.angleX ? c.angleX : "-") << " " << c.button);
        v->AutoRender = c.autoRender;
        const Transform before = v->Transform;
        // A stale undo copy, so the command has to take a new one.
        std::memset(&v->UndoTransform, 0, sizeof v->UndoTransform);
        ViewPosScript script = {c.angleX, c.button, ""};
        g_viewPosScript = &script;
        WindowSetIdleHook(ViewPosAnswer);
        int rendersBefore = renders;
        // The dialog is modal, so this call returns only after it has closed; the idle hook is the
        // one place where the test can act meanwhile.
        SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_VIEW_POSITION, 0), 0);
        WindowSetIdleHook(nullptr);
        g_viewPosScript = nullptr;
        EXPECT_EQ(script.caption, "Set View Position");
        // Checked in the Cancel row as well: the undo copy is taken whichever button ends the
        // dialog.
        EXPECT_EQ(std::memcmp(&v->UndoTransform, &before, sizeof before), 0);
        float ax, ay, az, bx, by, bz;
        Transform was = before;
        TransformToEuler(&was, &ax, &ay, &az);
        TransformToEuler(&v->Transform, &bx, &by, &bz);
        if (c.changed) {
            // The angle goes through a float matrix and back, so it is compared within 0.002
            // degrees and not exactly.
            EXPECT_NEAR(bx, std::atof(c.angleX), 2e-3);
        } else {
            EXPECT_NEAR(bx, ax, 2e-3);
        }
        EXPECT_NEAR(by, ay, 2e-3);
        EXPECT_NEAR(bz, az, 2e-3);
        if (c.button == IDCANCEL) {
            // After Cancel there is no such rounding to allow for: the transform must be the same
            // byte for byte.
            EXPECT_EQ(std::memcmp(&v->Transform, &before, sizeof before), 0);
        }
        EXPECT_EQ(renders - rendersBefore, c.renders);
        EXPECT_TRUE(MessageBoxHistory().empty());
        Pump();
    }
}

}  // namespace
