// What the rest of the platform layer (dialog manager, menus, controls,
// services) needs from the window manager beyond the public calls: modal
// loops, the menu bar and scroll bar areas of the frame, the MDI window
// list, input that has no window of its own, and test hooks. Internal to
// the platform layer.
#ifndef TESMAR_PLATFORM_WINDOW_INTERNAL_H
#define TESMAR_PLATFORM_WINDOW_INTERNAL_H

#include <string>
#include <vector>

#include "platform/user.h"

// ---------------------------------------------------------------- modal loops

// A modal loop (a dialog, a message box, a tracked menu) brackets itself
// with these; the services ask WindowInModalLoop() before handling work
// that must wait for the program's own loop to be idle.
void WindowModalEnter();
void WindowModalLeave();
bool WindowInModalLoop();
// When a box opens or a menu starts: sends WM_CANCELMODE to the capture
// window and releases the capture (which sends WM_CAPTURECHANGED).
void WindowCancelModes();
// Called once each time GetMessage or WaitMessage finds the queue empty,
// before it waits; while a hook is installed a wait lasts at most 100 ms,
// so the hook is called again even when no input comes.
void WindowSetIdleHook(void (*hook)());

// The window a child belongs to: its WS_CHILD parents climbed up to the
// first that is not a child (or has no parent); a window that is not a
// child answers itself.
HWND WindowTopLevelHandle(HWND hwnd);

// The WM_CTLCOLOR* messages, by which a control asks its parent for its
// colours.
inline bool WindowIsCtlColourMessage(UINT msg) {
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- frame areas

// The menu of a top-level window (or of a popup with a menu bar); the
// frame is laid out again and redrawn when it changes.
void WindowSetMenu(HWND hwnd, HMENU menu);
HMENU WindowGetMenu(HWND hwnd);

// The menu task draws and runs the menu bar, the scroll bar task the
// scroll bars of WS_HSCROLL / WS_VSCROLL windows. Every hook may be null.
struct WindowFrameHooks {
    // Height of the menu bar for a window's menu at a frame width.
    int (*menuBarHeight)(HWND hwnd, HMENU menu, int width);
    // Draws the menu bar into r (window-DC coordinates).
    void (*drawMenuBar)(HWND hwnd, HMENU menu, HDC dc, const RECT *r);
    // A press in the menu bar at a screen point; runs the menu.
    void (*menuBarPress)(HWND hwnd, HMENU menu, POINT screenPt);
    // Alt or F10 (key 0) or Alt with a letter: WM_SYSCOMMAND SC_KEYMENU.
    void (*keyMenu)(HWND hwnd, HMENU menu, UINT key);
    // The system menu box of an MDI child (its frame or the frame's menu
    // bar while maximised) was pressed at a screen point.
    void (*systemMenuPress)(HWND child, POINT screenPt);
    // Draws a scroll bar (bar is SB_HORZ 0 or SB_VERT 1) into r.
    void (*drawScrollBar)(HWND hwnd, int bar, HDC dc, const RECT *r);
    // A press in a scroll bar at a screen point; runs the tracking.
    void (*scrollBarPress)(HWND hwnd, int bar, POINT screenPt);
};
void WindowSetFrameHooks(const WindowFrameHooks &hooks);
// The menu bar and scroll bar rectangles in window coordinates (empty
// when the window has none).
void WindowMenuBarRect(HWND hwnd, RECT *out);
void WindowScrollBarRect(HWND hwnd, int bar, RECT *out);
// Lays the frame out again (menu changed, scroll bar shown) and redraws it.
void WindowFrameChanged(HWND hwnd);
// Redraws the frame only (DrawMenuBar).
void WindowRedrawFrame(HWND hwnd);
// Loads a class's menu for a top-level window created without one (the
// menu task installs LoadMenu here); until then class menus are ignored.
void WindowSetClassMenuLoader(HMENU (*loader)(HINSTANCE instance, const char *name));

// ---------------------------------------------------------------- MDI

struct MdiListEntry {
    HWND child;
    UINT id;  // idFirstChild + place in the list
    std::string title;
    bool active;
};
// The children of an MDI client in list order (creation order).
std::vector<MdiListEntry> MdiWindowList(HWND client);
// The popup named in the client's CLIENTCREATESTRUCT (or WM_MDISETMENU).
HMENU MdiWindowMenu(HWND client);
// Called whenever the list changes (a child created, destroyed, renamed,
// activated) and at WM_MDIREFRESHMENU: the menu task appends the entries
// to the Window popup. Answers the hook it replaces.
typedef void (*MdiWindowListHook)(HWND client, HMENU windowMenu,
                                  const std::vector<MdiListEntry> &list);
MdiWindowListHook MdiSetWindowListHook(MdiWindowListHook hook);

// ---------------------------------------------------------------- input without a window

// Files dropped on the screen, with the window under the drop point; the
// services turn them into WM_DROPFILES for windows that accept files.
void WindowSetDropFilesHook(void (*hook)(HWND target, POINT screenPt,
                                         const std::vector<std::string> &paths));

// ---------------------------------------------------------------- tests

// Destroys every window, empties the queue, kills the timers, forgets
// focus, capture, key state and the main window, frees the cursor clip and
// puts the monotonic clock back. Registered classes stay.
void WindowSystemReset();
// Turns every backend event waiting into its messages (normally each is
// turned when a read of the queue reaches it), draws the desktop and the
// frames and presents the screen, as the loop does before it waits; WM_PAINT
// is not dispatched.
void WindowComposeNow();
// The main window: the first top-level overlapped window.
HWND WindowMainWindow();

#endif
