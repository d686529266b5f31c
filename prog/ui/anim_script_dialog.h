// The Edit Script dialog: a view's key-frame script on a timeline of 10
// pixels a frame with whole seconds marked, where knobs are pressed,
// dragged and panned, with Copy, Delete and Edit of the current key frame,
// the frame rate, and the script's length. It edits a working copy, which
// OK installs in the view, Cancel drops and Edit hands to the key-frame
// edit.
#ifndef TESMAR_UI_ANIM_SCRIPT_DIALOG_H
#define TESMAR_UI_ANIM_SCRIPT_DIALOG_H

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"

struct AnimFrame;
struct View;

constexpr int kTimelinePixelsPerFrame = 10;
constexpr int kTimelineMinOffset = -8;  // the scroll offset leaves room for the first knob
constexpr int kScriptRateMin = 1, kScriptRateMax = 100;

// The dialog's state; one dialog at a time.
struct ScriptDialogState {
    View *EditView;
    AnimFrame *Head;     // the working copy, owned until OK, Cancel or Edit
    AnimFrame *Current;  // the knob drawn sunken
    int Rate;
    RECT Strip;     // the timeline's client area, its own coordinates
    int Offset;     // pixels of timeline scrolled off at the left, >= -8
    int MaxOffset;  // the largest offset; the scroll bar shows only when >= 0
    int KnobY;      // centre row of the knobs
    bool KnobDrag, Pan;
    int PanStartX, PanStartOffset;
    int BoxX;  // where the dragged knob's inverted box is drawn
};
extern ScriptDialogState ScriptDlg;

// Dialog 62 with the View as parameter: ends with 0 (Cancel or failure), 1
// (OK, the working copy installed) or 2 (Edit: the key-frame edit began).
INT_PTR EditScriptDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The time of a frame at fps frames a second as "%.2f" seconds, in a
// buffer that the next call overwrites.
const char *FrameTimeText(int frame, int fps);
// "%d" of n centred in the 32 x 16 box below (x, y), on a transparent
// background.
void TimelineDrawNumber(HDC dc, int x, int y, int n);

// The script's rules, on a working copy. Each key frame keeps its time when
// the rate changes (several may come to share a number at a lower rate).
void ScriptRenumber(AnimFrame *head, int oldRate, int newRate);
// Puts a key frame at timeline position x (pixels from frame 1): not before
// the frame after its predecessor's, never before frame 1; the key frames
// after it move by as much.
void ScriptPlace(AnimFrame *frame, int x);
// The largest scroll offset for a strip of that width: the timeline always
// reaches to the whole second after the last key frame.
int ScriptMaxOffset(const AnimFrame *head, int rate, int stripWidth);

// The timeline's part of the dialog (anim_script_timeline.cpp).
void TimelineLayout(HWND dialog);
void TimelineDraw(const DRAWITEMSTRUCT *request);
void TimelinePress(HWND dialog, POINT p);
void TimelineMove(HWND dialog, POINT p);
void TimelineRelease(HWND dialog, POINT p);
void TimelineDragsEnd(HWND dialog);
void TimelineScroll(HWND dialog, int request, int thumb);
// After every change: the read-outs, the largest offset, the offset held
// within it, the scroll bar and a repaint of the strip.
void ScriptDialogUpdate(HWND dialog);

#endif
