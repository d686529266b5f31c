// The common dialogs: Open and Save, the colour and font choosers and the
// print dialog. Each is a modal dialog of the layer's own, from a template
// of the layer's resource table (which the program installs with
// ResourcesInstall at start-up); Open and Save also from the program's
// template when it passes one.
#ifndef TESMAR_PLATFORM_COMMDLG_H
#define TESMAR_PLATFORM_COMMDLG_H

#include "platform/commdlg_ids.h"
#include "platform/dialogs.h"
#include "platform/resource_tables.h"
#include "platform/user.h"

// The hook sees every message of the dialog first (WM_INITDIALOG after the
// dialog has set itself up, with the OPENFILENAME as lParam); a non-zero
// answer means it handled the message.
typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;  // where lpTemplateName is looked up
    // Pairs of description and patterns, each nul-ended, the list ended by
    // an empty description. Patterns are split on ';' and blanks and
    // matched without regard to case.
    const char *lpstrFilter;
    char *lpstrCustomFilter;  // not used
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // in and out, from 1; 0 takes the first
    // In: the initial name (a pattern with '*' or '?' becomes the filter;
    // a folder part the initial folder). Out: the chosen full path.
    char *lpstrFile;
    DWORD nMaxFile;
    char *lpstrFileTitle;  // out (when given): the name without its folder
    DWORD nMaxFileTitle;
    const char *lpstrInitialDir;
    const char *lpstrTitle;  // null: "Open" or "Save As"
    DWORD Flags;
    WORD nFileOffset;         // out: where the name starts in lpstrFile
    WORD nFileExtension;      // out: where the extension starts (after '.'), 0 without one
    const char *lpstrDefExt;  // added (after a '.') to a name without an extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    const char *lpTemplateName;
};

#define OFN_READONLY 0x00000001u  // in: the box starts checked; out: it was checked
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u

// Registered with RegisterWindowMessage. The list selection message goes
// to the hook when the selection of the file list or the file type combo
// changes: wParam the control's id, lParam MAKELPARAM(index, CD_LBSELCHANGE).
// The name message goes to the hook with the filled OPENFILENAME as lParam
// before a name is accepted, and before the Save dialog asks whether an
// existing file may be replaced; a non-zero answer refuses the name and
// keeps the dialog open.
#define LBSELCHSTRING "commdlg_LBSelChangedNotify"
#define FILEOKSTRING "commdlg_FileNameOK"
#define CD_LBSELCHANGE 0

// TRUE with the name filled in on OK; FALSE on Cancel (CommDlgExtendedError
// answers 0) or on an error (it answers the error's code).
BOOL GetOpenFileName(OPENFILENAME *ofn);
BOOL GetSaveFileName(OPENFILENAME *ofn);

// ---------------------------------------------------------------- colour

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    // In: the initial colour (with CC_RGBINIT; black without). Out: the
    // chosen colour.
    COLORREF rgbResult;
    // The caller's 16 custom colours (may be null), shown in the dialog;
    // those added there are written back on OK only.
    COLORREF *lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
};

#define CC_RGBINIT 0x00000001u
// The dialog has a single form, with its colour mixer always shown; the
// flag is taken so that callers may say so.
#define CC_PREVENTFULLOPEN 0x00000004u

// TRUE on OK with rgbResult set; FALSE on Cancel or an error, rgbResult
// and the custom colours unchanged. (CommDlgExtendedError reports only the
// file dialogs' errors.)
BOOL ChooseColor(CHOOSECOLOR *cc);

// ---------------------------------------------------------------- font

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;  // not used: the sizes are screen sizes
    // In (with CF_INITTOLOGFONTSTRUCT): the initial font. Out: the chosen
    // one, its other fields kept.
    LOGFONT *lpLogFont;
    INT iPointSize;  // out: the chosen size in tenths of a point
    DWORD Flags;
    LPARAM lCustData;
};

#define CF_SCREENFONTS 0x00000001u
#define CF_INITTOLOGFONTSTRUCT 0x00000040u

// TRUE on OK with *lpLogFont set; FALSE on Cancel or an error.
BOOL ChooseFont(CHOOSEFONT *cf);

// ---------------------------------------------------------------- print

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;  // out with PD_RETURNDC: a printer DC, deleted by the caller with DeleteDC
    DWORD Flags;
    WORD nCopies;  // out: always 1
};

// The dialog offers no page range and no selection; the flags are taken
// so that callers may say so.
#define PD_NOSELECTION 0x00000004u
#define PD_NOPAGENUMS 0x00000008u
#define PD_RETURNDC 0x00000100u

// TRUE on OK (with hDC set when asked for); FALSE on Cancel or an error.
BOOL PrintDlg(PRINTDLG *pd);

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_DIALOGFAILURE 0xFFFF
#define FNERR_BUFFERTOOSMALL 0x3003
DWORD CommDlgExtendedError();

// The common dialogs' own templates (platform/res/commdlg.rc). Nothing in
// the layer refers to it, so the program installs it with ResourcesInstall
// before the first common dialog.
extern const ResourceTable CommonDialogResourceTable;

#endif
