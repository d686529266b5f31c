// The Edit Script dialog's timeline: drawing, knob presses and drags, the
// pan and the scroll bar.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "surfaces.h"
#include "ui/anim_script_dialog.h"
#include "ui/owner_draw.h"

namespace {

// Rows of the strip, from its client rectangle.
struct Rows {
    int MajorTop, MajorBottom, MinorTop, MinorBottom, LabelTop;
};

// For a strip from 0 to 80, second marks run from 12 to 58, frame marks from 22 to 48, and labels
// start at 58.
Rows RowsOf(const RECT &s) {
    return {s.top + 12, s.bottom - 22, s.top + 22, s.bottom - 32, s.bottom - 22};
}

const AnimFrame *LastOf(const AnimFrame *head) {
    while (head && head->Next) head = head->Next;
    return head;
}

// The knob's centre on the timeline, before scrolling.
int64_t KnobX(const AnimFrame *f) {
    // Frame 1 sits at 0 and frame 4 at 30. The product is made in 64 bits because frame numbers
    // reach INT32_MAX.
    return static_cast<int64_t>(kTimelinePixelsPerFrame) *
           (static_cast<int64_t>(f->FrameNumber) - 1);
}

HWND Strip(HWND dialog) { return GetDlgItem(dialog, IDC_SCRIPT_TIMELINE); }

// Mouse messages come in the dialog's coordinates, while Strip, KnobY and BoxX are in the strip's
// own.
POINT ToStrip(HWND dialog, POINT p) {
    MapWindowPoints(dialog, Strip(dialog), &p, 1);
    return p;
}

void Repaint(HWND dialog) {
    HWND strip = Strip(dialog);
    InvalidateRect(strip, nullptr, FALSE);
    UpdateWindow(strip);
}

// Drawing and erasing are the same call: a second inversion at the same x restores the pixels.
// Callers therefore have to keep BoxX equal to where the box now stands.
void BoxInvert(HWND dialog, int x) {
    HWND strip = Strip(dialog);
    HDC dc = GetDC(strip);
    if (!dc) return;
    ClipInsideFrame3D(dc, &ScriptDlg.Strip, 1);
    InvertSquare(dc, x, ScriptDlg.KnobY);
    ReleaseDC(strip, dc);
}

void Line(HDC dc, int x, int top, int bottom) {
    // In a very low strip the rows from RowsOf can cross over; such a mark is left out.
    if (bottom <= top) return;
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, bottom);
}

// MaxOffset is far below zero for a short script. Raising the upper bound to the minimum keeps
// std::clamp's bounds in order, and the offset is then -8.
int OffsetHeld(int o) {
    return std::clamp(o, kTimelineMinOffset, std::max(ScriptDlg.MaxOffset, kTimelineMinOffset));
}

void OffsetSet(HWND dialog, int o) {
    if (o == ScriptDlg.Offset) return;
    ScriptDlg.Offset = o;
    SetScrollPos(GetDlgItem(dialog, IDC_SCRIPT_SCROLL), SB_CTL, o, TRUE);
    Repaint(dialog);
}

// Measured from the press rather than from the last move, so reaching a limit does not lose the
// pointer's place. Pressed at x 100 with offset 20, a pointer at 70 gives 50.
int PanOffsetAt(int x) { return OffsetHeld(ScriptDlg.PanStartOffset + (ScriptDlg.PanStartX - x)); }

}  // namespace

void ScriptRenumber(AnimFrame *head, int oldRate, int newRate) {
    if (oldRate < 1 || newRate < 1) return;
    for (AnimFrame *f = head; f; f = f->Next) {
        const int64_t n = static_cast<int64_t>(f->FrameNumber) - 1;
        // Whole seconds and the remainder are scaled apart, rounding down. Going from 15 to 10,
        // frame 38 has n = 37: 7 * 10 / 15 = 4 plus 2 * 10 = 20 gives 24, so frame 25.
        const int64_t m = (n % oldRate) * newRate / oldRate + (n / oldRate) * newRate;
        f->FrameNumber = static_cast<int32_t>(std::clamp<int64_t>(m + 1, 1, INT32_MAX));
    }
}

