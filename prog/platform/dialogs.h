// The dialog manager: modal and modeless dialogs from templates, the dialog
// procedure and its default handling, keyboard navigation between the
// controls, and the item helpers that work by dialog and control id.
#ifndef TESMAR_PLATFORM_DIALOGS_H
#define TESMAR_PLATFORM_DIALOGS_H

#include "platform/resource_tables.h"
#include "platform/user.h"

typedef intptr_t INT_PTR;

// A dialog procedure answers TRUE when it handled the message. For most
// messages the message's result is then the DWLP_MSGRESULT word; for
// WM_INITDIALOG and the WM_CTLCOLOR* messages it is the answer itself.
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The dialog's window words (GetWindowLongPtr / SetWindowLongPtr).
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
// A class that a template names with CLASS reserves these bytes and hands
// its unhandled messages to DefDlgProc.
#define DLGWINDOWEXTRA 24

// The class of dialogs whose template names none.
#define DIALOG_CLASS "TesmarDialog"

// Dialog messages (numbers from the range the window system leaves free).
#define DM_GETDEFID 0x03A0  // answers MAKELONG(id, DC_HASDEFID), or 0
#define DM_SETDEFID 0x03A1  // wParam the id of the new default push button
#define DM_REPOSITION 0x03A2
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers: what a control wants of the keyboard in a dialog.
// lParam of the message is the MSG being looked at, or 0.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---------------------------------------------------------------- creation

// Runs a modal dialog: the owner (its top-level window) is disabled until
// EndDialog, WM_INITDIALOG gets `param` (answering FALSE keeps the focus
// where the procedure put it), and the answer is EndDialog's result, or -1
// when the template is missing or the dialog or one of its controls cannot
// be made. Dialogs nest.
INT_PTR DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
inline INT_PTR DialogBox(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}
// The same from a template record; instance names the table icons come from.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate *tpl, HWND owner,
                               DLGPROC proc, LPARAM param);

// A modeless dialog: answers the window (shown when the template has
// WS_VISIBLE), or null. The caller's loop hands messages to IsDialogMessage
// and ends it with DestroyWindow.
HWND CreateDialogParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
inline HWND CreateDialog(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate *tpl, HWND owner,
                               DLGPROC proc, LPARAM param);

// Ends a modal dialog with a result once its procedure returns: the owner
// is enabled again first, then the dialog is hidden. A modeless dialog is
// only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default handling of dialog messages: the dialog class's procedure,
// also called by the procedures of classes that templates name.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- keyboard

// Handles the dialog keys of a message meant for the dialog or any of its
// descendants (Tab, Shift+Tab, arrows within a group, Enter, Escape,
// mnemonics) and translates and dispatches the rest. FALSE when the message
// is not for this dialog.
BOOL IsDialogMessage(HWND dialog, MSG *msg);
// The next (or previous) visible, enabled control with WS_TABSTOP after the
// one that holds `control` (a descendant at any depth); null: the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the same WS_GROUP group, wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---------------------------------------------------------------- units

// Dialog units to pixels with the dialog's font: x by a quarter of the
// average character width, y by an eighth of the character height.
BOOL MapDialogRect(HWND dialog, RECT *r);
// The base units of the system font: MAKELONG(average width, height).
LONG GetDialogBaseUnits();

// ---------------------------------------------------------------- items

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number after leading blanks; *ok (when given) tells
// whether the whole text was one number within range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *ok, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other button from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

#endif
