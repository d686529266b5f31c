// The standard controls: push, check and radio buttons, group boxes and
// owner-drawn buttons ("BUTTON"), texts, frames, rectangles and icons
// ("STATIC"), single- and multi-line edit boxes ("EDIT"), list boxes
// ("LISTBOX"), drop-down list combo boxes ("COMBOBOX") and scroll bars
// ("SCROLLBAR"), plus the scroll bars of windows created with WS_HSCROLL or
// WS_VSCROLL. Their style bits are in styles.h. Control messages use the
// numbers 0x0300..0x03FF that the window system leaves free, skipping the
// palette messages at 0x030F..0x0311.
#ifndef TESMAR_PLATFORM_CONTROLS_H
#define TESMAR_PLATFORM_CONTROLS_H

#include <string>

#include "platform/user.h"

// Registers the control classes; harmless to call again. Dialogs and
// message boxes call it before they create anything.
void ControlsRegisterClasses();

// ---------------------------------------------------------------- clipboard text messages

#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304

// ---------------------------------------------------------------- owner drawing

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5

// itemAction
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

// itemState
#define ODS_SELECTED 0x0001  // a button: held down
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020

// WM_DRAWITEM's lParam; wParam is the control's id.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

// ---------------------------------------------------------------- buttons

// Notification codes in the high word of WM_COMMAND. BN_CLICKED is 0, so a
// click reads like a menu command with the button's id.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BM_GETCHECK 0x0320
#define BM_SETCHECK 0x0321  // wParam BST_*; sends no notification
#define BM_GETSTATE 0x0322
#define BM_SETSTATE 0x0323  // wParam TRUE draws the button held down
#define BM_SETSTYLE 0x0324  // wParam the new BS_ type, lParam TRUE redraws
#define BM_CLICK 0x0325     // as if the user clicked: toggles, notifies
#define BM_GETIMAGE 0x0326
#define BM_SETIMAGE 0x0327

// ---------------------------------------------------------------- statics

#define STM_SETICON 0x0328  // wParam HICON; answers the old one
#define STM_GETICON 0x0329
#define STM_SETIMAGE 0x032A
#define STM_GETIMAGE 0x032B
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

#define STN_CLICKED 0
#define STN_DBLCLK 1

// ---------------------------------------------------------------- edit boxes

#define EM_GETSEL 0x0330  // *wParam, *lParam (when not null) get start and end; answers MAKELONG
#define EM_SETSEL 0x0331  // start, end; start -1 removes the selection, end -1 means the end
#define EM_GETRECT 0x0332
#define EM_SCROLLCARET 0x0333
#define EM_GETMODIFY 0x0334
#define EM_SETMODIFY 0x0335
#define EM_GETLINECOUNT 0x0336
#define EM_LINEINDEX 0x0337   // wParam line (-1: the caret's); answers its first character
#define EM_LINELENGTH 0x0338  // wParam a character index (-1: the caret's line)
#define EM_REPLACESEL 0x0339  // lParam the text; sends EN_CHANGE
#define EM_GETLINE 0x033A     // wParam line; lParam a buffer whose first WORD is its size
#define EM_LIMITTEXT 0x033B   // wParam the limit in bytes, 0 for none
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x033C
#define EM_LINEFROMCHAR 0x033D
#define EM_SETREADONLY 0x033E
#define EM_GETFIRSTVISIBLELINE 0x033F
#define EM_CANUNDO 0x0340
#define EM_UNDO 0x0341
#define EM_EMPTYUNDOBUFFER 0x0342

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// ---------------------------------------------------------------- list boxes

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LB_ADDSTRING 0x0350     // lParam the text; answers its index
#define LB_INSERTSTRING 0x0351  // wParam the index (-1: the end)
#define LB_DELETESTRING 0x0352  // answers the count left
#define LB_RESETCONTENT 0x0353
#define LB_GETCOUNT 0x0354
#define LB_GETTEXT 0x0355  // wParam index, lParam a buffer large enough
#define LB_GETTEXTLEN 0x0356
#define LB_GETCURSEL 0x0357
#define LB_SETCURSEL 0x0358  // -1 removes the selection; sends no notification
#define LB_GETITEMDATA 0x0359
#define LB_SETITEMDATA 0x035A
#define LB_GETTOPINDEX 0x035B
#define LB_SETTOPINDEX 0x035C
#define LB_FINDSTRING 0x035D       // prefix match, without regard to case
#define LB_FINDSTRINGEXACT 0x035E  // whole text, without regard to case
#define LB_SELECTSTRING 0x035F
#define LB_SETTABSTOPS 0x0360  // wParam count, lParam int[] in dialog units
#define LB_GETITEMHEIGHT 0x0361
#define LB_SETITEMHEIGHT 0x0362
#define LB_GETITEMRECT 0x0363
#define LB_ITEMFROMPOINT 0x0364

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---------------------------------------------------------------- combo boxes

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_ADDSTRING 0x0370
#define CB_INSERTSTRING 0x0371
#define CB_DELETESTRING 0x0372
#define CB_RESETCONTENT 0x0373
#define CB_GETCOUNT 0x0374
#define CB_GETLBTEXT 0x0375
#define CB_GETLBTEXTLEN 0x0376
#define CB_GETCURSEL 0x0377
#define CB_SETCURSEL 0x0378  // -1: no selection; sends no notification
#define CB_GETITEMDATA 0x0379
#define CB_SETITEMDATA 0x037A
#define CB_FINDSTRING 0x037B
#define CB_FINDSTRINGEXACT 0x037C
#define CB_SELECTSTRING 0x037D
#define CB_SHOWDROPDOWN 0x037E
#define CB_GETDROPPEDSTATE 0x037F
#define CB_GETDROPPEDCONTROLRECT 0x0380

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---------------------------------------------------------------- scroll bars

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Requests in the low word of WM_HSCROLL / WM_VSCROLL; the high word holds
// the position for SB_THUMBPOSITION and SB_THUMBTRACK. A control sends
// them to its parent with itself as lParam; a window's own bars send them to
// the window with lParam 0.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;  // the thumb's place while it is dragged
};

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003

// Control messages of "SCROLLBAR" (the same calls work with SB_CTL).
#define SBM_SETPOS 0x0390
#define SBM_GETPOS 0x0391
#define SBM_SETRANGE 0x0392
#define SBM_SETRANGEREDRAW 0x0393
#define SBM_GETRANGE 0x0394
#define SBM_ENABLE_ARROWS 0x0395
#define SBM_SETSCROLLINFO 0x0396
#define SBM_GETSCROLLINFO 0x0397

// Ranges may be negative (min may lie below 0); the position is kept within
// [min, max - max(page - 1, 0)]. Answers the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos);
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO *info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO *info);
// A window's own bars: shows or hides them (the frame is laid out again).
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// ---------------------------------------------------------------- text clipboard

// Edit boxes cut, copy and paste text through the clipboard like any
// program code would: CF_TEXT, put with Open, Empty, Set and Close.
void ControlClipboardSetText(const char *text);
bool ControlClipboardGetText(std::string *out);

#endif
