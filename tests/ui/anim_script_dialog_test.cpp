// The Edit Script and Generate Animation dialogs and the key-frame edit on a
// running frame: renumbering by rate, knob presses and drags, Delete and
// Copy, the range fields, the edit of one key frame ended by its commands,
// by another window or by its view going away, and the Animate menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_answers.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "scene/view_alloc.h"
#include "ui/anim_commands.h"
#include "ui/anim_generate_dialog.h"
#include "ui/anim_menu.h"
#include "ui/anim_script_dialog.h"
#include "ui/frame_window.h"
#include "ui/key_frame_edit.h"
#include "view_window_fixture.h"

namespace {

// Drives a live view window and its dialogs through window messages and reads the results back
// from shared state. A test gives the view a script, opens a dialog on it, sends presses, typed
// text or mouse messages, then compares two lists: the working copy in ScriptDlg, which the dialog
// changes, and view->KeyFrames, which changes on OK or when an edit is handed back. Order counts,
// because the dialog takes its copy of the script as it opens. ScriptDlg, KeyFrameEditing and the
// message box history are global, so a test clears or resets what a later check reads.
struct AnimScriptTest : ViewWindowFixture {
    View *view = nullptr;
    HWND window = nullptr;
    HWND dialog = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        view->AutoRender = 0;
        // Tests count the messages shown, so whatever opening the window may have added must not
        // be in the history.
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        // The dialog was opened on the view, so it goes before the base teardown. OK, Cancel or
        // Edit may have closed it already, hence the IsWindow check.
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        ViewWindowFixture::TearDown();
    }

