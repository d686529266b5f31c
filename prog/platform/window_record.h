// The window manager's own records: classes, windows and the handle table,
// and the steps its files share. Internal to the window manager.
#ifndef TESMAR_PLATFORM_WINDOW_RECORD_H
#define TESMAR_PLATFORM_WINDOW_RECORD_H

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/region.h"
#include "platform/user.h"
#include "platform/window_internal.h"

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
    int wndExtra;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    std::string menuName;  // empty with menuId 0: no class menu
    UINT menuId;           // a numbered class menu
    int windows;           // live windows of the class: it cannot be unregistered meanwhile
};

struct MdiClientState;

struct Window {
    HWND handle;
    WindowClass *cls;
    DWORD style;
    DWORD exStyle;
    HWND parent;                 // the desktop for top-level windows; null for the desktop
    HWND owner;                  // top-level windows only
    std::vector<HWND> children;  // z-order, top first
    UINT_PTR id;
    std::string text;
    RECT rect;    // the window in its parent's client coordinates
    RECT client;  // the client area in window coordinates (from the frame layout)
    WNDPROC proc;
    LONG_PTR userData;
    HINSTANCE instance;
    std::vector<uint8_t> extra;
    HMENU menu;
    bool minimized;
    bool maximized;
    RECT restoreRect;       // where a minimised or maximised window returns to
    bool restoreMaximized;  // a minimised window that was maximised before
    Region update;          // client coordinates
    bool erasePending;
    bool frameDirty;
    bool ncActive;       // the frame is drawn active (WM_NCACTIVATE)
    UINT pressedButton;  // HT* of a frame button held down, 0 when none
    bool noRedraw;       // WM_SETREDRAW FALSE
    int procDepth;       // procedures of this window running now
    bool destroyPending;
    bool destroying;
    bool created;         // WM_CREATE has returned
    HDC ownDc;            // CS_OWNDC
    MdiClientState *mdi;  // the MDI client window's list
    bool mdiChild;
    // The client window's rectangle when the frame's WM_SIZE began: tells
    // DefFrameProc whether the program moved the client itself meanwhile.
    RECT mdiClientAtSize;
    bool mdiSizing;
};

// ---- handles (window_handles.cpp)
HWND HandleAdd(Window *w);
Window *WindowOf(HWND h);  // null for a destroyed or invalid handle
void HandleRemove(HWND h);
std::vector<HWND> HandleAll();  // every live window, in slot order
// The desktop, made on first use: the root of the tree.
Window *DesktopRecord();

// ---- classes (window_class.cpp)
WindowClass *ClassFind(const char *name);
void ClassRegisterBuiltins();

// ---- procedures (message_queue.cpp)
// Calls a procedure for a window, keeping the window alive while it runs
// and carrying out destructions that were deferred meanwhile.
LRESULT WindowCallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void QueueRemoveWindow(HWND hwnd);
void QueueReset();
void QueuePostInput(const MSG &msg, unsigned modifiers, unsigned buttons);
void QueueAddRaw(const BackendEvent &ev);
void QueueConvertAllRaw();  // every backend event waiting becomes its messages now
DWORD QueueMessageTime();

// ---- creation and destruction (window_create.cpp)
bool WindowSubtreeBusy(const Window *w);
void WindowRunDeferredDestroys();

// ---- tree (window_tree.cpp)
bool WindowIsTopLevel(const Window *w);
Window *WindowTopLevelOf(Window *w);
bool WindowIsAncestor(HWND ancestor, HWND hwnd);  // any depth, not itself
void WindowUnlink(Window *w);
// Places w among its siblings (HWND_TOP, HWND_BOTTOM or after a sibling),
// keeping topmost windows above the others and owned windows above owners.
void WindowLinkZ(Window *w, HWND insertAfter);

// ---- geometry (window_pos.cpp)
POINT WindowScreenOrigin(const Window *w);  // the window's top-left on the screen
POINT ClientScreenOrigin(const Window *w);
RECT WindowScreenRect(const Window *w);
RECT ClientScreenRect(const Window *w);
bool WindowVisibleChain(const Window *w);  // itself and every ancestor
// Moves and sizes, sending WM_SIZE / WM_MOVE as they change; kind is the
// SIZE_* of the WM_SIZE.
void WindowSetRect(Window *w, const RECT &r, bool redraw);
void WindowSendSize(Window *w);
void WindowSendMove(Window *w);
void WindowMainFillScreen();
void WindowMinimize(Window *w);
void WindowMaximize(Window *w);
void WindowRestore(Window *w);
void WindowHide(Window *w);
void WindowShow(Window *w);
RECT WindowIconicSlot(const Window *w, int n);  // parent client coordinates

// ---- frame layout and drawing (nonclient.cpp)
void NcLayout(Window *w);  // recomputes w->client from the style and size
RECT NcClientFor(DWORD style, DWORD exStyle, bool mainWindow, bool hasMenu, HWND hwnd, int width,
                 int height, bool minimized);
LRESULT NcHitTest(Window *w, POINT screenPt);
void NcPaint(Window *w);
bool NcIsActive(const Window *w);
void NcSetActive(Window *w, bool active);
LRESULT NcButtonDown(Window *w, UINT hit, POINT screenPt);
const WindowFrameHooks &FrameHooks();
HMENU (*ClassMenuLoader())(HINSTANCE, const char *);

// ---- painting (paint.cpp)
Region WindowVisibleRegion(const Window *w, bool clientOnly);  // screen coordinates
// What w and its children hide of the windows below: the area exposed when
// w goes, hides or moves, whether or not w clips its children.
Region WindowCoveredRegion(const Window *w);
// Invalidates what lies under a screen area: client parts and frames of
// every window there, and the desktop.
void ScreenInvalidate(const Region &screenArea);
void WindowInvalidateAll(Window *w);  // frame, client and children
void PaintFrames();                   // the desktop and every dirty frame, at once
HWND PaintFindWindow(HWND filter);    // the next window to get WM_PAINT
void ScreenMarkDirty();
void ScreenPresentIfDirty(bool force);
void PaintForgetWindow(Window *w);

// ---- focus and activation (focus.cpp)
void FocusWindowGone(Window *w);  // w is being hidden or destroyed
void ActivateNextAfter(Window *w);

// ---- capture and cursor (capture.cpp)
void CaptureWindowGone(Window *w);
void CursorSetPos(POINT p);  // from input, clipped
POINT CursorPos();

// ---- input (input_dispatch.cpp)
void InputPump();                           // backend events into the queue, raw
void InputConvert(const BackendEvent &ev);  // one raw event into messages
void InputApplyKeyState(const MSG &msg, unsigned modifiers, unsigned buttons);
void InputReset();

// ---- timers (timers.cpp)
// The next due timer matching the filter, rescheduled when remove is set.
bool TimerTakeDue(HWND filter, bool remove, MSG *out);
int TimerMsUntilNext();  // -1 when none
void TimerWindowGone(HWND hwnd);
void TimerReset();
bool TimerExists(HWND hwnd, UINT_PTR id, TIMERPROC proc);
void ClockReset();

// ---- MDI (mdi.cpp)
void MdiChildGone(Window *client, Window *child);
void MdiReset();

#endif