void ScriptPlace(AnimFrame *frame, int x) {
    // Adding 5 rounds to the nearest frame, counted from 0: x 34 gives 3 and x 35 gives 4.
    int64_t number = (static_cast<int64_t>(x) + 5) / kTimelinePixelsPerFrame;
    // number counts from 0 here and the predecessor's from 1, so the larger of the two, plus 1
    // below, falls at least one frame after it. With the predecessor at 4, x 12 gives 1, raised to
    // 4, then frame 5.
    if (frame->Prev) number = std::max<int64_t>(number, frame->Prev->FrameNumber);
    // A first key frame dragged left of the timeline's start stays at 1.
    number = std::max<int64_t>(number + 1, 1);
    const int64_t delta = number - frame->FrameNumber;
    // One fixed shift for this key frame and its followers keeps the gaps between them, except
    // where the limits cut in.
    for (AnimFrame *f = frame; f; f = f->Next)
        f->FrameNumber =
            static_cast<int32_t>(std::clamp<int64_t>(f->FrameNumber + delta, 1, INT32_MAX));
}

int ScriptMaxOffset(const AnimFrame *head, int rate, int stripWidth) {
    const AnimFrame *last = LastOf(head);
    if (!last || rate < 1) return -stripWidth;
    // The added second holds even when the last key frame falls exactly on one: frame 31 at rate
    // 15 gives 3 seconds, or 450 pixels, so a strip 300 wide may scroll to 150.
    const int64_t seconds = (static_cast<int64_t>(last->FrameNumber) - 1) / rate + 1;
    const int64_t m = kTimelinePixelsPerFrame * rate * seconds - stripWidth;
    // Half the int range leaves room for the sums that are later made with the offset.
    return static_cast<int>(std::clamp<int64_t>(m, INT32_MIN / 2, INT32_MAX / 2));
}

void TimelineDrawNumber(HDC dc, int x, int y, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    RECT box = {x - 16, y, x + 16, y + 16};
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &box, DT_CENTER | DT_SINGLELINE | DT_TOP | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
}

// Strip and KnobY are set only here, so this has to run before anything measures, draws or hits
// knobs. The 8 taken off puts the knobs 4 pixels above the middle: 36 in a strip from 0 to 80.
void TimelineLayout(HWND dialog) {
    GetClientRect(Strip(dialog), &ScriptDlg.Strip);
    ScriptDlg.KnobY = (ScriptDlg.Strip.top + ScriptDlg.Strip.bottom - 8) / 2;
}

void TimelineDraw(const DRAWITEMSTRUCT *request) {
    if (!ScriptDlg.Head) return;
    HDC dc = request->hDC;
    const RECT &s = ScriptDlg.Strip;
    // RestoreDC at the end undoes the clipping set below. The frame is drawn first, since the clip
    // region then shuts out its edge.
    int saved = SaveDC(dc);
    DrawFrame3D(dc, &s, 1, 0);
    ClipInsideFrame3D(dc, &s, 1);
    const Rows rows = RowsOf(s);
    const int o = ScriptDlg.Offset, r = ScriptDlg.Rate;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Frame indexes from the first one whose label can show, on until the
    // strip's right edge.
    int first = std::max(0, (o - 16) / kTimelinePixelsPerFrame);
    for (int i = first;; ++i) {
        const int64_t x64 = static_cast<int64_t>(kTimelinePixelsPerFrame) * i - o;
        // Labels reach 16 pixels either side of their mark, so marks just past the right edge
        // still count.
        if (x64 > s.right + 16) break;
        const int x = static_cast<int>(x64);
        // i counts frames from 0, so each multiple of the rate is a whole second. The rate is held
        // at 1 or more while a script is open.
        if (i % r == 0) {
            Line(dc, x, rows.MajorTop, rows.MajorBottom);
            TimelineDrawNumber(dc, x, rows.LabelTop, i / r);
        } else {
            Line(dc, x, rows.MinorTop, rows.MinorBottom);
        }
    }
    SelectObject(dc, oldPen);
    for (const AnimFrame *f = ScriptDlg.Head; f; f = f->Next) {
        const int64_t x = KnobX(f) - o;
        // Skips knobs that are wholly outside, and so makes the narrowing to int below lossless.
        if (x < s.left - 8 || x > s.right + 8) continue;
        DrawKnob(dc, static_cast<int>(x), ScriptDlg.KnobY, f == ScriptDlg.Current);
    }
    RestoreDC(dc, saved);
}

// Can be called at any time, with or without a drag. A first key frame is dragged without a box,
// so there is none to erase for it.
void TimelineDragsEnd(HWND dialog) {
    if (ScriptDlg.KnobDrag && ScriptDlg.Current && ScriptDlg.Current->Prev)
        BoxInvert(dialog, ScriptDlg.BoxX);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters this function
    // again; with KnobDrag still set, the box would be inverted twice and reappear.
    ScriptDlg.KnobDrag = ScriptDlg.Pan = false;
    if (GetCapture() == dialog) ReleaseCapture();
}