    // Key frames at these numbers, each marked by its scale.
    void Script(View *v, const std::vector<int> &numbers, int rate = 5) {
        AnimDeleteScript(v);
        v->FramesPerSecond = rate;
        for (size_t i = 0; i < numbers.size(); ++i) {
            // A new key frame takes its scale from the view's transform, so the three numbers 1,
            // 6, 11 give key frames with scales 1, 2 and 3.
            v->Transform.Scale = 1.0f + (float)i;
            AnimAddKeyFrame(v);
        }
        int i = 0;
        // The numbers are written straight into the list, whatever AnimAddKeyFrame chose. That
        // allows scripts such as 1, 1, 1 or one that starts at 6.
        for (AnimFrame *f = v->KeyFrames; f; f = f->Next) f->FrameNumber = numbers[i++];
        // No key frame has the scale 0.5, so a later check can tell the view's own state from that
        // of a key frame.
        v->Transform.Scale = 0.5f;
    }
    static std::vector<int> Numbers(const AnimFrame *head) {
        std::vector<int> n;
        for (const AnimFrame *f = head; f; f = f->Next) n.push_back(f->FrameNumber);
        return n;
    }
    // Replaces a dialog left open by an earlier round of a loop. The dialog is modeless, so the
    // call returns and the test can go on sending it messages. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void Open(DLGPROC proc, int id) {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        dialog =
            CreateDialogParam(AppInstance, MAKEINTRESOURCE(id), FrameWindow, proc, (LPARAM)view);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        Pump();
    }
    void OpenScript() { Open(EditScriptDlgProc, DLG_EDIT_SCRIPT); }
    // Sends only the notification, with no control handle. The button itself is not clicked, so
    // its check mark changes only if the dialog sets it. The dialog has handled the press by the
    // time this returns.
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::string Text(int id) {
        char text[64] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }
    // Typed into a field, then the focus moves on.
    void Type(int id, const char *text) {
        SetFocus(GetDlgItem(dialog, id));
        SetDlgItemText(dialog, id, text);
        // Moving the focus to Cancel makes the edit field send EN_KILLFOCUS, so the dialog sees
        // the entry as finished. SetDlgItemText alone would report only a change of text.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        Pump();
    }
    // A point of the timeline (its own coordinates) in the dialog's.
    POINT OnStrip(int x, int y) {
        POINT p = {x, y};
        MapWindowPoints(GetDlgItem(dialog, IDC_SCRIPT_TIMELINE), dialog, &p, 1);
        return p;
    }
    // The strip position of a frame's knob.
    int KnobAt(int frameNumber) { return 10 * (frameNumber - 1) - ScriptDlg.Offset; }
    // The dialog gets the mouse messages, not the timeline control, so the point is mapped to
    // dialog coordinates. A position left of the dialog is packed as a negative 16-bit value and
    // has to be read back as signed.
    void Mouse(UINT msg, int x) {
        POINT p = OnStrip(x, ScriptDlg.KnobY);
        SendMessage(dialog, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    void Drag(int fromX, int toX) {
        Mouse(WM_LBUTTONDOWN, fromX);
        Mouse(WM_MOUSEMOVE, toX);
        Mouse(WM_LBUTTONUP, toX);
    }
    // Counts in the working copy, not in the view's script, and gives null when the list is
    // shorter than that.
    AnimFrame *Nth(int i) {
        AnimFrame *f = ScriptDlg.Head;
        while (f && i-- > 0) f = f->Next;
        return f;
    }
};

// A number n becomes (n - 1) * to / from + 1, rounded down. From 5 to 10, frame 6 becomes 5 * 10 /
// 5 + 1 = 11. From 10 to 3, frame 4 becomes 0 + 1 = 1, since 0.9 is cut off, and so shares frame 1
// with its predecessor. The rate is held to 1 through 100, and text that is no number leaves the
// old rate.
TEST_F(AnimScriptTest, RateChangesKeepEachKeyFramesTime) {
    struct Case {
        std::vector<int> before;
        int from, to;
        const char *typed;
        std::vector<int> after;
        int rate;
    } cases[] = {
        {{1, 6, 11}, 5, 10, "10", {1, 11, 21}, 10},       {{1, 4, 8}, 10, 3, "3", {1, 1, 3}, 3},
        {{1, 6, 11}, 5, 100, "1000", {1, 101, 201}, 100}, {{1, 6, 11}, 5, 1, "0", {1, 2, 3}, 1},
        {{1, 6, 11}, 5, 5, "fast", {1, 6, 11}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Script(view, c.before, c.from);
        OpenScript();
        Type(IDC_SCRIPT_RATE, c.typed);
        EXPECT_EQ(Numbers(ScriptDlg.Head), c.after);
        EXPECT_EQ(ScriptDlg.Rate, c.rate);
        EXPECT_EQ(Text(IDC_SCRIPT_RATE), std::to_string(c.rate));
        // The last key frame closes the script and is not counted itself: a script ending at 21
        // has 20 frames.
        EXPECT_EQ(Text(IDC_SCRIPT_TOTAL_FRAMES), std::to_string(c.after.back() - 1));
        // The view's own script waits for OK.
        EXPECT_EQ(Numbers(view->KeyFrames), c.before);
    }
}

// A position goes to the nearest frame: 6 pixels past the knob at 50 is 56, which gives frame 7.
// Later key frames move by the same amount, so 11 becomes 12. Dragged to 30, the third key frame
// would be frame 4, but its predecessor is at 6, so it stops at 7; that is 4 back, and 16 becomes
// 12.
TEST_F(AnimScriptTest, KnobPressesAndDragsPlaceKeyFrames) {
    struct Case {
        const char *what;
        std::vector<int> before;
        int pressed;  // index of the key frame pressed
        int dx;       // press this far right of its knob
        int dragTo;   // then drag to this timeline position (frame pixels), or -1
        std::vector<int> after;
        int current;
    } cases[] = {
        {"a press 6 pixels right of a knob moves it a frame later",
         {1, 6, 11},
         1,
         6,
         -1,
         {1, 7, 12},
         1},
        {"a press on a knob's centre keeps it", {1, 6, 11}, 2, 0, -1, {1, 6, 11}, 2},
        {"dragged before its predecessor it stops a frame after it",
         {1, 6, 11, 16},
         2,
         0,
         30,
         {1, 6, 7, 12},
         2},
        {"dragged right, the later key frames follow", {1, 6, 11}, 1, 0, 90, {1, 10, 15}, 1},
        {"a first key frame at 6 dragged left stays at 1", {6, 11, 16}, 0, 0, -300, {1, 6, 11}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script(view, c.before);
        OpenScript();
        if (c.pressed == 0) {
            // The first key frame is current already: a press on it starts a
            // drag at once.
            ASSERT_EQ(ScriptDlg.Current, ScriptDlg.Head);
        }
        const int x = KnobAt(c.before[c.pressed]) + c.dx;
        Mouse(WM_LBUTTONDOWN, x);
        if (c.dragTo != -1) {
            EXPECT_TRUE(ScriptDlg.KnobDrag);
            // dragTo counts from the start of the timeline, while the mouse works in strip
            // positions, so the offset is taken off, as KnobAt does.
            Mouse(WM_MOUSEMOVE, c.dragTo - ScriptDlg.Offset);
            Mouse(WM_LBUTTONUP, c.dragTo - ScriptDlg.Offset);
        } else {
            Mouse(WM_LBUTTONUP, x);
        }
        EXPECT_FALSE(ScriptDlg.KnobDrag);
        // The mouse has to be given back on release, or later clicks would still go to the dialog.
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Numbers(ScriptDlg.Head), c.after);
        EXPECT_EQ(ScriptDlg.Current, Nth(c.current));
        // "Current Frame" follows the knob.
        EXPECT_EQ(Text(IDC_SCRIPT_CURRENT), std::to_string(c.after[c.current] - 1));
        EXPECT_GE(ScriptDlg.Head->FrameNumber, 1);
    }
}

// The offset runs from -8, which leaves a margin before frame 1, to MaxOffset. A line is 10 pixels
// and a page 50, so from -8 the first two requests give 2 and 52.
TEST_F(AnimScriptTest, PanAndScrollBarHoldTheOffset) {
    Script(view, {1, 6, 200});
    OpenScript();
    const int width = ScriptDlg.Strip.right - ScriptDlg.Strip.left;
    // 200 frames at 5 a second reach to 40 s: 10 * 5 * 40 pixels.
    EXPECT_EQ(ScriptDlg.MaxOffset, 2000 - width);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_SCRIPT_SCROLL)));
    struct Case {
        int request, thumb, offset;
    } cases[] = {
        {SB_LINERIGHT, 0, 2},        {SB_PAGERIGHT, 0, 52},
        {SB_LINELEFT, 0, 42},        {SB_LEFT, 0, -8},
        {SB_LINELEFT, 0, -8},        {SB_RIGHT, 0, 2000 - width},
        {SB_THUMBPOSITION, -50, -8}, {SB_THUMBPOSITION, 100, 100},
    };
    // Each request starts from the offset the one before it left, so the order of the rows
    // matters. The last row leaves 100, where the pan below begins.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        // The thumb position travels in the high 16 bits. For -50 to end at -8, it has to be read
        // as signed; read as unsigned it would be 65486, far beyond the right end.
        SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(c.request, c.thumb),
                    (LPARAM)GetDlgItem(dialog, IDC_SCRIPT_SCROLL));
        EXPECT_EQ(ScriptDlg.Offset, c.offset);
    }
    // A press between knobs pans: dragging left moves the timeline right.
    Mouse(WM_LBUTTONDOWN, 150);
    EXPECT_TRUE(ScriptDlg.Pan);
    // 30 pixels to the left adds 30 to the offset: 100 becomes 130.
    Mouse(WM_MOUSEMOVE, 120);
    EXPECT_EQ(ScriptDlg.Offset, 130);
    // The release moves the timeline too: 280 pixels to the right would give 130 - 280 = -150,
    // which is held at -8.
    Mouse(WM_LBUTTONUP, 400);
    EXPECT_EQ(ScriptDlg.Offset, -8);
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, IDC_SCRIPT_SCROLL), SB_CTL), -8);

    // A short script fits: no scroll bar, no pan.
    Script(view, {1, 6, 11});
    OpenScript();
    // A negative maximum means that the whole timeline is shorter than the strip.
    EXPECT_LT(ScriptDlg.MaxOffset, 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SCRIPT_SCROLL)));
    Mouse(WM_LBUTTONDOWN, 150);
    EXPECT_FALSE(ScriptDlg.Pan);
    Mouse(WM_LBUTTONUP, 150);
}

