// The Volume Info dialog (template DLG_VOLUME_INFO) for an ".avs" file: the
// three dimension bytes of its header and their product in megavoxels.
#ifndef TESMAR_FORMATS_SMALL_VOLUME_INFO_H
#define TESMAR_FORMATS_SMALL_VOLUME_INFO_H

#include "platform/dialogs.h"

// The three dimensions of an ".avs" header; false (all 0) for no path, an
// unopenable file or one shorter than three bytes.
bool AvsReadDimensions(const char *path, int *nx, int *ny, int *nz);

// The creation parameter is the file's path. A file whose header cannot be
// read leaves the fields empty; the dialog changes nothing. OK ends it with
// 1, Cancel (Escape, the close box) with 0.
INT_PTR AvsVolumeInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
