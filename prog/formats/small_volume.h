// The two volume formats whose header is nothing but the three dimensions,
// and the headerless raw byte file that Save Data As writes.
//
// ".avs": three unsigned bytes Nx, Ny, Nz, then the voxels.
// ".vol": three unsigned little-endian 16-bit words Nx, Ny, Nz, then the voxels.
// Raw: the voxels alone. Voxels are one byte each, x fastest, then y, then z.
#ifndef TESMAR_FORMATS_SMALL_VOLUME_H
#define TESMAR_FORMATS_SMALL_VOLUME_H

#include "volume.h"

// A new Volume at the head of VolumeList, or none. A file that cannot be
// opened, one that ends inside its header or before the voxels its
// dimensions need, and one whose dimensions describe no volume (a zero, or
// more voxels than a volume may hold) give none without a message, noted as
// a read failure (read_failure.h); memory that cannot be had gives
// VolumeCreate's message. Bytes after the voxels are ignored.
Volume *AvsVolumeRead(const char *path);
Volume *VolVolumeRead(const char *path);

// 1 written; 0 not, after an ErrorBox with the caption "Write Raw".
int RawVolumeWrite(const Volume *v, const char *path);

#endif
