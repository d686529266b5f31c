// The records a compiled resource script becomes. The resource compiler
// (tools/rc) writes one `ResourceTable` per script as constant data; the
// program installs it with ResourcesInstall() and looks its entries up by
// name or number (resources.h). Nothing here is ever written at run time.
#ifndef TESMAR_PLATFORM_RESOURCE_TABLES_H
#define TESMAR_PLATFORM_RESOURCE_TABLES_H

#include <cstddef>

#include "platform/win_types.h"

// A resource is named either by a text (matched without regard to case) or,
// when `text` is null, by a number from 1 to 65535.
struct ResourceName {
    const char *text;
    WORD number;
};

struct StringResource {
    WORD id;
    const char *text;  // never holds a nul of its own
};

// One control of a dialog template. Coordinates and sizes are in dialog
// units (a quarter of the dialog font's average character width, an eighth
// of its height).
struct DialogItemTemplate {
    // "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR" or the
    // name of any class the program registers.
    const char *className;
    // The window text. An image static (SS_ICON, SS_BITMAP) takes it as the
    // name of its picture; `text` null means the picture's number.
    ResourceName text;
    int id;       // -1 for items the program never addresses
    DWORD style;  // complete: WS_CHILD and the class bits included
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DialogTemplate {
    ResourceName name;
    DWORD style;  // DS_SETFONT is set exactly when a font is named
    DWORD exStyle;
    short x, y, cx, cy;     // dialog units
    const char *caption;    // "" when none
    ResourceName menu;      // text null and number 0: no menu
    const char *className;  // null: the dialog manager's own class
    int fontPointSize;      // 0: the system font
    const char *fontFace;   // null without a font
    int fontWeight;         // 0: normal
    BYTE fontItalic;
    BYTE fontCharSet;
    const DialogItemTemplate *items;
    int itemCount;
};

struct MenuItemTemplate {
    const char *text;  // with '&' marks and '\t' before the key name; null for a separator
    WORD id;           // 0 for popups and separators
    // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED,
    // MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
    UINT flags;
    const MenuItemTemplate *items;  // a popup's own items (it may have none)
    int itemCount;
};

struct MenuTemplate {
    ResourceName name;
    const MenuItemTemplate *items;  // the bar
    int itemCount;
};

struct AccelEntry {
    BYTE flags;    // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    WORD key;      // a virtual key with FVIRTKEY, else a character code
    WORD command;  // sent as the low word of WM_COMMAND's wParam
};

struct AccelTemplate {
    ResourceName name;
    const AccelEntry *entries;
    int count;
};

// A bitmap or icon: the bytes of a whole BMP file, as the compiler checked it.
struct PictureResource {
    ResourceName name;
    const BYTE *bytes;
    size_t size;
};

struct ResourceTable {
    const char *source;             // the script it was compiled from
    const StringResource *strings;  // ascending ids
    int stringCount;
    const DialogTemplate *dialogs;
    int dialogCount;
    const MenuTemplate *menus;
    int menuCount;
    const AccelTemplate *accelerators;
    int acceleratorCount;
    const PictureResource *bitmaps;
    int bitmapCount;
    const PictureResource *icons;
    int iconCount;
};

#endif
