// The Save HDF Data dialog: whether a volume is written as its bytes or as
// floats over its data range.
#ifndef TESMAR_FORMATS_HDF_SAVE_DIALOG_H
#define TESMAR_FORMATS_HDF_SAVE_DIALOG_H

#include <string>

#include "platform/dialogs.h"
#include "volume.h"

// lParam of WM_INITDIALOG: the Volume. Ends with 0 for Cancel, 1 for bytes,
// 2 for floats.
INT_PTR HdfSaveDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The floats choice's text for a data range, e.g. "Floats (0 - 1)".
std::string HdfSaveFloatsLabel(float dataMin, float dataMax);

// The writer's chooser: dialog 64 owned by the frame window; 0 (nothing
// written) when the dialog cannot be made.
int HdfChooseSaveFormat(const Volume *v);

#endif
