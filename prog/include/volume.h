// One loaded data set: Nx x Ny x Nz voxels of one byte each, with the
// geometry, value range and labels that belong to it. VolumeList owns every
// volume; views refer to theirs.
#ifndef TESMAR_VOLUME_H
#define TESMAR_VOLUME_H

#include <cstdint>

struct View;
struct ImportTemplate;

// Every pointer member is owned by the record and comes from malloc (freed
// with free() by VolumeFree), the texts from StrDup.
struct Volume {
    Volume *Next;  // next older volume in VolumeList
    Volume *Prev;  // next newer volume; none at the head
    View *Views;   // this volume's views, newest first, linked through the views' Next/Prev
    // Nx*Ny*Nz bytes; voxel (x, y, z) at x + Nx*(y + Ny*z), computed in 64 bits.
    // VolumeVoxelsAllocate makes them with VoxelGuard zero bytes before
    // voxel 0 and after the last one, which the renderer reads past the
    // volume's faces; the block starts VoxelGuard bytes before Voxels.
    unsigned char *Voxels;
    int32_t *Histogram;  // 256 counts, one per voxel value
    char *Name;          // short name: the path's file part, lower-cased
    int32_t Nx, Ny, Nz;
    float Spacing[3];     // per-axis voxel spacing divided by the median of the three
    float InvSpacing[3];  // 1 / Spacing
    int32_t ViewCount;    // views open on this volume
    char *Comment;
    unsigned char
        *MinMax;  // the renderer's per-block minimum/maximum array, built at the first render
    ImportTemplate *Template;  // copy of the template a raw import used
    char *Path;                // full path of the file read
    float AxisMin[3];          // coordinate of the first sample per axis
    float AxisMax[3];          // coordinate of the last sample per axis
    float Zoom[3];             // per-axis scale edited in the Dimensions dialog
    char AxisUnit[3][32];
    float DataMin;  // data value that voxel byte 0 stands for
    float DataMax;  // data value that voxel byte 255 stands for
    char DataUnit[32];
    int64_t VoxelGuard;
};

#endif
