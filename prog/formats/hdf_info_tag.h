// The private HDF element in which the program keeps what a scientific data
// set cannot: the data range a byte set stands for, the coordinates and the
// zoom. It has its own tag and the reference number of the data set it
// belongs to; 76 bytes, numbers little-endian.
#ifndef TESMAR_FORMATS_HDF_INFO_TAG_H
#define TESMAR_FORMATS_HDF_INFO_TAG_H

#include <cstdint>

#include "volume.h"

#define HDF_INFO_TAG 8008
#define HDF_INFO_TAG_LENGTH 76
#define HDF_INFO_TAG_VERSION 4

struct HdfInfoTag {
    int32_t Version;
    float DataMin, DataMax;
    float AxisMin[3], AxisMax[3], Zoom[3];  // X, Y, Z
};

// The element's bytes for the volume.
void HdfInfoTagEncode(const Volume *v, unsigned char out[HDF_INFO_TAG_LENGTH]);

// 1 and *tag filled when the element has the length and version the
// program writes; 0 otherwise (*tag untouched).
int HdfInfoTagDecode(const unsigned char *bytes, int32_t length, HdfInfoTag *tag);

// Writes the element for the data set written last (DFSDlastref) into the
// file at path. 0 written; else the library's failure is shown and non-zero
// returned.
int HdfPutInfoTag(const Volume *v, const char *path);

// Reads the element that belongs to data set ref: 1 a valid element, 0 an
// element of another length or version, -1 none (the file or element cannot
// be opened). Shows nothing.
int HdfReadInfoTag(const char *path, uint16_t ref, HdfInfoTag *tag);

#endif
