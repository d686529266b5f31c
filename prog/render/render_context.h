// Everything that stays constant during one render, filled by a driver and
// read by the kernels, the cut-out, shading, wall and shadow routines.
#ifndef TESMAR_RENDER_RENDER_CONTEXT_H
#define TESMAR_RENDER_RENDER_CONTEXT_H

#include <cstdint>

#include "render/ray.h"
#include "render/slice_list.h"

struct View;
struct Volume;
struct ShadeCacheFixed;
struct ShadeCacheFloat;

// The wall edges of one ray direction (SetupWallEdges): bit 0x1/0x2 of
// FacingMask the low or high x wall that the direction reaches, 0x4/0x8 y,
// 0x10/0x20 z; the factors F(x,y), F(x,z), F(y,x), F(y,z), F(z,x), F(z,y),
// a distance in voxels along the second axis on the wall across the first,
// to half-pixels. Rewritten per ray in perspective, so each worker has its own.
struct WallEdges {
    uint32_t FacingMask;
    float Factors[6];
    int32_t FactorsFixed[6];
};

// The seven pre-integrated colour and opacity tables, index = value x 4.
enum PreintegratedTableIndex {
    OpacityIntegral = 0,
    RedIntegral = 1,
    GreenIntegral = 2,
    BlueIntegral = 3,
    RedMoment = 4,
    GreenMoment = 5,
    BlueMoment = 6,
};
constexpr int kPreintegratedTableCount = 7;
constexpr int kPreintegratedTableSize = 1024;

// Colour fractions are x 65535.99 (1.0 becomes 65535); opacities, ambient
// share, surface scale, light and spacing are x 65536.
struct FixedRenderContext {
    struct View *View;
    struct Volume *Volume;
    const uint8_t *Voxels;  // voxel 0; readable guard bytes lie before and after
    int32_t Nx, Ny, Nz;
    int32_t SliceSize;
    FixedRay *Ray;  // the driver's ray: the shading's two-sided test reads its direction
    uint32_t Flags;
    int32_t BackgroundColor[3];
    int32_t WallColor[3];
    int32_t CropLow[3], CropHigh[3];  // CropMin << 16, CropMax << 16
    int32_t CropMin[3], CropMax[3];
    int32_t Spacing[3];
    int32_t InvSpacing[3];
    int32_t LightDir[3];
    int32_t InvLightDir[3];
    int32_t Ambient;
    int32_t NearestShrink[3];
    int32_t NearestGrow[3];
    int32_t Alpha[256];
    int32_t Red[256], Green[256], Blue[256];
    int32_t SurfaceScale;
    int32_t CutCorner[3];
    int32_t CutSide[3];  // 0 Low, 1 High
    const int32_t *Tables[kPreintegratedTableCount];
    int32_t WallHigh[3], WallLow[3];
    int32_t WallOpacity, WallReflectance;

    // Taken from the view and its volume for the kernels' empty-space skipping.
    const int32_t *EmptyArray;
    const uint32_t *VoxelMask;
    int32_t BlocksX, BlocksY, BlocksZ;
    const uint32_t *CoarseMask;  // none when the VoxelMask is none
    int32_t CoarseX, CoarseY, CoarseZ;
    int32_t GradMethod;
    // An internal check of a kernel has fired during this render; its
    // message waits for the driver, which shows it once the workers are done.
    int32_t CheckReported;
    const char *CheckMessage;

    // Each worker's own: written while its rays are cast.
    ShadeCacheFixed *Shades;  // none shades without a cache
    WallEdges Walls;
};

struct FloatRenderContext {
    struct View *View;
    struct Volume *Volume;
    const uint8_t *Voxels;
    int32_t Nx, Ny, Nz;
    int32_t SliceSize;
    FloatRay *Ray;
    uint32_t Flags;
    uint32_t Mode;  // the pruned RenderModes word
    float BackgroundColor[3];
    float WallColor[3];
    float CropLow[3], CropHigh[3];
    int32_t CropMin[3], CropMax[3];
    float Spacing[3];
    float InvSpacing[3];
    float LightDir[3];
    float InvLightDir[3];
    float Ambient;
    float NearestShrink[3];
    float NearestGrow[3];
    float Alpha[256];
    float Red[256], Green[256], Blue[256];
    float SurfaceScale;
    float CutCorner[3];
    int32_t CutSide[3];
    const float *Tables[kPreintegratedTableCount];
    float WallHigh[3], WallLow[3];
    float WallOpacity, WallReflectance;
    // Indexed by SectionPlane Kind; made and freed once per render.
    SliceList SliceLists[kSliceListCount];
    float SliceCenter[3];  // the volume's centre in voxels, from which oblique planes are measured

    const int32_t *EmptyArray;
    const uint32_t *VoxelMask;
    int32_t BlocksX, BlocksY, BlocksZ;
    int32_t GradMethod;
    int32_t CheckReported;
    const char *CheckMessage;

    ShadeCacheFloat *Shades;
    WallEdges Walls;
};

// A ray kernel: (ray, context, secondary flag, recursion depth) -> colour
// R | G << 8 | B << 16. The drivers pass secondary 0 and depth 0.
typedef uint32_t (*FixedRayKernel)(FixedRay *ray, FixedRenderContext *context, int secondary,
                                   int depth);
typedef uint32_t (*FloatRayKernel)(FloatRay *ray, FloatRenderContext *context, int secondary,
                                   int depth);

// The tables the last fixed-point and floating-point renders built.
extern int32_t PreintegratedTablesFixed[kPreintegratedTableCount][kPreintegratedTableSize];
extern float PreintegratedTablesFloat[kPreintegratedTableCount][kPreintegratedTableSize];

#endif