TEST_F(AnimScriptTest, DeleteAndCopyKeepEachKeyFramesLists) {
    SectionPlane plane = {0.25f, PlaneKindX, 9, 0, 1.0f};
    Script(view, {1, 6});
    OpenScript();
    // A script keeps at least two key frames, so Delete changes nothing here.
    Press(IDC_SCRIPT_DELETE);
    EXPECT_EQ(Numbers(ScriptDlg.Head), (std::vector<int>{1, 6}));

    Script(view, {1, 6, 11});
    // The plane goes to the third key frame alone, so its Id shows later whether the list stayed
    // with its owner through deleting and copying.
    view->KeyFrames->Next->Next->SectionPlanes = PlaneListDup(&plane, 1);
    view->KeyFrames->Next->Next->SectionPlaneCount = 1;
    OpenScript();
    Press(IDC_SCRIPT_DELETE);
    // Deleting the first key frame moves the rest back so that the script still starts at 1: 6 and
    // 11 become 1 and 6.
    EXPECT_EQ(Numbers(ScriptDlg.Head), (std::vector<int>{1, 6}));
    EXPECT_EQ(ScriptDlg.Current, ScriptDlg.Head);
    // The third key frame, now second, is copied one frame after the last.
    Mouse(WM_LBUTTONDOWN, KnobAt(6));
    Mouse(WM_LBUTTONUP, KnobAt(6));
    Press(IDC_SCRIPT_COPY);
    EXPECT_EQ(Numbers(ScriptDlg.Head), (std::vector<int>{1, 6, 7}));
    AnimFrame *copy = Nth(2);
    EXPECT_EQ(copy->Index, Nth(1)->Index);
    // The copy needs a plane list of its own. With a shared one, deleting either key frame would
    // free the planes of the other.
    EXPECT_NE(copy->SectionPlanes, Nth(1)->SectionPlanes);
    // Deleting the original leaves the copy's plane.
    Press(IDC_SCRIPT_DELETE);
    // The original is still current after Copy, so Delete removes frame 6. Deleting a key frame
    // other than the first renumbers nothing, and the copy stays at 7.
    ASSERT_EQ(Numbers(ScriptDlg.Head), (std::vector<int>{1, 7}));
    ASSERT_EQ(Nth(1)->SectionPlaneCount, 1);
    EXPECT_EQ(Nth(1)->SectionPlanes[0].Id, 9);
    Press(IDOK);
    // A null EditView marks the dialog as finished with the view.
    EXPECT_EQ(ScriptDlg.EditView, nullptr);
    EXPECT_EQ(Numbers(view->KeyFrames), (std::vector<int>{1, 7}));
}

