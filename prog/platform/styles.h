/* Style bits, menu and accelerator flags, virtual keys and the standard
 * dialog answers. The resource compiler runs this file through the C
 * preprocessor together with the scripts in prog/res/, so it holds #define
 * lines only, in plain C.
 *
 * A window's 32-bit style word is split in two: bits 14..31 are the general
 * window styles (WS_*), bits 0..13 belong to the window's class (DS_* for
 * dialogs, BS_*, SS_*, ES_*, LBS_*, CBS_*, SBS_* for the controls, and the
 * program's own control styles). Within one family no two flags share a bit;
 * where a family has a "type" field (button, static, combo box), the field
 * has a mask and its values are counted, not or-ed. */
#ifndef TESMAR_PLATFORM_STYLES_H
#define TESMAR_PLATFORM_STYLES_H

/* ---- Window styles ---------------------------------------------------- */
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00008000u
#define WS_MAXIMIZEBOX 0x00004000u
/* The bits a window's class interprets. */
#define WS_CLASSBITS 0x00003FFFu

#define WS_CAPTION (WS_BORDER | WS_DLGFRAME)
#define WS_CHILDWINDOW WS_CHILD
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

/* ---- Extended window styles ------------------------------------------- */
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000002u
#define WS_EX_TOPMOST 0x00000004u
#define WS_EX_ACCEPTFILES 0x00000008u
#define WS_EX_TRANSPARENT 0x00000010u
#define WS_EX_MDICHILD 0x00000020u
#define WS_EX_TOOLWINDOW 0x00000040u
#define WS_EX_WINDOWEDGE 0x00000080u
#define WS_EX_CLIENTEDGE 0x00000100u
#define WS_EX_STATICEDGE 0x00000200u
#define WS_EX_CONTROLPARENT 0x00000400u
#define WS_EX_APPWINDOW 0x00000800u
#define WS_EX_CONTEXTHELP 0x00001000u

/* ---- Class styles ----------------------------------------------------- */
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0004u
#define CS_OWNDC 0x0008u
#define CS_CLASSDC 0x0010u
#define CS_PARENTDC 0x0020u
#define CS_NOCLOSE 0x0040u
#define CS_SAVEBITS 0x0080u
#define CS_GLOBALCLASS 0x0100u

/* ---- Dialog styles (class bits of a dialog) --------------------------- */
#define DS_ABSALIGN 0x0001u
#define DS_SYSMODAL 0x0002u
/* Set by the resource compiler when a template names its font. */
#define DS_SETFONT 0x0004u
#define DS_MODALFRAME 0x0008u
#define DS_NOIDLEMSG 0x0010u
#define DS_SETFOREGROUND 0x0020u
#define DS_3DLOOK 0x0040u
#define DS_FIXEDSYS 0x0080u
#define DS_NOFAILCREATE 0x0100u
#define DS_CONTROL 0x0200u
#define DS_CENTER 0x0400u
#define DS_CENTERMOUSE 0x0800u
#define DS_CONTEXTHELP 0x1000u

/* ---- Buttons ---------------------------------------------------------- */
/* Button type: a counted field. */
#define BS_TYPEMASK 0x000Fu
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0008u
#define BS_OWNERDRAW 0x0009u
/* Flags. */
#define BS_TEXT 0x0000u
#define BS_LEFTTEXT 0x0010u
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_ICON 0x0020u
#define BS_BITMAP 0x0040u
/* Horizontal and vertical alignment: two-bit fields, both bits meaning centre. */
#define BS_LEFT 0x0080u
#define BS_RIGHT 0x0100u
#define BS_CENTER 0x0180u
#define BS_TOP 0x0200u
#define BS_BOTTOM 0x0400u
#define BS_VCENTER 0x0600u
#define BS_PUSHLIKE 0x0800u
#define BS_MULTILINE 0x1000u
#define BS_NOTIFY 0x2000u

