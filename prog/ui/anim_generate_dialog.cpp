/*
 * Edits a frame range held in GenerateDlg and writes it to the view only on OK. Frame numbers and
 * times are two displays of the same From and To: leaving a field reads its pair, clamps the range
 * and rewrites all four fields. Opening loads the state from the view, and closing clears it.
 * EditView doubles as the sign that the dialog is live, since commands other than Cancel are
 * ignored without it.
 */
#include "ui/anim_generate_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/float_to_int.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/user.h"
#include "surfaces.h"
#include "ui/anim_script_dialog.h"
#include "view.h"

GenerateDialogState GenerateDlg;

namespace {

// At most this many characters of a field are read.
const int kFieldChars = 62;

void SetNumber(HWND dialog, int id, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    SetDlgItemText(dialog, id, text);
}

void FieldsShow(HWND dialog) {
    const GenerateDialogState &g = GenerateDlg;
    // With From 0 the fields show the whole script and To is not read, so To may hold anything
    // then.
    if (g.From == 0) {
        SetNumber(dialog, IDC_GENERATE_FROM, 1);
        SetNumber(dialog, IDC_GENERATE_TO, g.Last);
        SetDlgItemText(dialog, IDC_GENERATE_START, "0.00");
        SetDlgItemText(dialog, IDC_GENERATE_END, FrameTimeText(g.Last, g.Rate));
        return;
    }
    SetNumber(dialog, IDC_GENERATE_FROM, g.From);
    SetNumber(dialog, IDC_GENERATE_TO, g.To);
    // Frame n covers the time from n-1 to n frames, hence From - 1 here but To below. At 10 frames
    // a second, frames 11 to 20 run from 1 to 2 seconds.
    SetDlgItemText(dialog, IDC_GENERATE_START, FrameTimeText(g.From - 1, g.Rate));
    SetDlgItemText(dialog, IDC_GENERATE_END, FrameTimeText(g.To, g.Rate));
}

void RangeCheck(HWND dialog, int id) {
    CheckRadioButton(dialog, IDC_GENERATE_ALL, IDC_GENERATE_TIMES, id);
}

// A range chosen after All starts as the whole script.
void RangeChosen() {
    // A range already chosen is kept when switching between frames and times.
    if (GenerateDlg.From != 0) return;
    GenerateDlg.From = 1;
    GenerateDlg.To = GenerateDlg.Last;
}

// A frame number typed as text: digits as far as they go, 0 when none,
// held within the script in 64 bits first.
int FrameOfText(const char *text, int limit) {
    const long long n = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, 0, limit));
}

// Taking the array by reference lets sizeof count the whole buffer, terminator included.
void FieldText(HWND dialog, int id, char (&text)[kFieldChars + 1]) {
    text[0] = '\0';
    GetDlgItemText(dialog, id, text, sizeof text);
}

// The range as the fields say, held within 1..M, From not after To.
void FieldsTaken(HWND dialog, bool times) {
    GenerateDialogState &g = GenerateDlg;
    char a[kFieldChars + 1], b[kFieldChars + 1];
    if (times) {
        FieldText(dialog, IDC_GENERATE_START, a);
        FieldText(dialog, IDC_GENERATE_END, b);
        // Undoes the From - 1 of the display: a start of 1.00 at 10 frames a second gives 10, so
        // frame 11. The end needs no such step.
        g.From = FrameFromTimeText(a, g.Rate, g.Last) + 1;
        g.To = FrameFromTimeText(b, g.Rate, g.Last);
    } else {
        FieldText(dialog, IDC_GENERATE_FROM, a);
        FieldText(dialog, IDC_GENERATE_TO, b);
        g.From = FrameOfText(a, g.Last);
        g.To = FrameOfText(b, g.Last);
    }
    g.From = std::clamp(g.From, 1, g.Last);
    g.To = std::clamp(g.To, 1, g.Last);
    // The end wins over the start: 30 to 12 becomes 12 to 12.
    if (g.To < g.From) g.From = g.To;
    FieldsShow(dialog);
}

void FieldFocused(HWND dialog, int id) {
    const bool time = id == IDC_GENERATE_START || id == IDC_GENERATE_END;
    RangeCheck(dialog, time ? IDC_GENERATE_TIMES : IDC_GENERATE_FRAMES);
    RangeChosen();
    FieldsShow(dialog);
    // Done after FieldsShow, because replacing the text would drop the selection.
    SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
}

