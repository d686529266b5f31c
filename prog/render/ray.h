// The ray records. The driver fills the origin and direction; the ray set-up
// completes everything a kernel needs to walk the grid without divisions.
// The ray parameter t is measured so that a step of TPerVoxel[i] moves the
// ray by one voxel along axis i: the voxel position at t is origin + t x Advance.
#ifndef TESMAR_RENDER_RAY_H
#define TESMAR_RENDER_RAY_H

#include <cstdint>

struct FloatRay {
    float Origin[3];     // voxel coordinates, voxel i at coordinate i
    float Dir[3];        // made a unit vector by the set-up
    float InvDir[3];     // 1 / Dir; 1e10 for an axis that counts as parallel
    float TPerVoxel[3];  // ray parameter per voxel step
    float Advance[3];    // voxel change per unit of ray parameter
};

// 16.16 fields hold value x 65536.
struct FixedRay {
    float Dir[3];
    float InvDir[3];
    int32_t OriginFx[3];
    int32_t DirFx[3];
    int32_t InvDirFx[3];     // 0x80000000 / 0x7FFFFFFF for a parallel axis
    int32_t TPerVoxelFx[3];  // saturated
    int32_t AdvanceFx[3];
};

#endif
