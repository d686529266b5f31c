// What the control classes, the dialog manager and the menus share: the
// state word of a control window, notifications to the parent, colours and
// the drawing of the common 3-D look. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_CONTROLS_INTERNAL_H
#define TESMAR_PLATFORM_CONTROLS_INTERNAL_H

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_internal.h"

// Every control class keeps a pointer to its state record in its first
// extra word; the record is made at WM_NCCREATE and freed at WM_NCDESTROY.
#define CONTROL_EXTRA_BYTES ((int)sizeof(void *))

template <class T> T *ControlStateOf(HWND hwnd) {
    return reinterpret_cast<T *>(GetWindowLongPtr(hwnd, 0));
}
inline void ControlSetState(HWND hwnd, void *state) {
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// Answers WM_PAINT between BeginPaint and EndPaint; `draw(dc)` is skipped
// when there is nothing to draw on.
template <class Draw> LRESULT ControlPaint(HWND hwnd, Draw draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) draw(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// WM_COMMAND to the parent: the control's id and `code` in wParam, the
// control as lParam.
void ControlNotify(HWND control, int code);
// The font a control draws with: the one WM_SETFONT gave it, else the
// default GUI font.
HFONT ControlFontOr(HFONT font);
// The height of a line of text in that font (ControlFontOr), at least 1.
int ControlFontLineHeight(HFONT font);
// WM_SETFONT, WM_GETFONT, WM_SETTEXT and WM_ENABLE for a control that
// shows its window text in `*font`: every change repaints it whole (a new
// font only when lParam asks). Other messages go to DefWindowProc.
LRESULT ControlCaptionMessage(HWND hwnd, HFONT *font, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_LBUTTONUP, WM_CAPTURECHANGED and WM_CANCELMODE end a drag the control
// follows with the mouse captured (`*tracking`); only the release gives
// the capture back itself, the other two come while it is taken away.
LRESULT ControlDragEnd(UINT msg, bool *tracking);
// Selects the parent's WM_CTLCOLOR* answer into the DC (text and
// background colours the parent sets) and answers the brush to fill with:
// the parent's when it gave one, else the system colour's.
HBRUSH ControlColourBrush(HWND control, HDC dc, UINT ctlColourMsg, int sysColour);

// The common look.
void DrawFill(HDC dc, const RECT &r, COLORREF colour);
// A raised button face (sunken when pressed) with its two-pixel edges.
void DrawButtonFace(HDC dc, const RECT &r, bool pressed, bool defaultFrame);
// The two-pixel sunken border of edit boxes, list boxes and check boxes;
// answers the rectangle inside it.
RECT DrawSunkenBorder(HDC dc, const RECT &r);
// One-pixel etched line frame (group boxes).
void DrawEtchedFrame(HDC dc, const RECT &r);
// Text with '&' prefixes; greyed draws it embossed for disabled controls.
void DrawControlText(HDC dc, const char *text, RECT r, UINT format, bool greyed);
// A small solid arrow pointing up (0), down (1), left (2) or right (3),
// centred in r.
void DrawArrowGlyph(HDC dc, const RECT &r, int direction, COLORREF colour);
// The check mark of check boxes and menus, centred in r.
void DrawCheckGlyph(HDC dc, const RECT &r, COLORREF colour);

// The siblings of a control's WS_GROUP group in order, the control included:
// from the nearest sibling at or before it with WS_GROUP up to the next one.
std::vector<HWND> ControlGroupOf(HWND control);

// The mnemonic of a text: the character after a single '&', lowered; 0 if none.
int TextMnemonic(const char *text);

// Window scroll bars and scroll bar controls share one engine
// (scrollbar_engine.cpp).
struct ScrollState {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    bool disabled = false;
};
// The state of a window's own bar (SB_HORZ, SB_VERT), made on first use, or
// of a scroll bar control (SB_CTL); null for an invalid window.
ScrollState *ScrollStateFor(HWND hwnd, int bar);
void ScrollForget(HWND hwnd);
int ScrollClampPos(const ScrollState &s, int pos);
// Parts of a bar.
enum ScrollPart {
    ScrollNone = 0,
    ScrollArrowLess,
    ScrollArrowMore,
    ScrollPageLess,
    ScrollPageMore,
    ScrollThumb
};
void ScrollDraw(HDC dc, const RECT &r, bool vertical, const ScrollState &s, ScrollPart pressed);
ScrollPart ScrollHitTest(const RECT &r, bool vertical, const ScrollState &s, POINT p);
// Tracks a press on a bar whose rectangle is `screenRect` until the button
// is released: sends the requests to `target` (WM_HSCROLL / WM_VSCROLL with
// `control` as lParam) and redraws through `redraw`.
void ScrollTrack(HWND captureWindow, HWND target, HWND control, int bar, const RECT &screenRect,
                 bool vertical, POINT screenPt);
// Redraws a bar: the frame of a window's own bar, the control's client area.
void ScrollRedraw(HWND hwnd, int bar);
// Installs the window scroll bar hooks into the frame hooks table.
void ScrollFillFrameHooks(WindowFrameHooks *hooks);

// Modal tracking loops (scroll bars, combo lists, menus): the next message
// for the loop, waiting; false when WM_QUIT arrived (it is posted again).
bool TrackNextMessage(MSG *msg);

// Controls register their classes through this list (controls_register.cpp).
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The dialog manager hands a static the picture it loaded for an SS_ICON or
// SS_BITMAP item: wParam IMAGE_ICON or IMAGE_BITMAP, lParam the handle,
// which the static destroys with itself.
#define STM_TAKEIMAGE 0x03B0

#define COMBO_LIST_CLASS "TesmarComboList"

#endif