/* ---- Static controls -------------------------------------------------- */
/* Static type: a counted field. */
#define SS_TYPEMASK 0x001Fu
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_ICON 0x0003u
#define SS_BLACKRECT 0x0004u
#define SS_GRAYRECT 0x0005u
#define SS_WHITERECT 0x0006u
#define SS_BLACKFRAME 0x0007u
#define SS_GRAYFRAME 0x0008u
#define SS_WHITEFRAME 0x0009u
#define SS_SIMPLE 0x000Au
#define SS_LEFTNOWORDWRAP 0x000Bu
#define SS_BITMAP 0x000Cu
#define SS_OWNERDRAW 0x000Du
#define SS_ETCHEDHORZ 0x000Eu
#define SS_ETCHEDVERT 0x000Fu
#define SS_ETCHEDFRAME 0x0010u
/* Flags. */
#define SS_NOPREFIX 0x0020u
/* Without it a static is transparent to the mouse. */
#define SS_NOTIFY 0x0040u
#define SS_CENTERIMAGE 0x0080u
#define SS_SUNKEN 0x0100u

/* ---- Edit controls ---------------------------------------------------- */
/* Text alignment: a counted field. */
#define ES_ALIGNMASK 0x0003u
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_READONLY 0x0200u
#define ES_WANTRETURN 0x0400u
#define ES_NUMBER 0x0800u

/* ---- List boxes ------------------------------------------------------- */
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_NOREDRAW 0x0004u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_OWNERDRAWVARIABLE 0x0020u
#define LBS_HASSTRINGS 0x0040u
#define LBS_USETABSTOPS 0x0080u
#define LBS_NOINTEGRALHEIGHT 0x0100u
#define LBS_MULTICOLUMN 0x0200u
#define LBS_WANTKEYBOARDINPUT 0x0400u
#define LBS_EXTENDEDSEL 0x0800u
#define LBS_DISABLENOSCROLL 0x1000u
#define LBS_NOSEL 0x2000u
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

/* ---- Combo boxes ------------------------------------------------------ */
/* Combo type: a counted field. */
#define CBS_TYPEMASK 0x0003u
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0004u
#define CBS_OWNERDRAWVARIABLE 0x0008u
#define CBS_AUTOHSCROLL 0x0010u
#define CBS_SORT 0x0020u
#define CBS_HASSTRINGS 0x0040u
#define CBS_NOINTEGRALHEIGHT 0x0080u
#define CBS_DISABLENOSCROLL 0x0100u
#define CBS_UPPERCASE 0x0200u
#define CBS_LOWERCASE 0x0400u

/* ---- Scroll bar controls ---------------------------------------------- */
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u
/* Align to the near edge (top of a horizontal bar, left of a vertical one)
 * or to the far edge: one flag each, named for either orientation. */
#define SBS_TOPALIGN 0x0002u
#define SBS_LEFTALIGN SBS_TOPALIGN
#define SBS_BOTTOMALIGN 0x0004u
#define SBS_RIGHTALIGN SBS_BOTTOMALIGN
#define SBS_SIZEBOX 0x0008u
#define SBS_SIZEGRIP 0x0010u

/* ---- Menu item flags -------------------------------------------------- */
/* The zero values are the defaults a caller may leave out. */
#define MF_STRING 0x0000u
#define MF_ENABLED 0x0000u
#define MF_UNCHECKED 0x0000u
#define MF_BYCOMMAND 0x0000u
#define MF_UNHILITE 0x0000u
/* Greyed: drawn dimmed and not selectable. Disabled: not selectable but
 * drawn normally. */
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_CHECKED 0x0004u
#define MF_POPUP 0x0008u
#define MF_SEPARATOR 0x0010u
#define MF_MENUBARBREAK 0x0020u
#define MF_MENUBREAK 0x0040u
#define MF_BYPOSITION 0x0080u
#define MF_OWNERDRAW 0x0100u
#define MF_HILITE 0x0200u
#define MF_HELP 0x0400u
#define MF_RIGHTJUSTIFY MF_HELP
#define MF_DEFAULT 0x0800u

/* ---- Accelerator flags ------------------------------------------------ */
/* Without FVIRTKEY the key is a character code. */
#define FVIRTKEY 0x01u
#define FNOINVERT 0x02u
#define FSHIFT 0x04u
#define FCONTROL 0x08u
#define FALT 0x10u

/* ---- Virtual keys ----------------------------------------------------- */
/* Letters and digits are their upper-case character codes ('A'..'Z',
 * '0'..'9'); every code is below 256. */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
/* The Alt key. */
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
/* Punctuation keys of the main block. */
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

/* ---- Standard dialog answers and button ids --------------------------- */
/* Spelled exactly as in message_box.h, so that either header may come first. */
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef IDIGNORE
#define IDIGNORE 5
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif

#endif
