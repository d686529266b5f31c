// The Dimensions dialog: a volume's coordinates, zoom and unit names per
// axis, and the data values its bytes 0 and 255 stand for.
#ifndef TESMAR_UI_DIMENSIONS_DIALOG_H
#define TESMAR_UI_DIMENSIONS_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the Volume to edit. OK ends with 1 after writing
// every field back, with the spacing and every view's axes made anew; a
// field whose number is not finite is refused with a message naming it,
// and the dialog stays open with the volume untouched. Cancel, or no
// volume, ends with 0.
INT_PTR DimensionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The maximum stored for a range typed as min..max: max itself when it is
// above min, else min + 1, or the next float above min where adding 1 is
// lost to rounding, so the range is never empty. min is the largest finite
// float only when nothing finite lies above it; it is then lowered by one
// step instead.
void RangeMend(float *min, float *max);

// A zoom that is not positive means no zoom.
float ZoomMend(float zoom);

#endif
