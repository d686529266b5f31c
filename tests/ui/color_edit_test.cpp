// The colour table editor on a running frame: its edits over the range, the
// zoom stack, undo, Cancel, the built-in tables, loading through the file
// dialog, and the ends of its drags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dlgdefs.h"
#include "platform/commdlg_ids.h"
#include "platform/controls.h"
#include "platform/window_internal.h"
#include "scene/color_tables.h"
#include "support/input_script.h"
#include "ui/color_edit.h"
#include "ui/color_edit_internal.h"
#include "ui/color_edit_tables.h"
#include "view_window_fixture.h"

namespace {

// The four tables of a view, alpha first.
struct Tables {
    std::vector<float> t[4];
    // Bitwise, so Undo and Cancel must give back the very same floats, not close ones. Both sides
    // need 256 entries in each table, as Snap fills them.
    bool operator==(const Tables &o) const {
        for (int c = 0; c < 4; ++c)
            if (std::memcmp(t[c].data(), o.t[c].data(), 256 * sizeof(float)) != 0) return false;
        return true;
    }
};

// Opens the editor as a modeless dialog on a small view and drives it with messages. Edits go
// straight into the view's tables, so a test can read them after each message without pressing OK.
// The editor's own state is the global ColorEdit, which the tests read and partly set.
struct ColorEditTest : ViewWindowFixture {
    View *view = nullptr;
    HWND dialog = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        ColorEditLoadBitmaps(AppInstance);
        ASSERT_NE(OpenSmall(), nullptr);
        view = CurrentView;
        // Filled before the dialog is created, because Cancel restores what the tables held when
        // it opened.
        for (int k = 0; k < 256; ++k) {
            view->AlphaTable[k] = (float)k / 255.0f;
            view->RedTable[k] = 1.0f - (float)k / 255.0f;
            view->GreenTable[k] = (float)(k % 16) / 15.0f;
            view->BlueTable[k] = 0.5f;
        }
        Steps() = DialogScript{};
        WindowSetIdleHook(DialogScriptIdle);
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_COLOR_EDIT), FrameWindow,
                                   ColorEditDlgProc, (LPARAM)view);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        Pump();
        // Messages from opening the view and the dialog are dropped, so a later check for none
        // speaks of the test's own actions.
        MessageBoxHistoryClear();
    }
    // The hook goes first, so no script step runs during the teardown. A test may already have
    // ended or destroyed the dialog, hence the IsWindow check; the bitmaps are freed only after
    // the dialog.
    void TearDown() override {
        WindowSetIdleHook(nullptr);
        if (IsWindow(dialog)) DestroyWindow(dialog);
        ColorEditFreeBitmaps();
        ViewWindowFixture::TearDown();
    }

    // Copies through the view's pointers, so it also works once the dialog is closed.
    Tables Snap() const {
        Tables s;
        float *live[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
        for (int c = 0; c < 4; ++c) s.t[c].assign(live[c], live[c] + 256);
        return s;
    }
    // Sends just the notification and returns when it has been handled. The control itself is not
    // clicked, so a check box keeps its tick unless the test changes it.
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Takes client pixels of the dialog and bypasses hit testing and capture, so a release arrives
    // even when another window holds the capture.
    void Mouse(UINT msg, WPARAM keys, POINT p) {
        SendMessage(dialog, msg, keys, MAKELPARAM(p.x, p.y));
    }
    // Level 0 is the bottom of the graph and 1 its top. A pixel stands for a small span of levels,
    // which is why checks on drawn values allow 0.02.
    static POINT At(float value, float level) { return GraphPixelOf({value, level}); }
    // Both ends belong to the range. It is written directly into the editor's state, without a
    // drag.
    void SetRange(int lo, int hi) {
        ColorEdit.RangeLo = lo;
        ColorEdit.RangeHi = hi;
    }
    // A cache the next edit must discard.
    void GiveCache() {
        std::free(view->EmptyArray);
        view->EmptyArray = (int32_t *)std::calloc(256, sizeof(int32_t));
    }
    // True when the pointer is free: with no confinement in force the clip rectangle is the whole
    // screen.
    static bool ScreenConfinement() {
        RECT clip;
        GetClipCursor(&clip);
        return clip.left == 0 && clip.top == 0 && clip.right == GetSystemMetrics(SM_CXSCREEN) &&
               clip.bottom == GetSystemMetrics(SM_CYSCREEN);
    }
};

