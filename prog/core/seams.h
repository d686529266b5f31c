// The calls that lower libraries make up into the windows of the program.
// The code below the windows cannot name them, so each is a pointer that
// starts as a call doing nothing, which is what the call means while no such
// window exists (headless tools, tests); the window code named on each
// installs the real one. Tests may put in their own and put the default back.
#ifndef TESMAR_CORE_SEAMS_H
#define TESMAR_CORE_SEAMS_H

#include "platform/win_types.h"

struct View;

// Paints the view with the partial image of a render that is running, when
// the Show button asks for it. Installed by ViewWindowRegister (ui/view_window).
extern void (*RenderPaint)(HDC dc, View *view);
void RenderPaintNone(HDC dc, View *view);

// Resizes the view's window, neither moving nor reordering it, so that its
// client area is WindowWidth plus the 29-pixel tool strip by WindowHeight,
// and invalidates it; called after a saved view is read into a view that
// has a window. Installed by ViewWindowRegister (ui/view_window).
extern void (*ViewWindowFit)(View *view);
void ViewWindowFitNone(View *view);

// Clears the view window's reference to a view that is being destroyed.
// Installed by ViewWindowRegister (ui/view_window).
extern void (*ViewWindowDetach)(View *view);
void ViewWindowDetachNone(View *view);

// Destroys the probe window of a view that is being destroyed, through the
// MDI client, and refreshes the Window menu. Installed by
// ViewWindowRegister (ui/view_window).
extern void (*ViewProbeWindowClose)(View *view);
void ViewProbeWindowCloseNone(View *view);

// Whether the view window handles a command that the frame forwards to it;
// the frame greys the menu items of those it does not. Installed by
// ViewWindowRegister (ui/view_window); the default handles none.
extern bool (*ViewCommandAvailable)(int id);
bool ViewCommandAvailableNone(int id);

// The status bar's share of the busy calls: the message pane's text, the
// progress and percentage panes, the Stop (IDC_STATUS_STOP) and Show
// (IDC_STATUS_SHOW) buttons, the first six popups of the frame's menu bar,
// and the dispatch of the messages queued for the bar and its buttons.
// Installed by StatusBarInit (ui/status_bar).
extern void (*StatusShowText)(const char *text);
extern void (*StatusShowProgress)(float fraction);
extern void (*StatusShowBusyButton)(int buttonId, int show);
extern void (*StatusEnableMenus)(int enable);
extern void (*StatusPump)();

#endif
