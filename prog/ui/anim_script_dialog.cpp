/*
 * Runs an editing session over a deep copy of a view's key frames, so the view stays untouched
 * until OK. Opening fills ScriptDlg with the copied list, the rate and the strip's layout; the
 * commands then change that list and call ScriptDialogUpdate, which brings read-outs, scroll
 * limits and picture back in line. The timeline functions work on the same ScriptDlg, and a null
 * Head there means that no session is live. The list has one owner at a time, and Finish settles
 * whether it is freed or has passed on.
 */
#include "ui/anim_script_dialog.h"

#include <algorithm>
#include <cstdio>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/user.h"
#include "surfaces.h"
#include "ui/key_frame_edit.h"
#include "view.h"

// Shared with the timeline functions. Head doubles as the sign of a live session, so it has to be
// null whenever the list has been freed or handed over.
ScriptDialogState ScriptDlg;

namespace {

AnimFrame *LastOf(AnimFrame *head) {
    while (head && head->Next) head = head->Next;
    return head;
}

// The working copy: every key frame with its own lists, numbered in
// script order. None after the message when a record cannot be made.
AnimFrame *WorkingCopy(const AnimFrame *script) {
    AnimFrame *head = nullptr, *tail = nullptr;
    int index = 1;
    for (const AnimFrame *f = script; f; f = f->Next) {
        AnimFrame *copy = KeyFrameCopy(f);
        if (!copy) {
            // The copies made so far are already linked from head, so one call releases the
            // partial list.
            ScriptFree(head);
            ErrorBox("Couldn't allocate frame structs.", "Error");
            return nullptr;
        }
        // Index is counted afresh from 1, whatever the source records held.
        copy->Index = index++;
        copy->Prev = tail;
        if (tail)
            tail->Next = copy;
        else
            head = copy;
        tail = copy;
    }
    return head;
}

// The order matters: ending a drag still reads Current to take the inverted box away, so it comes
// before the free. Clearing the state before EndDialog leaves Head null, which keeps WM_DESTROY
// from freeing the list a second time. Result 2 skips the free because the key-frame edit has the
// list by then.
void Finish(HWND dialog, int result) {
    TimelineDragsEnd(dialog);
    if (result != 2) ScriptFree(ScriptDlg.Head);
    ScriptDlg = ScriptDialogState{};
    EndDialog(dialog, result);
}

void SetNumber(HWND dialog, int id, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    SetDlgItemText(dialog, id, text);
}

// A rate typed into the field: the old rate when it is not a number.
void RateTaken(HWND dialog) {
    BOOL ok = FALSE;
    int typed = static_cast<int>(GetDlgItemInt(dialog, IDC_SCRIPT_RATE, &ok, TRUE));
    const int old = ScriptDlg.Rate;
    const int rate = std::clamp(ok ? typed : old, kScriptRateMin, kScriptRateMax);
    // Written back even when the rate stays the same, so that rejected text is replaced: with a
    // rate of 15, "abc" turns back into 15, and 250 becomes 100.
    SetNumber(dialog, IDC_SCRIPT_RATE, rate);
    if (rate == old) return;
    // Needs both rates, so it runs before the new one is stored. From 15 to 100, frame 31 (two
    // seconds in) becomes frame 201.
    ScriptRenumber(ScriptDlg.Head, old, rate);
    ScriptDlg.Rate = rate;
    ScriptDialogUpdate(dialog);
}

// With three or more key frames: the current one goes. A first key frame's
// successor takes its number, so the script still starts there.
void DeleteCurrent(HWND dialog) {
    AnimFrame *gone = ScriptDlg.Current;
    if (!gone || !ScriptDlg.Head || !ScriptDlg.Head->Next || !ScriptDlg.Head->Next->Next) return;
    AnimFrame *prev = gone->Prev, *next = gone->Next;
    if (prev)
        prev->Next = next;
    else
        ScriptDlg.Head = next;
    if (next) next->Prev = prev;
    // With the head gone, its successor moves to the old start and the rest follow by the same
    // amount: 1, 11, 21 becomes 1, 11. When a later key frame goes, the others keep their numbers.
    // next cannot be null here, as the list held at least three.
    if (!prev) {
        const int delta = gone->FrameNumber - next->FrameNumber;
        for (AnimFrame *f = next; f; f = f->Next) f->FrameNumber += delta;
        ScriptDlg.Current = next;
    } else {
        ScriptDlg.Current = prev;
    }
    // ScriptFree is given whole lists elsewhere, so the record is cut loose first to make it a
    // list of one.
    gone->Prev = gone->Next = nullptr;
    ScriptFree(gone);
    ScriptDialogUpdate(dialog);
}

// The copy goes to the end of the script, one frame after the last key frame, and Current stays
// where it was. If no copy can be made, the whole session ends as with Cancel and the working copy
// is dropped.
void CopyCurrent(HWND dialog) {
    AnimFrame *copy = ScriptDlg.Current ? KeyFrameCopy(ScriptDlg.Current) : nullptr;
    if (!copy) {
        ErrorBox("Couldn't allocate copy struct.", "Error");
        Finish(dialog, 0);
        return;
    }
    AnimFrame *last = LastOf(ScriptDlg.Head);
    // Adding 1 to INT32_MAX would overflow a signed int, so the number stays at the limit.
    copy->FrameNumber = last->FrameNumber == INT32_MAX ? INT32_MAX : last->FrameNumber + 1;
    copy->Prev = last;
    last->Next = copy;
    ScriptDialogUpdate(dialog);
}

void EditCurrent(HWND dialog) {
    if (!ScriptDlg.Current) return;
    // When the edit does not begin, the dialog stays open with its working copy as it was.
    if (!KeyFrameEditBegin(ScriptDlg.EditView, ScriptDlg.Head, ScriptDlg.Current, ScriptDlg.Rate))
        return;
    Finish(dialog, 2);
}

// The frame numbers were worked out for ScriptDlg.Rate, so list and rate go into the view
// together.
void Install(HWND dialog) {
    View *view = ScriptDlg.EditView;
    ScriptFree(view->KeyFrames);
    view->KeyFrames = ScriptDlg.Head;
    view->FramesPerSecond = ScriptDlg.Rate;
    // Finish frees Head for result 1; without this line it would free the list just installed.
    ScriptDlg.Head = nullptr;
    Finish(dialog, 1);
}

BOOL Open(HWND dialog, View *view) {
    // Reset before the early exits, so that a failed opening leaves no Head for later messages to
    // act on.
    ScriptDlg = ScriptDialogState{};
    if (!view) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (!view->KeyFrames) {
        ErrorBox("There are no key frames defined.", nullptr);
        EndDialog(dialog, 0);
        return TRUE;
    }
    AnimFrame *head = WorkingCopy(view->KeyFrames);
    if (!head) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    ScriptDlg.EditView = view;
    ScriptDlg.Head = ScriptDlg.Current = head;
    ScriptDlg.Rate = std::clamp(view->FramesPerSecond, kScriptRateMin, kScriptRateMax);
    ScriptDlg.Offset = kTimelineMinOffset;
    SetNumber(dialog, IDC_SCRIPT_RATE, ScriptDlg.Rate);
    // Has to precede ScriptDialogUpdate, which takes the strip's width from here to find the
    // largest offset.
    TimelineLayout(dialog);
    ScriptDialogUpdate(dialog);
    return TRUE;
}

// The macros keep the sign, which matters while the mouse is captured and the pointer is left of
// or above the dialog.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// frame counts from 0, so callers pass FrameNumber - 1: 30 frames at 12 a second give "2.50". A
// rate below 1 is taken as 1 to avoid dividing by zero.
const char *FrameTimeText(int frame, int fps) {
    static char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  static_cast<double>(frame) / static_cast<double>(fps > 0 ? fps : 1));
    return text;
}

