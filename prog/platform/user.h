// The window system: classes and procedures, the message queue, painting,
// timers, focus, activation, capture, the cursor and keyboard state, window
// geometry and the multiple-document frame. One thread; every call is made
// from it. Message numbers are ours except WM_USER; numbers 0x0300..0x03FF
// are left free for the messages of the layer's own control classes.
#ifndef TESMAR_PLATFORM_USER_H
#define TESMAR_PLATFORM_USER_H

#include <cstdint>

#include "platform/gdi.h"
#include "platform/styles.h"
#include "platform/win_types.h"

typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;

#ifndef CALLBACK
#define CALLBACK
#endif

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// ---------------------------------------------------------------- messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
// wParam TRUE: the session ends once the message returns; save what must
// outlive the program.
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_CONTEXTMENU 0x007B
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_MDIREFRESHMENU 0x0234
#define WM_DROPFILES 0x0233
#define WM_CAPTURECHANGED 0x0215
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400
#define WM_APP 0x8000
// RegisterWindowMessage answers numbers from here up.
#define WM_REGISTERED_FIRST 0xC000

// WM_ACTIVATE (low word of wParam)
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE (wParam)
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Mouse message wParam: buttons and keys held.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Signed mouse coordinates (they lie outside the window while captured).
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// WM_NCHITTEST answers.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

// WM_SYSCOMMAND (wParam & 0xFFF0)
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// WM_MOUSEACTIVATE answers.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// ---------------------------------------------------------------- records

struct WNDCLASS {
    UINT style;  // CS_*
    WNDPROC lpfnWndProc;
    int cbClsExtra;  // accepted and ignored
    int cbWndExtra;  // bytes of extra words, read with Get/SetWindowLongPtr
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // A brush, or (HBRUSH)(COLOR_* + 1) for a system colour; null leaves
    // erasing to the window.
    HBRUSH hbrBackground;
    const char *lpszMenuName;
    const char *lpszClassName;
};

struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char *lpszName;
    const char *lpszClass;
    DWORD dwExStyle;
};

// The creation parameter of the MDI client window.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;  // the popup the window list is appended to
    UINT idFirstChild;  // the command id of the first entry (4480 here)
};

// WM_MDICREATE's parameter; a child's WM_CREATE gets a CREATESTRUCT whose
// lpCreateParams points at this record.
struct MDICREATESTRUCT {
    const char *szClass;
    const char *szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;  // the program's own creation parameter
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // the background still needs erasing
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// ---------------------------------------------------------------- classes

// Class names are matched without regard to case; registering a name twice
// fails. The layer's own classes ("MDICLIENT", and the controls of the
// dialog task) are registered on first use.
BOOL RegisterClass(const WNDCLASS *wc);
BOOL UnregisterClass(const char *className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char *className, WNDCLASS *out);
int GetClassName(HWND hwnd, char *out, int size);

#define GCLP_HCURSOR (-12)
#define GCLP_HBRBACKGROUND (-10)
#define GCL_STYLE (-26)
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// ---------------------------------------------------------------- creation

#define CW_USEDEFAULT ((int)0x80000000)

// Sends WM_NCCREATE, WM_CREATE (-1 fails the creation: the window is
// destroyed and null answered), then WM_SIZE and WM_MOVE with the final
// geometry (maximised or minimised when the style asks), then shows the
// window when WS_VISIBLE is set. A window that
// destroys itself in those handlers also gives null. The first top-level
// overlapped window is the main window: it fills the screen and its text is
// the backend window's title.
HWND CreateWindowEx(DWORD exStyle, const char *className, const char *windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                    HINSTANCE instance, void *param);
inline HWND CreateWindow(const char *className, const char *windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                         void *param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}
// Sends WM_DESTROY (parent first) and WM_NCDESTROY (children first), then
// frees the window; owned windows go first. Called while a procedure of
// the window or of one of its children runs, it answers TRUE and destroys
// once the outermost such procedure has returned.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---------------------------------------------------------------- messages

// Synchronous and nestable; 0 for a destroyed or invalid window.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queued; FALSE for an invalid window. A null window posts a message to
// the queue itself (DispatchMessage drops it).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// A window filter takes the messages of that window and of its child
// windows (at any depth); (HWND)-1 takes only the messages posted to no
// window. minMsg == maxMsg == 0 takes every
// number. Posted and input messages come first, in the order they arrived;
// then WM_PAINT for a window with an invalid region; then WM_TIMER for a due
// timer; messages left out by the filters stay queued in order.
// GetMessage waits and answers 0 for WM_QUIT, -1 for an invalid filter window.
BOOL GetMessage(MSG *out, HWND hwnd, UINT minMsg, UINT maxMsg);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
BOOL PeekMessage(MSG *out, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags);
// Waits until a message is ready (input, a post, a paint or a due timer).
BOOL WaitMessage();
// Posts WM_CHAR for the control keys (Enter, Backspace, Tab, Escape and
// Ctrl with a letter); printable text arrives as WM_CHAR from the backend's
// text events. Answers TRUE when it posted one.
BOOL TranslateMessage(const MSG *msg);
// Calls the window's procedure (a timer's callback for WM_TIMER with one).
LRESULT DispatchMessage(const MSG *msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetMessageTime();
DWORD GetMessagePos();  // screen position as MAKELONG(x, y)
// Answers a number >= WM_REGISTERED_FIRST, the same for the same name
// (matched without regard to case); 0 for an empty name.
UINT RegisterWindowMessage(const char *name);

// ---------------------------------------------------------------- window words

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
// Indexes >= 0 are byte offsets into the class's extra words; an index
// that does not fit answers 0 and changes nothing.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);  // answers the old value
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// ---------------------------------------------------------------- text

BOOL SetWindowText(HWND hwnd, const char *text);    // sends WM_SETTEXT
int GetWindowText(HWND hwnd, char *out, int size);  // sends WM_GETTEXT
int GetWindowTextLength(HWND hwnd);

// ---------------------------------------------------------------- the tree

HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a popup
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);  // any depth
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// Siblings in z-order, top first (children in creation order).
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);
// A top-level window of that class (null: any) and title (null: any).
HWND FindWindow(const char *className, const char *windowName);
// The deepest visible window that takes the mouse at a screen point:
// disabled child windows, and windows answering HTTRANSPARENT to
// WM_NCHITTEST, let the point through to what lies beneath.
HWND WindowFromPoint(POINT screenPt);
// The direct child at a client point of parent (parent itself when none).
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);

HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetDlgItemText(HWND parent, int id, const char *text);
UINT GetDlgItemText(HWND parent, int id, char *out, int size);
LRESULT SendDlgItemMessage(HWND parent, int id, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- geometry

BOOL GetClientRect(HWND hwnd, RECT *out);  // (0, 0, width, height)
BOOL GetWindowRect(HWND hwnd, RECT *out);  // screen coordinates, frame included
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// x, y are in the parent's client coordinates (screen for top-level
// windows); WM_SIZE and WM_MOVE follow a change of size or place.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
// The window rectangle that gives the client rectangle r for a style.
BOOL AdjustWindowRectEx(RECT *r, DWORD style, BOOL hasMenu, DWORD exStyle);
inline BOOL AdjustWindowRect(RECT *r, DWORD style, BOOL hasMenu) {
    return AdjustWindowRectEx(r, style, hasMenu, 0);
}

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);  // it and every ancestor
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Disabled windows get no mouse or keyboard input; answers whether it was
// disabled before. Disabling the focus window's top level takes the focus away.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Points and rectangles between client coordinates (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT *pts, UINT count);
BOOL ClientToScreen(HWND hwnd, POINT *pt);
BOOL ScreenToClient(HWND hwnd, POINT *pt);

// ---------------------------------------------------------------- painting

// A DC on the client area, clipped to the visible part of it; CS_OWNDC
// windows get their own DC back, with the state they left in it.
HDC GetDC(HWND hwnd);        // null: the whole screen
HDC GetWindowDC(HWND hwnd);  // the whole window, frame included
int ReleaseDC(HWND hwnd, HDC dc);
// Sends WM_ERASEBKGND when erasing is pending, validates the update region
// and answers a DC clipped to it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
// r null: the whole client area. Child windows are invalidated with it
// unless the window has WS_CLIPCHILDREN.
BOOL InvalidateRect(HWND hwnd, const RECT *r, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT *r);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
// Sends WM_PAINT at once when the window has an invalid region.
BOOL UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT *out, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
HWND WindowFromDC(HDC dc);

// ---------------------------------------------------------------- timers

// Fires WM_TIMER from the message loop, at most one pending per timer
// however late the loop is. With a null window the answer is a new id.
// Setting an existing (window, id) again restarts it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds from a monotonic clock, or from the clock a test installed.
DWORD GetTickCount();
// Replaces the clock (timers, message times, double clicks); null puts the
// monotonic clock back.
void PlatformSetClock(DWORD (*nowMs)());
UINT GetDoubleClickTime();

// ---------------------------------------------------------------- focus and activation

// WM_KILLFOCUS goes to the old window before WM_SETFOCUS to the new one,
// both before SetFocus returns; the new window's top level is activated
// first. Answers the old focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activation of top-level windows: WM_NCACTIVATE and WM_ACTIVATE to the
// window losing it, then to the one gaining it.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// ---------------------------------------------------------------- mouse and keyboard

// Mouse messages go to the capture window, with coordinates that may lie
// outside it (negative too). The old window gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Keeps the cursor within a screen rectangle; null frees it.
BOOL ClipCursor(const RECT *r);
BOOL GetClipCursor(RECT *out);
BOOL GetCursorPos(POINT *out);
BOOL SetCursorPos(int x, int y);
// The high bit (the answer is negative) while the key is down; the low
// bit toggles at each press. Answers for the message being handled.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);

// ---------------------------------------------------------------- MDI

// The client window class, "MDICLIENT", takes a CLIENTCREATESTRUCT.
#define MDICLIENT_CLASS "MDICLIENT"
// The command ids of the window list start at idFirstChild; at most nine
// children are listed.
#define MDI_MAX_LISTED 9
#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

// The frame's procedure hands unhandled messages here: WM_SIZE sizes the
// client to the frame's client area (unless the program moved the client
// itself), WM_COMMAND from the window list activates that child, and
// command ids of the maximised child's system commands go to it.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// An MDI child's procedure hands unhandled messages here: WM_SIZE, WM_CLOSE,
// WM_SYSCOMMAND (minimise, maximise, restore, close, next), activation by
// click, and the title kept in the window list.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes and Ctrl+F6 (with Shift: backwards) activates the next
// child; answers TRUE when the key was one of these and was handled.
BOOL TranslateMDISysAccel(HWND client, MSG *msg);

#endif