TEST_F(AnimScriptTest, OkInstallsTheWorkingCopyAndCancelDropsIt) {
    struct Case {
        int button;
        std::vector<int> script;
        int rate;
    } cases[] = {{IDOK, {1, 11, 21}, 10}, {IDCANCEL, {1, 6, 11}, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        Script(view, {1, 6, 11});
        OpenScript();
        Type(IDC_SCRIPT_RATE, "10");
        Press(c.button);
        EXPECT_EQ(ScriptDlg.EditView, nullptr);
        EXPECT_EQ(Numbers(view->KeyFrames), c.script);
        EXPECT_EQ(view->FramesPerSecond, c.rate);
    }
    AnimDeleteScript(view);
    OpenScript();
    EXPECT_EQ(ScriptDlg.EditView, nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "There are no key frames defined.");
}

TEST_F(AnimScriptTest, GenerateDialogKeepsItsFieldsInStep) {
    Script(view, {1, 11, 21}, 10);
    view->AnimFirstFrame = 0;
    struct Case {
        const char *what;
        int field;
        const char *typed;
        const char *from, *to, *start, *end;
    } cases[] = {
        {"times give frames", IDC_GENERATE_START, "0.5", "6", "20", "0.50", "2.00"},
        {"an end time", IDC_GENERATE_END, "1.5", "6", "15", "0.50", "1.50"},
        {"a frame beyond the script", IDC_GENERATE_TO, "99", "6", "20", "0.50", "2.00"},
        {"From after To", IDC_GENERATE_FROM, "30", "20", "20", "1.90", "2.00"},
        {"not a number", IDC_GENERATE_FROM, "abc", "1", "20", "0.00", "2.00"},
        {"a huge time", IDC_GENERATE_END, "1e30", "1", "20", "0.00", "2.00"},
        {"not a number as a time", IDC_GENERATE_START, "nan", "1", "20", "0.00", "2.00"},
        {"a negative time", IDC_GENERATE_END, "-1e30", "1", "1", "0.00", "0.10"},
    };
    Open(GenerateAnimationDlgProc, DLG_GENERATE_ANIMATION);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GENERATE_ALL), BST_CHECKED);
    EXPECT_EQ(Text(IDC_GENERATE_FROM), "1");
    EXPECT_EQ(Text(IDC_GENERATE_TO), "20");
    EXPECT_EQ(Text(IDC_GENERATE_START), "0.00");
    EXPECT_EQ(Text(IDC_GENERATE_END), "2.00");
    // The rows build on each other: the second still has From 6 from the first, and From 30 is cut
    // to the To of 20 left by the third.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.field, c.typed);
        EXPECT_EQ(Text(IDC_GENERATE_FROM), c.from);
        EXPECT_EQ(Text(IDC_GENERATE_TO), c.to);
        EXPECT_EQ(Text(IDC_GENERATE_START), c.start);
        EXPECT_EQ(Text(IDC_GENERATE_END), c.end);
    }
    // The last field typed into was a time, and typing selects the range choice that the field
    // belongs to.
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GENERATE_TIMES), BST_CHECKED);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_GENERATE_MOVIE, BN_CLICKED), 0);
    Press(IDOK);
    EXPECT_EQ(view->AnimFirstFrame, 1);
    // The stored end is one past the last frame: From 1 and To 1 are kept as 1 and 2.
    EXPECT_EQ(view->AnimEndFrame, 2);
    EXPECT_EQ(view->AnimOutput, AnimOutputMovie);

    // All again: the whole script.
    Open(GenerateAnimationDlgProc, DLG_GENERATE_ANIMATION);
    // The view keeps the range as frame numbers only, so a range given in times comes back as
    // frames.
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GENERATE_FRAMES), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GENERATE_MOVIE), BST_CHECKED);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_GENERATE_ALL, BN_CLICKED), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_GENERATE_FRAME_FILES, BN_CLICKED), 0);
    Press(IDOK);
    // A first frame of 0 stands for the whole script, which real frames, starting at 1, can't be
    // confused with.
    EXPECT_EQ(view->AnimFirstFrame, 0);
    EXPECT_EQ(view->AnimOutput, AnimOutputFrameFiles);
}

