// The program's own compressed volume file, ".vxl" (read only).
//
// Little-endian throughout: the magic "voxelbox" (any case), the offset of a
// tag directory, and the slices. The directory is a run of {tag, value}
// pairs of 4 bytes each, ended by tag 0 or the end of the file; values of
// tags up to 0x8000 are integers, above it floats:
//   2, 3, 4  Nx, Ny, Nz           6  compression: 0 raw slices, 1 LZW
//   8  offset of Nz slice start offsets
//   9  offset of Nz stored slice sizes (needed for LZW)
//   10, 11  comment length and offset (text without a terminator)
//   0x8004, 0x8005  DataMin, DataMax
// Slice k is layer z = k: Nx*Ny bytes, x fastest, raw or as one LZW block.
#ifndef TESMAR_FORMATS_COMPRESSED_VOLUME_H
#define TESMAR_FORMATS_COMPRESSED_VOLUME_H

#include "volume.h"

// A new Volume at the head of VolumeList with its histogram counted, or none
// after one ErrorBox (caption "Error"). Stop during decompression, and an
// LZW file without slice sizes, give none without a message. A file shorter
// than its tables and slices say is refused; VolumeList is left as it was
// on every failure.
Volume *VxlRead(const char *path);

// What the Volume Info dialog shows for a ".vxl" file: the dimensions from
// its directory (0 for a missing tag). 0 when the file cannot be opened or
// lacks the magic, with the three left at 0.
int VxlReadDimensions(const char *path, int *nx, int *ny, int *nz);

#endif
