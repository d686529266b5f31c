// The Preview Import dialog: one layer of a described data file in rainbow
// colours, with a scroll bar over the layers of a whole volume.
#ifndef TESMAR_FORMATS_IMPORT_PREVIEW_DIALOG_H
#define TESMAR_FORMATS_IMPORT_PREVIEW_DIALOG_H

#include <cstdint>

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the valid ImportTemplate to show. Ends with 1
// after OK, 0 after Cancel, and 0 when the tables cannot be made (after a
// message) or a layer cannot be read (after a message, except for layer 0).
INT_PTR PreviewImportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The layer a scroll request leads to from current, before it is held in
// 0..layers-1: one for a line, layers/5 + 1 for a page, the ends for top
// and bottom, the thumb's place when it is released; current for the rest.
int PreviewScrollTarget(int request, int thumb, int current, int layers);

// Colour of voxel byte i: the full-saturation hue at i/255, channels
// truncated to bytes, as red | green << 8 | blue << 16 (0 and 255 both red).
uint32_t PreviewHueColour(int i);

#endif
