// The data part of an AVS field: where one component's values lie and how
// they are read, surveyed and mapped into voxels, one layer at a time.
#ifndef TESMAR_FORMATS_AVS_FIELD_DATA_H
#define TESMAR_FORMATS_AVS_FIELD_DATA_H

#include <cstdio>

#include "volume.h"

// Binary values of the component lie at Base + i * StrideBytes (i over x,
// then y, then z); ASCII values are the words after SkipLines lines and
// SkipWords words, then every Stride-th word.
struct FieldLayout {
    int DataType;  // KwByte .. KwDouble
    int Size;      // bytes per binary value
    int Nx, Ny, Nz;
    long long Base;
    long long StrideBytes;
    int SkipLines;
    int SkipWords;
    int Stride;
};

enum FieldDataResult { FieldDataFailed = 0, FieldDataRead = 1, FieldDataStopped = 2 };

// Fill the volume's voxels, with progress and Stop through the busy calls.
// Binary byte data are stored as they are; other values are mapped with
// min..max.
int FieldReadBinary(Volume *v, std::FILE *f, const FieldLayout &layout, float min, float max);
int FieldReadAscii(Volume *v, std::FILE *f, const FieldLayout &layout, float min, float max);

// Smallest and largest value of the component (NaN passed over; shorts and
// integers are unsigned); the stream is put back where it was. 1 found, 0
// the values could not be read.
int FieldRangeBinary(std::FILE *f, const FieldLayout &layout, float *min, float *max);
int FieldRangeAscii(std::FILE *f, const FieldLayout &layout, float *min, float *max);

#endif