BOOL Open(HWND dialog, View *view) {
    GenerateDlg = GenerateDialogState{};
    const AnimFrame *last = view ? view->KeyFrames : nullptr;
    while (last && last->Next) last = last->Next;
    if (!last) {
        // There is no script to choose from; EditView is still null, so nothing is stored.
        EndDialog(dialog, 0);
        return TRUE;
    }
    GenerateDialogState &g = GenerateDlg;
    g.EditView = view;
    g.Rate = std::max(view->FramesPerSecond, 1);
    // At least 1, because std::clamp needs its upper bound not below its lower one.
    g.Last = std::max(last->FrameNumber - 1, 1);
    g.From = view->AnimFirstFrame;
    // The view keeps the end as one past the last frame: 5 and 21 there are From 5 and To 20 here.
    // Finish adds the 1 back.
    g.To = view->AnimEndFrame - 1;
    // A range kept from an earlier, longer script is held within this one.
    if (g.From != 0) {
        g.From = std::clamp(g.From, 1, g.Last);
        g.To = std::clamp(g.To, g.From, g.Last);
    }
    RangeCheck(dialog, g.From == 0 ? IDC_GENERATE_ALL : IDC_GENERATE_FRAMES);
    CheckRadioButton(dialog, IDC_GENERATE_FRAME_FILES, IDC_GENERATE_MOVIE,
                     view->AnimOutput == AnimOutputMovie ? IDC_GENERATE_MOVIE
                                                         : IDC_GENERATE_FRAME_FILES);
    FieldsShow(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    // FALSE keeps the focus on OK. Focus landing in a field would send EN_SETFOCUS and turn All
    // into a range.
    return FALSE;
}

void Finish(HWND dialog) {
    View *view = GenerateDlg.EditView;
    view->AnimFirstFrame = GenerateDlg.From;
    view->AnimEndFrame = GenerateDlg.To + 1;
    view->AnimOutput = IsDlgButtonChecked(dialog, IDC_GENERATE_FRAME_FILES) == BST_CHECKED
                           ? AnimOutputFrameFiles
                           : AnimOutputMovie;
    // Cleared before the dialog ends, so that a field losing focus during closing finds no
    // EditView and is not read.
    GenerateDlg = GenerateDialogState{};
    EndDialog(dialog, 1);
}

}  // namespace

int FrameFromTimeText(const char *text, int fps, int limit) {
    // The 0.1 recovers frames from rounded times: 0.29 at 24 frames a second is 6.96, which would
    // truncate to 6, but 7.06 gives 7.
    const double frames = std::atof(text) * static_cast<double>(fps) + 0.1;
    // Written as a negation so that not-a-number, which fails every comparison, also returns 0.
    if (!(frames > 0.0)) return 0;
    return FloatToInt32Sat(std::min(frames, static_cast<double>(limit)));
}

INT_PTR GenerateAnimationDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDCANCEL) {
            GenerateDlg = GenerateDialogState{};
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (!GenerateDlg.EditView) return FALSE;
        switch (id) {
        case IDOK: {
            // Enter in a field takes its text as leaving the field would.
            const int focused = GetDlgCtrlID(GetFocus());
            // Enter presses OK without moving the focus, so no EN_KILLFOCUS has come. The
            // comparisons need the field ids in the order From, To, Start, End.
            if (focused >= IDC_GENERATE_FROM && focused <= IDC_GENERATE_END)
                FieldsTaken(dialog, focused >= IDC_GENERATE_START);
            Finish(dialog);
            return TRUE;
        }
        case IDC_GENERATE_ALL:
            RangeCheck(dialog, id);
            // A field left by clicking All is read first; this 0 then overrides its range.
            GenerateDlg.From = 0;
            FieldsShow(dialog);
            return TRUE;
        case IDC_GENERATE_FRAMES:
        case IDC_GENERATE_TIMES:
            RangeCheck(dialog, id);
            RangeChosen();
            FieldsShow(dialog);
            return TRUE;
        case IDC_GENERATE_FRAME_FILES:
        case IDC_GENERATE_MOVIE:
            CheckRadioButton(dialog, IDC_GENERATE_FRAME_FILES, IDC_GENERATE_MOVIE, id);
            return TRUE;
        case IDC_GENERATE_FROM:
        case IDC_GENERATE_TO:
        case IDC_GENERATE_START:
        case IDC_GENERATE_END:
            if (code == EN_SETFOCUS) FieldFocused(dialog, id);
            if (code == EN_KILLFOCUS)
                FieldsTaken(dialog, id == IDC_GENERATE_START || id == IDC_GENERATE_END);
            return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}