// Every table other than the edited one, and the edited one outside lo..hi,
// are as they were.
void ExpectOnlyRangeChanged(const Tables &before, const Tables &after, int component, int lo,
                            int hi) {
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 256; ++k) {
            // Entries inside the range are left to the case's own check. The rest must be exactly
            // equal, and the ASSERT leaves this helper at the first difference instead of
            // reporting hundreds.
            if (c == component && k >= lo && k <= hi) continue;
            ASSERT_EQ(before.t[c][k], after.t[c][k]) << "table " << c << " entry " << k;
        }
}

// The cases share one dialog and one set of tables, so each starts from what the earlier ones
// left. Checks that need old values therefore take them from the snapshot before the edit, not
// from the fixture's formulas.
TEST_F(ColorEditTest, EditsChangeOnlyTheRangeOfTheEditedTable) {
    struct Case {
        const char *name;
        int lo, hi, component;  // component: 0 alpha .. 3 blue
        std::function<void(ColorEditTest *)> act;
        std::function<void(const Tables &, const Tables &)> check;
    } cases[] = {
        {"FlipX on 100..200", 100, 200, 0, [](ColorEditTest *t) { t->Press(IDC_CEDIT_FLIP_X); },
         [](const Tables &b, const Tables &a) {
             // Entry 100 + i takes the old entry 200 - i. The range has 101 entries, so the middle
             // one, 150, is its own mirror.
             for (int i = 0; i <= 100; ++i) EXPECT_EQ(a.t[0][100 + i], b.t[0][200 - i]) << i;
             EXPECT_EQ(a.t[0][150], b.t[0][150]);
         }},
        {"freehand across the graph on 50..60", 50, 60, 1,
         [](ColorEditTest *t) {
             t->Mouse(WM_LBUTTONDOWN, MK_LBUTTON, At(0.0f, 0.9f));
             // No sample falls inside 50..60: the pointer jumps from 48 to 64, so those entries
             // get the level only if the stroke is joined between samples.
             for (int v = 16; v <= 256; v += 16)
                 t->Mouse(WM_MOUSEMOVE, MK_LBUTTON, At((float)v, 0.9f));
             t->Mouse(WM_LBUTTONUP, 0, At(255.0f, 0.9f));
         },
         [](const Tables &, const Tables &a) {
             for (int k = 50; k <= 60; ++k) EXPECT_NEAR(a.t[1][k], 0.9f, 0.02f) << k;
         }},
        {"right line (20, 0) to (220, 1) on 100..120", 100, 120, 2,
         [](ColorEditTest *t) {
             t->Mouse(WM_RBUTTONDOWN, MK_RBUTTON, At(20.0f, 0.0f));
             t->Mouse(WM_MOUSEMOVE, MK_RBUTTON, At(120.0f, 0.5f));
             t->Mouse(WM_RBUTTONUP, 0, At(220.0f, 1.0f));
         },
         [](const Tables &, const Tables &a) {
             // The line rises by 1 over 200 values: entry 100 gets 80 / 200 = 0.4 and entry 120
             // gets 100 / 200 = 0.5. The range cuts the line but does not change its slope.
             EXPECT_NEAR(a.t[2][100], 0.4f, 0.02f);
             EXPECT_NEAR(a.t[2][120], 0.5f, 0.02f);
             for (int k = 100; k < 120; ++k) EXPECT_LT(a.t[2][k], a.t[2][k + 1]) << k;
         }},
        {"Ramp on lo = hi", 77, 77, 3, [](ColorEditTest *t) { t->Press(IDC_CEDIT_RAMP); },
         [](const Tables &, const Tables &a) { EXPECT_EQ(a.t[3][77], 1.0f); }},
        {"Ramp on 10..20", 10, 20, 0, [](ColorEditTest *t) { t->Press(IDC_CEDIT_RAMP); },
         [](const Tables &, const Tables &a) {
             // Entry k gets (k - 10) / 10. In the one-entry case above, lo = hi leaves no width to
             // divide by, and the entry takes the ramp's upper end, 1.
             EXPECT_EQ(a.t[0][10], 0.0f);
             EXPECT_FLOAT_EQ(a.t[0][15], 0.5f);
             EXPECT_EQ(a.t[0][20], 1.0f);
         }},
        {"Smooth at both ends", 0, 255, 2, [](ColorEditTest *t) { t->Press(IDC_CEDIT_SMOOTH); },
         [](const Tables &b, const Tables &a) {
             // The weights are 1, 8, 16, 8, 1, with the sum 34. At the ends the missing neighbours
             // are left out and the divisor shrinks with them: 16 + 8 + 1 = 25 for entry 0 and 33
             // for entry 1. The sums use the old values, so smoothed entries must not feed into
             // the next ones.
             const std::vector<float> &g = b.t[2];
             EXPECT_FLOAT_EQ(a.t[2][0], (16 * g[0] + 8 * g[1] + g[2]) / 25);
             EXPECT_FLOAT_EQ(a.t[2][1], (8 * g[0] + 16 * g[1] + 8 * g[2] + g[3]) / 33);
             EXPECT_FLOAT_EQ(a.t[2][254], (g[252] + 8 * g[253] + 16 * g[254] + 8 * g[255]) / 33);
             EXPECT_FLOAT_EQ(a.t[2][255], (g[253] + 8 * g[254] + 16 * g[255]) / 25);
             EXPECT_FLOAT_EQ(a.t[2][100],
                             (g[98] + 8 * g[99] + 16 * g[100] + 8 * g[101] + g[102]) / 34);
         }},
        {"FlipY and the contrast buttons on 30..40", 30, 40, 1,
         [](ColorEditTest *t) {
             // Contrast down and up cancel each other, so what remains is the flip, 1 - v, give or
             // take rounding.
             t->Press(IDC_CEDIT_FLIP_Y);
             t->Press(IDC_CEDIT_CONTRAST_DOWN);
             t->Press(IDC_CEDIT_CONTRAST_UP);
         },
         [](const Tables &b, const Tables &a) {
             for (int k = 30; k <= 40; ++k) EXPECT_NEAR(a.t[1][k], 1.0f - b.t[1][k], 1e-6f) << k;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The component is chosen first; the cache and the snapshot come last before the edit, so
        // that nothing but the edit can account for a dropped cache or a changed table.
        Press(IDC_CEDIT_EDIT_FIRST + c.component);
        SetRange(c.lo, c.hi);
        GiveCache();
        Tables before = Snap();
        c.act(this);
        Tables after = Snap();
        EXPECT_FALSE(before == after);
        EXPECT_EQ(view->EmptyArray, nullptr) << "the render cache outlived an edit";
        ExpectOnlyRangeChanged(before, after, c.component, c.lo, c.hi);
        c.check(before, after);
        EXPECT_EQ(ColorEdit.DragMode, DragNone);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ColorEditTest, ZoomInIsRefusedForAnEqualRangeAndBeyondFifteenLevels) {
    struct Case {
        const char *name;
        int lo, hi;
    } refused[] = {{"the current zoom", 0, 255}, {"one value", 40, 40}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Level 0 already shows 0..255, so zooming to it would stack a copy of the current zoom,
        // and 40..40 has no width to spread over the graph.
        SetRange(c.lo, c.hi);
        Press(IDC_CEDIT_ZOOM_IN);
        EXPECT_EQ(ColorEdit.ZoomDepth, 0);
    }
    for (int depth = 1; depth <= 15; ++depth) {
        // Each range is one value narrower at both ends than the last, down to 15..240, so none is
        // refused for being equal to the current zoom.
        SetRange(depth, 255 - depth);
        Press(IDC_CEDIT_ZOOM_IN);
        ASSERT_EQ(ColorEdit.ZoomDepth, depth);
        EXPECT_EQ(ColorEdit.Zoom[depth].Lo, depth);
    }
    // Differs from 15..240 and holds more than one value, so only the limit on depth can refuse
    // it.
    SetRange(100, 120);
    Press(IDC_CEDIT_ZOOM_IN);
    EXPECT_EQ(ColorEdit.ZoomDepth, 15) << "a sixteenth zoom";
    for (int depth = 14; depth >= 0; --depth) {
        Press(IDC_CEDIT_ZOOM_OUT);
        EXPECT_EQ(ColorEdit.ZoomDepth, depth);
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CEDIT_ZOOM_OUT)));
    // The message reaches the handler although the button is disabled, so the handler itself must
    // stop at depth 0.
    Press(IDC_CEDIT_ZOOM_OUT);
    EXPECT_EQ(ColorEdit.ZoomDepth, 0);
    EXPECT_EQ(ColorEdit.RangeLo, 100) << "the edit range is kept through zooming";
}

// Zoomed in, the graph shows the zoom's values across its width: a line
// drawn there reaches the zoom's own values.
TEST_F(ColorEditTest, ALineInAZoomedGraphWritesTheZoomsValues) {
    SetRange(64, 127);
    Press(IDC_CEDIT_ZOOM_IN);
    ASSERT_EQ(ColorEdit.ZoomDepth, 1);
    const RECT g = ColorEdit.GraphRect;
    // The graph's bottom left corner stands for value 64 at level 0, its top right for 127 at
    // level 1. No move is sent between: the release alone supplies the line's end.
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, POINT{g.left, g.bottom});
    Mouse(WM_RBUTTONUP, 0, POINT{g.right, g.top});
    EXPECT_NEAR(view->AlphaTable[64], 0.0f, 0.02f);
    EXPECT_NEAR(view->AlphaTable[127], 1.0f, 0.02f);
    // The neighbours just outside the zoom keep the fixture's k / 255 exactly.
    EXPECT_EQ(view->AlphaTable[63], 63.0f / 255.0f);
    EXPECT_EQ(view->AlphaTable[128], 128.0f / 255.0f);
}

