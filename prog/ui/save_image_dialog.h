// The Save Image dialog: the platform's Save dialog on the program's
// template, whose two check boxes ask for a compressed and for an 8-bit
// image. Its hook keeps the boxes to what the chosen file type's writer
// can do and takes only names of a kind an image is saved as. Saving an
// animation's frame files asks through it too, with a title of its own.
#ifndef TESMAR_UI_SAVE_IMAGE_DIALOG_H
#define TESMAR_UI_SAVE_IMAGE_DIALOG_H

#include "platform/commdlg.h"

// SaveFlags bits.
constexpr int kSaveCompress = 1;
constexpr int kSaveEightBit = 2;

// The check boxes as the dialog was last left with OK; 8-bit and
// uncompressed until then.
extern int SaveFlags;
// The file type chosen last in the dialog, from 1.
extern int ImageFilterIndex;

// Asks for the name of an image file to write, starting in the image
// folder; an existing file's replacement is asked for only when
// askOverwrite is set. On OK: true with the path, SaveFlags and
// ImageFilterIndex taken from the dialog. Cancel: false, nothing changed.
bool SaveImageNameAsk(HWND owner, const char *title, bool askOverwrite, char *path, DWORD pathSize);

// The dialog's hook. A name whose extension is not TIF, TGA, GIF, BMP, DIB
// or HDF (in any case) is refused with a warning, and the dialog stays
// open.
UINT_PTR SaveImageDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
