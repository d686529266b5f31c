// The frame window (class "TesmarFrame"): the MDI frame holding the client
// with the view windows, the menu bar "Vol" and the status bar. The
// commands of its table (Open, Exit, the recent files, New View, Duplicate
// View, the window arrangement commands, Close All, the window list and
// About) it handles itself; every other command is sent on to the active
// view window, and only while that window is alive.
#ifndef TESMAR_UI_FRAME_WINDOW_H
#define TESMAR_UI_FRAME_WINDOW_H

#include <string>

#include "platform/user.h"

struct CommandRow;

#define FRAME_CLASS "TesmarFrame"
#define VIEW_CLASS "TesmarView"
#define PROBE_CLASS "TesmarProbe"
#define FRAME_TITLE "Tesmar"

// The hand-off message: wParam a ticket of the hand-off queue (0 for an
// empty command line), lParam 0; the frame answers 1.
#define WM_HANDOFF WM_USER

// The tool strip's width beside a view's image area.
#define TOOL_STRIP_WIDTH 29

// The file-dialog filters: description and pattern pairs, each nul-ended,
// the list ended by an empty description.
enum FileFilterKind {
    FilterOpen = 0,
    FilterSaveData,
    FilterImage,  // images and animation frame files
    FilterMovie,
    FilterView,
    FilterCmapLoad,
    FilterCmapSave,
    FilterTemplate,
    FilterCount
};
extern char FileFilters[FilterCount][256];
extern int OpenFilterIndex;        // 1 until a filter is chosen in the Open dialog
extern UINT ListSelChangeMessage;  // "commdlg_LBSelChangedNotify"
extern DWORD CustomColors[16];     // grey levels for the colour chooser
extern UINT TransformClipFormat;   // "TesmarXform"

// Registers "TesmarFrame". FALSE when the class cannot be registered.
BOOL FrameWindowRegister(HINSTANCE instance);
// Creates the frame (FrameWindow) with its MDI client, status bar, menus,
// palette, filters and settings; null when it cannot be made.
HWND FrameWindowCreate(HINSTANCE instance);

// At exit, after the frame has gone: the class icon.
void FrameWindowRelease();

LRESULT FrameWndProc(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam);
void FrameOnCommand(HWND frame, int id, HWND control, int code);

// Sends a command to the active view window when one exists and is still a
// window; answers whether it was sent.
BOOL FrameForwardCommand(int id, HWND control, int code);

// The view windows call this when they are activated (window) and destroyed
// (null for the one going), so that ActiveViewWindow never names a dead
// window.
void FrameViewActivated(HWND viewWindow);
void FrameViewDestroyed(HWND viewWindow);

// The frame's row for a command, or null when the command is forwarded.
const CommandRow *FrameCommandFind(int id);

// Enables and greys every menu item by the row of its command in the
// frame's or the view window's table (greyed without one), and checks
// Auto Render by the current view.
void MenuInit(HMENU menuBar);

// Builds one filter from string id (its last character separates the
// fields); the default pattern alone when the string is missing.
void FilterLoad(char *buffer, int size, UINT id, const char *defaultPattern);

#endif