TEST_F(ColorEditTest, UndoTwiceGivesTheStateOfUndoOnce) {
    Tables opening = Snap();
    SetRange(0, 255);
    Press(IDC_CEDIT_FLIP_X);
    Tables flipped = Snap();
    Press(IDC_CEDIT_RAMP);
    // Given after the ramp, which would have dropped it, so that Undo has a cache of its own to
    // discard.
    GiveCache();
    Press(IDC_CEDIT_UNDO);
    EXPECT_EQ(view->EmptyArray, nullptr);
    EXPECT_TRUE(Snap() == flipped);
    // Undo reaches back one edit: a second press neither brings the ramp back nor goes on to the
    // tables before the flip.
    Press(IDC_CEDIT_UNDO);
    EXPECT_TRUE(Snap() == flipped);
    EXPECT_FALSE(Snap() == opening);
}

TEST_F(ColorEditTest, TheEditedComponentCannotBeHidden) {
    Press(IDC_CEDIT_EDIT_FIRST + 2);
    EXPECT_EQ(ColorEdit.EditComponent, CompGreen);
    // Clears the tick by hand, as a real click would, before the notification. The handler has to
    // put the tick back as well as keep the component's bit in the mask.
    CheckDlgButton(dialog, IDC_CEDIT_SHOW_FIRST + 2, BST_UNCHECKED);
    Press(IDC_CEDIT_SHOW_FIRST + 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CEDIT_SHOW_FIRST + 2), (UINT)BST_CHECKED);
    EXPECT_TRUE(ColorEdit.ShowMask & CompGreen);
    // Green is the edited component now, so alpha may be hidden.
    CheckDlgButton(dialog, IDC_CEDIT_SHOW_FIRST, BST_UNCHECKED);
    Press(IDC_CEDIT_SHOW_FIRST);
    EXPECT_FALSE(ColorEdit.ShowMask & CompAlpha);
    // Editing a hidden component shows it again.
    Press(IDC_CEDIT_EDIT_FIRST);
    EXPECT_TRUE(ColorEdit.ShowMask & CompAlpha);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CEDIT_SHOW_FIRST), (UINT)BST_CHECKED);
}