void TimelinePress(HWND dialog, POINT dialogPoint) {
    if (!ScriptDlg.Head) return;
    TimelineDragsEnd(dialog);
    const POINT p = ToStrip(dialog, dialogPoint);
    const RECT &s = ScriptDlg.Strip;
    if (p.x < s.left || p.x >= s.right || p.y < s.top || p.y >= s.bottom) return;
    const int64_t X = static_cast<int64_t>(p.x) + ScriptDlg.Offset;
    AnimFrame *hit = nullptr;
    for (AnimFrame *f = ScriptDlg.Head; f && !hit; f = f->Next)
        if (std::llabs(X - KnobX(f)) < 8 && std::abs(p.y - ScriptDlg.KnobY) < 8) hit = f;
    if (hit) {
        // Pressing another knob selects it and places it under the pointer at once, so an
        // off-centre press can already shift it: frame 4 stands at 30, and a press at 36 puts it
        // on frame 5.
        if (hit != ScriptDlg.Current) {
            ScriptDlg.Current = hit;
            ScriptPlace(hit, static_cast<int>(X));
            ScriptDialogUpdate(dialog);
        }
        if (hit->FrameNumber != 1) {
            ScriptDlg.KnobDrag = true;
            SetCapture(dialog);
            ScriptDlg.BoxX = p.x;
            // The update above repaints the strip before it returns, so no pending paint from it
            // wipes the box.
            if (hit->Prev) BoxInvert(dialog, p.x);
        }
        return;
    }
    if (ScriptDlg.MaxOffset >= 1) {
        ScriptDlg.Pan = true;
        SetCapture(dialog);
        ScriptDlg.PanStartX = p.x;
        ScriptDlg.PanStartOffset = ScriptDlg.Offset;
    }
}

// During a knob drag only the box follows the pointer; the key frames change on release. A pan
// scrolls the picture at once but leaves the scroll bar's thumb until release.
void TimelineMove(HWND dialog, POINT dialogPoint) {
    const POINT p = ToStrip(dialog, dialogPoint);
    if (ScriptDlg.KnobDrag && ScriptDlg.Current && ScriptDlg.Current->Prev) {
        if (p.x == ScriptDlg.BoxX) return;
        BoxInvert(dialog, ScriptDlg.BoxX);
        ScriptDlg.BoxX = p.x;
        BoxInvert(dialog, p.x);
    } else if (ScriptDlg.Pan) {
        int o = PanOffsetAt(p.x);
        if (o != ScriptDlg.Offset) {
            ScriptDlg.Offset = o;
            Repaint(dialog);
        }
    }
}

void TimelineRelease(HWND dialog, POINT dialogPoint) {
    const POINT p = ToStrip(dialog, dialogPoint);
    if (ScriptDlg.Pan) {
        ScriptDlg.Offset = PanOffsetAt(p.x);
        const bool moved = ScriptDlg.Offset != ScriptDlg.PanStartOffset;
        TimelineDragsEnd(dialog);
        if (moved)
            SetScrollPos(GetDlgItem(dialog, IDC_SCRIPT_SCROLL), SB_CTL, ScriptDlg.Offset, TRUE);
        Repaint(dialog);
        return;
    }
    if (!ScriptDlg.KnobDrag) return;
    // The box is erased while the strip still shows what it was drawn over; placing and repainting
    // come after.
    TimelineDragsEnd(dialog);
    if (!ScriptDlg.Current) return;
    ScriptPlace(ScriptDlg.Current, p.x + ScriptDlg.Offset);
    ScriptDialogUpdate(dialog);
}

void TimelineScroll(HWND dialog, int request, int thumb) {
    int o = ScriptDlg.Offset;
    // A page is one second: 150 pixels at rate 15.
    const int page = kTimelinePixelsPerFrame * ScriptDlg.Rate;
    switch (request) {
    case SB_LINELEFT: o = OffsetHeld(o - kTimelinePixelsPerFrame); break;
    case SB_LINERIGHT: o = OffsetHeld(o + kTimelinePixelsPerFrame); break;
    case SB_PAGELEFT: o = OffsetHeld(o - page); break;
    case SB_PAGERIGHT: o = OffsetHeld(o + page); break;
    case SB_LEFT: o = kTimelineMinOffset; break;
    case SB_RIGHT: o = OffsetHeld(ScriptDlg.MaxOffset); break;
    case SB_THUMBPOSITION: o = std::max(thumb, kTimelineMinOffset); break;
    // Other requests, thumb tracking among them, are ignored, so dragging the thumb scrolls when
    // it is let go.
    default: return;
    }
    OffsetSet(dialog, o);
}
