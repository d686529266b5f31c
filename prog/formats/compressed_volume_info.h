// The Volume Info dialog (template DLG_VOLUME_INFO) for a ".vxl" file: the
// dimensions from the file's directory and their product in megavoxels.
#ifndef TESMAR_FORMATS_COMPRESSED_VOLUME_INFO_H
#define TESMAR_FORMATS_COMPRESSED_VOLUME_INFO_H

#include "platform/dialogs.h"

// The creation parameter is the file's path. A file that cannot be opened
// or lacks the magic leaves the fields empty; the dialog changes nothing.
// OK ends it with 1, Cancel (Escape, the close box) with 0.
INT_PTR VxlInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
