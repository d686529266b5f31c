// HDF files as slices of an image stack: each file holds one 2-D data set
// (bytes or 32-bit floats) or one 8-bit raster image.
#ifndef TESMAR_FORMATS_HDF_STACK_H
#define TESMAR_FORMATS_HDF_STACK_H

#include "volume.h"

// 1 and the slice size of the file (its first data set, or its raster image
// when it has no data set), else 0. A data set must be 2-D of bytes or
// floats.
int HdfStackSize(const char *path, int *width, int *height);

// The data range of a series of float slices: the smallest minimum and the
// largest maximum over the members first..last of the series around path
// (members whose range cannot be read are passed over). Both 0 when the
// file's first data set is not a 2-D float set, or no range was found.
void HdfStackRange(const char *path, int first, int last, float *min, float *max);

// Fills width x height bytes from the file: raster rows bottom-up become
// slice rows top-down; floats are mapped with min..max, or with the file's
// own range when min equals max. 1 read, else 0 (only a bad range is shown).
int HdfStackReadSlice(unsigned char *buffer, const char *path, float min, float max, int width,
                      int height);

// After a stack was read from the series around path: the data range, the
// units and the comment of the volume, from the opened file. min and max
// are the range the float slices were mapped with.
void HdfStackInfo(Volume *v, const char *path, float min, float max);

#endif
