// The status bar along the bottom of the frame (class "TesmarStatusBar"):
// a message pane, a progress bar, a percentage, and the Stop and Show
// buttons that appear only while a long operation runs. Everything it shows
// is drawn at once when it changes, so that it stays current while a long
// operation blocks the message loop.
#ifndef TESMAR_UI_STATUS_BAR_H
#define TESMAR_UI_STATUS_BAR_H

#include <cstdint>

#include "platform/user.h"

#define STATUS_BAR_CLASS "TesmarStatusBar"

// The frame menu's popups, by their place on the menu bar.
enum { StatusPopupCount = 8 };

struct StatusBar {
    float Progress;  // the fraction last drawn in the progress pane
    int Height;      // of the bar, in pixels
    HWND StopButton, ShowButton;
    HBITMAP StopBitmap, ShowBitmap;
    int MenuTextId;  // string id of the menu help last shown
    HWND Window;
    HWND Frame;
    HMENU
    Popups[StatusPopupCount];  // File, Edit, View, Options, ColorTables, Animate, Window, Help
    HWND FocusBeforeShow;      // focus window when the Show button was shown
    char Text[256];            // the message pane's text
    HFONT Font;
    int Border;          // B: the system's thin border height
    int TextPaneWidth;   // 21 W, W the font's widest character
    int ValuePaneWidth;  // 3 W
};
extern StatusBar TheStatusBar;

// At start-up, before the frame exists: the font, the measures, the two
// bitmaps and the window class, and the busy calls drawing on the bar from
// now on. FALSE when the class cannot be registered.
BOOL StatusBarInit(HINSTANCE instance);
// In the frame's creation (after its MDI client and menu exist): the bar at
// the bottom of the frame's client area, with its hidden buttons. Answers
// the bar, or null.
HWND StatusBarCreate(HWND frame);
// On every size change of the frame that is not a minimise: the bar at the
// bottom, the buttons at its right end when they fit (else out of sight),
// and the MDI client over the rest of the client area.
void StatusBarLayout(HWND mdiClient);
// At frame destruction: the font, the bitmaps, the buttons and the bar.
void StatusBarDestroy();

// The message pane's text: the string with that id (empty when the string
// table has none); drawn at once when draw is non-zero.
void StatusSetText(int stringId, int draw);
// The message pane's text as given (at most 255 characters kept).
void StatusSetMessage(const char *text, int draw);
void StatusDrawText();
// Progress and percentage for a fraction 0..1, drawn at once; a null dc
// draws through the bar's own.
void StatusDrawProgress(HDC dc, float fraction);
// Shows or hides IDC_STATUS_STOP or IDC_STATUS_SHOW; showing the Show
// button gives it the focus, hiding it gives the focus back.
void StatusShowButton(int buttonId, int show);
// Enables (1) or disables (0, without greying) the first six popups of the
// frame's menu bar: File, Edit, View, Options, ColorTables, Animate.
void MenuBarEnable(int enable);

// Menu help. `flags` is the selection notice's flag word (0xFFFF when the
// menu closes); `popup` the popup that the item opens, or null.
void StatusMenuSelect(HMENU menu, UINT itemId, HMENU popup, UINT flags);
// The frame's WM_MENUSELECT handed on as it came.
void StatusOnMenuSelect(WPARAM wParam, LPARAM lParam);

void StatusSetFrameText(int frameNumber, int frameCount);
void StatusSetSavingText(int frameNumber, int frameCount);
// "Rendered in ..." for a time in milliseconds, drawn at once.
void StatusShowRenderTime(int64_t milliseconds);

// The percentage pane's text for a fraction: "%d%%" of its whole percent,
// empty at 0 (and for anything not above 0).
void StatusPercentText(float fraction, char *out, int size);

// Dispatches every pending message of the bar and its two buttons, leaving
// all other messages queued.
void StatusBarPump();

LRESULT StatusBarWndProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
