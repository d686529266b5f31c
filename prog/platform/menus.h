// Menus and accelerators: menu objects built at run time or loaded from
// resources, the menu bar of a window, popup menus tracked with the mouse
// and the keyboard, and accelerator tables. Item flags are the MF_* of
// styles.h.
#ifndef TESMAR_PLATFORM_MENUS_H
#define TESMAR_PLATFORM_MENUS_H

#include "platform/user.h"

// In WM_MENUSELECT's flag word: the item belongs to a system menu. The
// close notice is a flag word of 0xFFFF with a null menu.
#define MF_SYSMENU 0x2000u
#define MF_MOUSESELECT 0x8000u

// ---------------------------------------------------------------- objects

HMENU CreateMenu();       // an empty menu bar
HMENU CreatePopupMenu();  // an empty popup
// Destroys the menu and its popups; FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `idOrPopup` is the command id, or the popup's handle with MF_POPUP (the
// menu then owns the popup). Text may hold '&' before the mnemonic and '\t'
// before the key name shown at the right.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char *text);
// Before the item at `position` (MF_BYPOSITION; -1 or past the end
// appends) or before the item with that command (the default).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char *text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char *text);
// DeleteMenu destroys an item's popup; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// By command (searched in the popups too) or MF_BYPOSITION. MF_GRAYED
// dims an item and makes it unselectable; MF_DISABLED leaves it drawn
// normally but unselectable. Both answer the previous state, or -1 when the
// item does not exist.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);

HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a handle that is not a menu
// The command id at a position; -1 ((UINT)-1) for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_* flags (MF_POPUP for a popup), or (UINT)-1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the text (with its '&' and '\t') and answers its length; a null
// buffer answers the length only.
int GetMenuString(HMENU menu, UINT item, char *out, int size, UINT flags);

// ---------------------------------------------------------------- windows

// The menu bar of a top-level window; the frame is laid out again. The
// window does not own the old menu.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Draws the window's menu bar again after its items changed.
BOOL DrawMenuBar(HWND hwnd);
// The system menu of a window that has one (an MDI child's Restore, Move,
// Size, Minimize, Maximize, Close, Next); revert TRUE puts the standard
// one back and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

// Shows a popup with its top-left corner at screen (x, y) (moved to stay on
// the screen) and tracks it until an item is chosen or the menu is
// dismissed. The owner gets WM_INITMENUPOPUP, WM_MENUSELECT and, for a
// chosen item, a posted WM_COMMAND (high word 0). With TPM_RETURNCMD the
// command is answered instead of posted; otherwise TRUE when an item was
// chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT *ignored);

// ---------------------------------------------------------------- resources

// A new menu made from a menu template; null when missing. The caller owns it.
HMENU LoadMenu(HINSTANCE instance, const char *name);

// ---------------------------------------------------------------- accelerators

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;
    WORD cmd;
};

HACCEL LoadAccelerators(HINSTANCE instance, const char *name);
HACCEL CreateAcceleratorTable(const ACCEL *entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message that matches an entry becomes WM_COMMAND (high word 1) sent
// to hwnd, after WM_INITMENU (and WM_INITMENUPOPUP for the popup holding
// the command) so that the item's state is current. A command whose item
// is greyed or disabled is swallowed without a WM_COMMAND, and none is sent
// while a window holds the mouse capture. Answers TRUE when the key matched.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG *msg);

// Connects the menu bar drawing and tracking, keyboard menu access, the
// MDI system menu and the MDI window list to the window manager. Called by
// the menu calls themselves; harmless to call again.
void MenusInstall();

#endif