void ScriptDialogUpdate(HWND dialog) {
    const AnimFrame *current = ScriptDlg.Current, *last = LastOf(ScriptDlg.Head);
    if (!current || !last) return;
    const int r = ScriptDlg.Rate;
    // Key frames are numbered from 1 but shown as frames elapsed: number 31 at rate 15 reads 30
    // and 2.00.
    SetNumber(dialog, IDC_SCRIPT_CURRENT, current->FrameNumber - 1);
    SetDlgItemText(dialog, IDC_SCRIPT_TIME, FrameTimeText(current->FrameNumber - 1, r));
    SetNumber(dialog, IDC_SCRIPT_TOTAL_FRAMES, last->FrameNumber - 1);
    SetDlgItemText(dialog, IDC_SCRIPT_DURATION, FrameTimeText(last->FrameNumber - 1, r));
    const RECT &s = ScriptDlg.Strip;
    ScriptDlg.MaxOffset = ScriptMaxOffset(ScriptDlg.Head, r, s.right - s.left);
    HWND bar = GetDlgItem(dialog, IDC_SCRIPT_SCROLL);
    if (ScriptDlg.MaxOffset < 0) {
        ScriptDlg.Offset = kTimelineMinOffset;
        ShowWindow(bar, SW_HIDE);
    } else {
        // A deletion or a lower rate can shorten the timeline, so the old offset may lie beyond
        // the new end. It is corrected before the repaint below, which draws from it.
        ScriptDlg.Offset = std::clamp(ScriptDlg.Offset, kTimelineMinOffset, ScriptDlg.MaxOffset);
        SetScrollRange(bar, SB_CTL, kTimelineMinOffset, ScriptDlg.MaxOffset, FALSE);
        SetScrollPos(bar, SB_CTL, ScriptDlg.Offset, TRUE);
        ShowWindow(bar, SW_SHOW);
    }
    HWND strip = GetDlgItem(dialog, IDC_SCRIPT_TIMELINE);
    InvalidateRect(strip, nullptr, FALSE);
    UpdateWindow(strip);
}

