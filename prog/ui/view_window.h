// The view window (class "TesmarView"): an MDI child of the frame that owns
// one View and shows its image right of a 29-pixel tool strip.
//
// The frame makes one by sending WM_MDICREATE to MdiClient with szClass
// "TesmarView" and lParam the View to duplicate, or 0 for a new view of
// PendingVolume (or, without one, of a volume chosen from VolumeList). The
// window then builds its View, sizes itself to the View's window size and
// renders at its first size notification. A window whose View cannot be
// made is not created (WM_MDICREATE answers null).
#ifndef TESMAR_UI_VIEW_WINDOW_H
#define TESMAR_UI_VIEW_WINDOW_H

#include "platform/user.h"

struct CommandRow;
struct View;

#define VIEW_WINDOW_CLASS "TesmarView"
#define VIEW_TOOL_STRIP_WIDTH 29

// A position in view units.
struct ViewPoint {
    float x, y;
};

// The mouse tool of the drag in progress, 0 when none: one drag at a time
// in the whole program.
extern int DragTool;
// The last pointer position of a rotate or zoom drag, in view units.
extern ViewPoint DragAnchor;
// Set while the program itself sizes a view window: size notifications
// are ignored meanwhile.
extern int ProgrammaticResize;
// A key frame of some view is being edited.
extern int KeyFrameEditing;
// Ends the editing of a key frame, keeping it when save is non-zero; the
// key-frame editor installs it. While none is installed the prompt on
// activation only ends the editing state.
extern void (*ViewKeyFrameEditEnd)(View *view, int save);

// Registers "TesmarView" and connects the renderer's paint and the view
// lifecycle's window hooks to this window. FALSE when the class cannot be
// registered.
BOOL ViewWindowRegister(HINSTANCE instance);
// At exit: the tool-strip bitmaps and the hooks.
void ViewWindowRelease();

LRESULT ViewWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Builds the window's View (a duplicate of source, or a new view) with its
// tool strip; 1, or 0 when no View could be made.
int ViewCreateWindowState(HWND window, View *source);

// Paints the image area of a view (x >= 29): black while it holds no
// finished image, else its Pixmap with annotations and axes.
void ViewPaint(HDC dc, View *view);

// For CurrentView's window only: renders (blink 0) and answers RenderDone,
// RenderStopped or RenderFailed, or flashes the feedback box (blink 1) and
// answers 0. Any other window answers 0 and nothing happens.
int ViewRenderOrBlink(HWND window, int blink);

// Redraws the tool-strip button of the view's MouseTool up or pressed.
void ToolButtonDraw(HWND window, View *view, int pressed);

// The commands that reach a view window (menu, accelerators, tool strip):
// the row of the window's table for the id runs on CurrentView while its
// menu item would be enabled; nothing happens otherwise. Answers 0.
int ViewOnCommand(HWND window, int id);
// The view window's row for a command, or null.
const CommandRow *ViewCommandFind(int id);
// Whether the view window has a row for a command and that command's menu
// item is enabled now; the frame greys the others.
bool ViewCommandEnabled(int id);

// The View kept in a view window's user data, or null.
View *ViewOfWindow(HWND window);

#endif