// A built-in table changes the colours only, so the render cache, which
// depends on the opacity alone, stays.
TEST_F(ColorEditTest, ABuiltInTableKeepsTheOpacityAndTheRenderCache) {
    Tables before = Snap();
    GiveCache();
    int32_t *cache = view->EmptyArray;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDM_COLORTABLE_FIRST + 3, 0), 0);  // GrayScale
    Tables after = Snap();
    EXPECT_EQ(view->EmptyArray, cache);
    EXPECT_TRUE(after.t[0] == before.t[0]);
    // The fixture left red at 0 here, so a 1 shows that the built-in table was written.
    EXPECT_EQ(after.t[1][255], 1.0f);
    EXPECT_EQ(after.t[2][0], 0.0f);
}

TEST_F(ColorEditTest, CancelAfterEditsALoadAndABuiltInTableRestoresAllFourTables) {
    Tables opening = Snap();
    // A colour map file with other values in every table.
    std::string path = root + "/data/other.cmp";
    {
        FILE *f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("ColorMap\n", f);
        for (int k = 0; k < 256; ++k) std::fprintf(f, "0.25 0.125 0.0625 0.75\n");
        // Closing flushes the text to the disk before the editor reads it.
        std::fclose(f);
    }
    SetRange(20, 200);
    Press(IDC_CEDIT_FLIP_X);
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, At(0.0f, 1.0f));
    Mouse(WM_RBUTTONUP, 0, At(255.0f, 0.0f));
    // Queued before Load is pressed, because that call returns only when the modal file dialog has
    // closed. The step runs inside the call, so its reference to the path stays valid.
    Steps().steps.push_back([&] {
        HWND open = GetActiveWindow();
        SetDlgItemText(open, CDLG_FILE_NAME, path.c_str());
        PostMessage(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(IDC_CEDIT_LOAD);
    EXPECT_TRUE(Steps().steps.empty());
    EXPECT_FLOAT_EQ(view->AlphaTable[9], 0.5f) << "the file's squared opacity is rooted";
    EXPECT_FLOAT_EQ(view->BlueTable[9], 0.75f);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDM_COLORTABLE_FIRST + 12, 0), 0);
    EXPECT_FALSE(Snap() == opening);
    // The earlier edits may have used up the cache; with a new one in place, Cancel itself must
    // drop it, since it changes the opacity back.
    GiveCache();
    Press(IDCANCEL);
    EXPECT_TRUE(Snap() == opening);
    EXPECT_EQ(view->EmptyArray, nullptr);
    EXPECT_TRUE(Messages().empty());
}