// Edit makes the view the key frame; the end gives it back its state and
// installs the working copy, with the rate changed before Edit.
TEST_F(AnimScriptTest, EditEndsRestoringTheViewAndKeepingTheRate) {
    struct Case {
        int command;
        float keyScale;  // the edited key frame's scale afterwards
    } cases[] = {{IDM_CANCEL_EDIT, 2.0f}, {IDM_SAVE_EDIT, 7.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The view must have no isosurfaces while Script adds the key frames, or they would take
        // them over and the count of 0 during the edit would not hold. The second round finds the
        // one that the first edit gave back.
        IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
        view->Isosurfaces = nullptr;
        view->IsosurfaceCount = 0;
        Script(view, {1, 6, 11});
        IsosurfaceLevel iso = {0.5f, 1.0f, 4, 0};
        view->Isosurfaces = IsoListDup(&iso, 1);
        view->IsosurfaceCount = 1;
        OpenScript();
        Type(IDC_SCRIPT_RATE, "10");
        // The new rate has already moved the second key frame from 6 to 11, so its knob is looked
        // up under the new number.
        Mouse(WM_LBUTTONDOWN, KnobAt(11));
        Mouse(WM_LBUTTONUP, KnobAt(11));
        Press(IDC_SCRIPT_EDIT);
        EXPECT_EQ(ScriptDlg.EditView, nullptr);
        EXPECT_EQ(KeyFrameEditView(), view);
        EXPECT_EQ(KeyFrameEditIndex(), 2);
        EXPECT_FLOAT_EQ(view->Transform.Scale, 2.0f);
        EXPECT_EQ(view->IsosurfaceCount, 0);  // the key frame has none
        // The dialog was opened directly here, so the test sets the flag that the Edit Script
        // command otherwise leaves set.
        KeyFrameEditing = 1;
        // The user turns and zooms the view as the key frame.
        view->Transform.Scale = 7.0f;
        SendMessage(window, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        EXPECT_EQ(KeyFrameEditing, 0);
        EXPECT_EQ(KeyFrameEditView(), nullptr);
        EXPECT_FLOAT_EQ(view->Transform.Scale, 0.5f);
        ASSERT_EQ(view->IsosurfaceCount, 1);
        EXPECT_EQ(view->Isosurfaces[0].Id, 4);
        // Cancel gives up only the changes to the one key frame. The rate and the renumbering were
        // made before Edit and stay in both cases.
        EXPECT_EQ(view->FramesPerSecond, 10);
        EXPECT_EQ(Numbers(view->KeyFrames), (std::vector<int>{1, 11, 21}));
        EXPECT_FLOAT_EQ(view->KeyFrames->Next->Transform.Scale, c.keyScale);
    }
}

// Without whole copies of the view's planes and isosurfaces the end of an
// edit could not give them back: Edit refuses, the view stays as it was and
// the dialog stays open.
TEST_F(AnimScriptTest, EditRefusesWhenTheViewsListsCannotBeKept) {
    struct Case {
        const char *what;
        // The planes are copied before the isosurfaces, so 1 fails the first list and 2 lets the
        // planes through and fails the second. Both lists need an entry for this count to hold.
        int failingCopy;  // counted from the first list copy Edit makes
    } cases[] = {{"planes", 1}, {"isosurfaces", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script(view, {1, 6, 11});
        PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
        IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
        const SectionPlane plane = {0.25f, PlaneKindX, 3, 0, 1.0f};
        const IsosurfaceLevel iso = {0.5f, 1.0f, 4, 0};
        view->SectionPlanes = PlaneListDup(&plane, 1);
        view->SectionPlaneCount = 1;
        view->Isosurfaces = IsoListDup(&iso, 1);
        view->IsosurfaceCount = 1;
        OpenScript();
        Mouse(WM_LBUTTONDOWN, KnobAt(6));
        Mouse(WM_LBUTTONUP, KnobAt(6));
        MessageBoxHistoryClear();
        // Set just before the press, because a list copied any earlier would use up the count.
        ViewAllocFailCountdown = c.failingCopy;
        Press(IDC_SCRIPT_EDIT);
        // Back to 0, so that no later copy is made to fail.
        ViewAllocFailCountdown = 0;
        ASSERT_FALSE(MessageBoxHistory().empty());
        EXPECT_EQ(MessageBoxHistory().back().text,
                  "Couldn't keep a copy of the view to return to after the edit.");
        EXPECT_EQ(MessageBoxHistory().back().caption, "Edit Script");
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(KeyFrameEditView(), nullptr);
        EXPECT_FLOAT_EQ(view->Transform.Scale, 0.5f);
        ASSERT_EQ(view->SectionPlaneCount, 1);
        EXPECT_EQ(view->SectionPlanes[0].Id, 3);
        ASSERT_EQ(view->IsosurfaceCount, 1);
        EXPECT_EQ(view->Isosurfaces[0].Id, 4);
        Press(IDCANCEL);
    }
}

// The command opens the dialog and titles the window; a second Edit Script
// during the edit is refused; another window's activation ends the edit on
// the view it began on.
TEST_F(AnimScriptTest, EditEndedFromAnotherWindowEndsOnItsOwnView) {
    Script(view, {1, 6, 11});
    View *first = view;
    HWND second = OpenSmall("two.vol");
    View *other = CurrentView;
    other->Transform.Scale = 3.0f;
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)window, 0);
    Pump();
    ASSERT_EQ(CurrentView, first);
    DialogAnswers answers;
    // The click is posted, so the dialog handles it after this step has returned.
    answers.Steps.push_back(
        [](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_SCRIPT_EDIT, BN_CLICKED), 0); });
    // The command returns only when its dialog has closed, so the edit has begun by the checks
    // below.
    answers.Run([&] { SendMessage(window, WM_COMMAND, MAKEWPARAM(IDM_EDIT_SCRIPT, 0), 0); });
    EXPECT_EQ(answers.CancelledOpen, 0);
    ASSERT_EQ(KeyFrameEditing, 1);
    char title[64];
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "Key Frame #1");
    MessageBoxHistoryClear();
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDM_EDIT_SCRIPT, 0), 0);
    // Asks once more past the window's command handling. The two attempts show one message between
    // them.
    EditScriptCommand(window, first, IDM_EDIT_SCRIPT);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Finish editing the current key frame first.");

    first->Transform.Scale = 9.0f;
    MessageBoxHistoryClear();
    // Answers the question about saving with Yes, so the scale of 9 goes into the first key frame
    // while the view returns to 0.5.
    MessageBoxSetAnswer(IDYES);
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)second, 0);
    MessageBoxSetAnswer(0);
    Pump();
    EXPECT_EQ(KeyFrameEditing, 0);
    EXPECT_FLOAT_EQ(first->KeyFrames->Transform.Scale, 9.0f);
    EXPECT_FLOAT_EQ(first->Transform.Scale, 0.5f);
    // Ending the edit on CurrentView instead of the view it began on would show here, as a script
    // or a changed scale in the second view.
    EXPECT_EQ(other->KeyFrames, nullptr);
    EXPECT_FLOAT_EQ(other->Transform.Scale, 3.0f);
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "small.vol");
}