INT_PTR EditScriptDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_DRAWITEM:
        if (wParam == IDC_SCRIPT_TIMELINE) {
            TimelineDraw(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN: TimelinePress(dialog, PointOf(lParam)); return TRUE;
    case WM_MOUSEMOVE: TimelineMove(dialog, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: TimelineRelease(dialog, PointOf(lParam)); return TRUE;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. Losing it to another window ends the drag,
        // since the button's release may never arrive here.
        if (reinterpret_cast<HWND>(lParam) != dialog) TimelineDragsEnd(dialog);
        return TRUE;
    case WM_HSCROLL:
        // The thumb position is cast to short to keep its sign, as the range starts at -8.
        if (ScriptDlg.Head)
            TimelineScroll(dialog, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Handled ahead of the Head test, so the dialog can be closed even without a session.
        if (id == IDCANCEL) {
            Finish(dialog, 0);
            return TRUE;
        }
        if (!ScriptDlg.Head) return FALSE;
        switch (id) {
        case IDOK:
            // Enter presses OK without moving the focus, so EN_KILLFOCUS may not have delivered
            // the typed rate yet.
            RateTaken(dialog);
            Install(dialog);
            return TRUE;
        case IDC_SCRIPT_RATE:
            // Other notices, such as those sent for each keystroke, are ignored, so a half-typed
            // rate is not applied.
            if (HIWORD(wParam) == EN_KILLFOCUS) RateTaken(dialog);
            return TRUE;
        case IDC_SCRIPT_DELETE: DeleteCurrent(dialog); return TRUE;
        case IDC_SCRIPT_COPY: CopyCurrent(dialog); return TRUE;
        case IDC_SCRIPT_EDIT:
            RateTaken(dialog);
            EditCurrent(dialog);
            return TRUE;
        default: return FALSE;
        }
    }
    // Catches a dialog destroyed without passing through Finish, which would have left Head null.
    case WM_DESTROY:
        if (ScriptDlg.Head) {
            TimelineDragsEnd(dialog);
            ScriptFree(ScriptDlg.Head);
            ScriptDlg = ScriptDialogState{};
        }
        return FALSE;
    default: return FALSE;
    }
}