// The platform keeps a confinement until it is released: a line drag that
// loses the capture, or whose dialog goes away, must free the pointer and
// write nothing.
TEST_F(ColorEditTest, ALineDragEndedWithoutItsReleaseLeavesNoConfinement) {
    struct Case {
        const char *name;
        std::function<void(ColorEditTest *)> end;
    } cases[] = {
        {"capture lost", [](ColorEditTest *) { ReleaseCapture(); }},
        {"capture taken by another window", [](ColorEditTest *) { SetCapture(FrameWindow); }},
        {"dialog destroyed", [](ColorEditTest *t) { DestroyWindow(t->dialog); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the editor when an earlier case has destroyed it, so the cases do not depend on
        // their order.
        if (!IsWindow(dialog)) {
            dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_COLOR_EDIT), FrameWindow,
                                       ColorEditDlgProc, (LPARAM)view);
            ASSERT_NE(dialog, nullptr);
        }
        Tables before = Snap();
        Mouse(WM_RBUTTONDOWN, MK_RBUTTON, At(30.0f, 0.2f));
        ASSERT_EQ(ColorEdit.DragMode, DragLine);
        // While the line is being drawn the pointer is held to a part of the screen.
        EXPECT_FALSE(ScreenConfinement());
        Mouse(WM_MOUSEMOVE, MK_RBUTTON, At(90.0f, 0.8f));
        c.end(this);
        EXPECT_TRUE(ScreenConfinement());
        EXPECT_EQ(ColorEdit.DragMode, DragNone);
        // A late release, sent straight to the dialog: the drag is over, so it must not draw the
        // line after all.
        if (IsWindow(dialog)) Mouse(WM_RBUTTONUP, 0, At(200.0f, 0.8f));
        EXPECT_TRUE(Snap() == before);
        // Takes the capture back from the frame, where the second case leaves it, before the next
        // drag begins.
        ReleaseCapture();
    }
}

