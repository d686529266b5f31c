// Voxel-index fields of the Cropping and Cutout dialogs: IntegerEdits over
// each axis's indexes, and the "Min" and "Max" columns that show those
// indexes' range.
#ifndef TESMAR_UI_AXIS_INDEX_FIELDS_H
#define TESMAR_UI_AXIS_INDEX_FIELDS_H

#include <cstdint>

#include "platform/win_types.h"

struct Volume;

// The number of samples of axis 0..2 (X, Y, Z), at least 1.
int32_t AxisSampleCount(const Volume *volume, int axis);

// Sets up the IntegerEdit items ids[0..2] with values[0..2] over 0..n-1
// of the X, Y and Z axes.
void AxisIndexFieldsSetup(HWND dialog, const int ids[3], const int32_t values[3],
                          const Volume *volume);

// "0" and n-1 of each axis in the range columns.
void AxisIndexRangesShow(HWND dialog, const Volume *volume);

#endif