TEST_F(AnimScriptTest, ViewClosedDuringAnEditDropsIt) {
    Script(view, {1, 6, 11});
    OpenScript();
    Press(IDC_SCRIPT_EDIT);
    KeyFrameEditing = 1;
    ASSERT_EQ(KeyFrameEditView(), view);
    // The view is gone after this, so the checks look only at the edit's globals and don't touch
    // the view pointer.
    SendMessage(MdiClient, WM_MDIDESTROY, (WPARAM)window, 0);
    Pump();
    EXPECT_EQ(KeyFrameEditing, 0);
    EXPECT_EQ(KeyFrameEditView(), nullptr);
}

TEST_F(AnimScriptTest, AnimateMenuFollowsTheScriptAndTheEdit) {
    struct Case {
        const char *what;
        std::vector<int> script;
        int editing;
        // Delete needs one key frame; Edit and Generate need two. During an edit, only its own
        // Save and Cancel remain.
        bool add, edit, generate, del, endEdit;
    } cases[] = {
        {"no script", {}, 0, true, false, false, false, false},
        {"one key frame", {1}, 0, true, false, false, true, false},
        {"two key frames", {1, 6}, 0, true, true, true, true, false},
        {"editing", {1, 6}, 1, false, false, false, false, true},
    };
    HMENU bar = GetMenu(FrameWindow);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script(view, c.script);
        // Only the flag is set and no edit is begun, since the flag is enough for the menu. It is
        // cleared after the loop so that it doesn't outlast the test.
        KeyFrameEditing = c.editing;
        MenuInit(bar);
        // GetMenuState gives -1 for an item that isn't in the menu, which has the grayed bit set,
        // so a missing item counts as off.
        auto on = [&](int id) { return !(GetMenuState(bar, (UINT)id, MF_BYCOMMAND) & MF_GRAYED); };
        EXPECT_EQ(on(IDM_ADD_KEY_FRAME), c.add);
        EXPECT_EQ(on(IDM_EDIT_SCRIPT), c.edit);
        EXPECT_EQ(on(IDM_GENERATE_ANIMATION), c.generate);
        EXPECT_EQ(on(IDM_PREVIEW_ANIMATION), c.generate);
        EXPECT_EQ(on(IDM_DELETE_SCRIPT), c.del);
        EXPECT_EQ(on(IDM_SAVE_EDIT), c.endEdit);
        EXPECT_EQ(on(IDM_CANCEL_EDIT), c.endEdit);
        EXPECT_FALSE(AnimCommandEnabled(IDM_ADD_KEY_FRAME, nullptr));
    }
    KeyFrameEditing = 0;
}

// Every key frame at frame 1 (a lower rate brought them there) leaves
// nothing to make: both commands say so and open nothing.
TEST_F(AnimScriptTest, CollapsedScriptIsRefused) {
    struct Case {
        int command;
        const char *caption;
    } cases[] = {{IDM_GENERATE_ANIMATION, "Generate Animation"},
                 {IDM_PREVIEW_ANIMATION, "Preview"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // Lowering the rate from 10 to 1 turns 1, 4, 8 into this script, since 0.3 and 0.7 are
        // both cut to 0. The last key frame is 1, which leaves 1 - 1 = 0 frames.
        Script(view, {1, 1, 1});
        MessageBoxHistoryClear();
        const int before = renders;
        SendMessage(window, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].caption, c.caption);
        // The render count must not move, which shows that the refusal comes before the first
        // frame is made.
        EXPECT_EQ(renders, before);
    }
}

}  // namespace