TEST(ColorTableLine, IsCutAlongTheLineAndOutsideTheRangeWritesNothing) {
    struct Case {
        const char *name;
        GraphPoint a, b;
        int lo, hi;
        bool written;
        int first, last;
        float atFirst, atLast;
    } cases[] = {
        {"inside", {10, 0.0f}, {20, 1.0f}, 0, 255, true, 10, 20, 0.0f, 1.0f},
        {"drawn backwards", {20, 1.0f}, {10, 0.0f}, 0, 255, true, 10, 20, 0.0f, 1.0f},
        {"cut at both ends", {0, 0.0f}, {200, 1.0f}, 50, 150, true, 50, 150, 0.25f, 0.75f},
        {"left of the range", {0, 0.0f}, {40, 1.0f}, 50, 150, false, 0, 0, 0, 0},
        {"right of the range", {160, 0.0f}, {200, 1.0f}, 50, 150, false, 0, 0, 0, 0},
        {"one entry", {70, 0.3f}, {70, 0.6f}, 0, 255, true, 70, 70, 0.3f, 0.3f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No line level is negative, so any entry that differs from -1 was written.
        std::vector<float> table(256, -1.0f);
        int first = -1, last = -1;
        EXPECT_EQ(ColorTableLine(table.data(), c.lo, c.hi, c.a, c.b, &first, &last), c.written);
        int changed = 0;
        for (float v : table) changed += v != -1.0f;
        if (!c.written) {
            EXPECT_EQ(changed, 0);
            continue;
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        // With as many entries changed as lie from first to last, the line has no gaps within that
        // span, provided nothing outside it was touched.
        EXPECT_EQ(changed, c.last - c.first + 1);
        // In the case cut at both ends the levels are 50 / 200 = 0.25 and 150 / 200 = 0.75: the
        // line is cut, not squeezed into the range. When both points share entry 70, the first
        // point's level, 0.3, is the one written.
        EXPECT_NEAR(table[c.first], c.atFirst, 1e-6f);
        EXPECT_NEAR(table[c.last], c.atLast, 1e-6f);
    }
}

}  // namespace

namespace {

// The view command runs the dialog modally on the current view; only OK
// with Auto Render renders, and the dialog is owned by the frame.
TEST_F(ViewWindowFixture, EditColorTableRendersOnlyAfterOkWithAutoRender) {
    ASSERT_NE(OpenSmall(), nullptr);
    View *view = CurrentView;
    struct Case {
        int button;
        int autoRender;
        int renders;
    } cases[] = {{IDOK, 1, 1}, {IDOK, 0, 0}, {IDCANCEL, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " auto " << c.autoRender);
        view->AutoRender = c.autoRender;
        // Static, because the hook's lambda captures nothing and could not reach ordinary locals
        // of the loop.
        static HWND owner;
        static int button;
        owner = nullptr;
        button = c.button;
        WindowSetIdleHook([] {
            HWND d = GetActiveWindow();
            // Until the dialog is up, the active window is none or the frame; the button must not
            // be posted there.
            if (!d || d == FrameWindow) return;
            owner = GetWindow(d, GW_OWNER);
            PostMessage(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
        // Reset right before the command, so renders from opening the view or from an earlier case
        // are not counted.
        renders = 0;
        // Returns only when the modal dialog has ended, so the hook that ends it must be in place
        // beforehand.
        SendMessage(view->Window, WM_COMMAND, MAKEWPARAM(IDM_EDIT_COLOR_TABLE, 0), 0);
        WindowSetIdleHook(nullptr);
        EXPECT_EQ(owner, FrameWindow);
        EXPECT_EQ(renders, c.renders);
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// The line drawn as the user draws it: the button events of the pointer
// over the graph, through the window system, reach the editor.
TEST_F(ColorEditTest, ARightButtonDragOverTheGraphDrawsALine) {
    POINT a = At(10.0f, 0.0f), b = At(250.0f, 1.0f);
    // At gives client pixels of the dialog, while the injected events are in screen coordinates.
    ClientToScreen(dialog, &a);
    ClientToScreen(dialog, &b);
    Inject(BackendEventMouseMove, a.x, a.y, 0, 0);
    // The last two arguments are the button that changed and the buttons held after the event: the
    // moves change none, and the release leaves none held.
    Inject(BackendEventMouseDown, a.x, a.y, BACKEND_BUTTON_RIGHT, BACKEND_BUTTON_RIGHT);
    Pump();
    EXPECT_EQ(ColorEdit.DragMode, DragLine);
    Inject(BackendEventMouseMove, b.x, b.y, 0, BACKEND_BUTTON_RIGHT);
    Inject(BackendEventMouseUp, b.x, b.y, BACKEND_BUTTON_RIGHT, 0);
    Pump();
    EXPECT_EQ(ColorEdit.DragMode, DragNone);
    // (130 - 10) / (250 - 10) = 0.5, halfway along the line.
    EXPECT_NEAR(view->AlphaTable[130], 0.5f, 0.02f);
    EXPECT_TRUE(ScreenConfinement());
    EXPECT_EQ(GetCapture(), nullptr);
    // The dialog still answers: OK ends it.
    ClickOn(GetDlgItem(dialog, IDOK));
    Pump();
    EXPECT_FALSE(IsWindowVisible(dialog));
}

}  // namespace
