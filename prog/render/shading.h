// Diffuse shading of voxels from the data gradient, with a cache of the
// shades computed during one render and the integer tables that spare the
// fixed-point path its divisions and square roots.
#ifndef TESMAR_RENDER_SHADING_H
#define TESMAR_RENDER_SHADING_H

#include <cstdint>

#include "render/render_context.h"

struct ShadeCacheEntry {
    uint32_t Address;  // voxel index x + Nx (y + Ny z)
    uint16_t Depth;    // recursion depth of the ray that computed it
    uint16_t Shade;    // 16-bit fraction, 0xFFFF is about 1.0
};

constexpr int kShadeCacheSize = 4096;
extern ShadeCacheEntry ShadeCache[kShadeCacheSize];
// 4 / i in 16.16: the reciprocal of a difference of quarter indices.
extern int32_t RecipTable[1024];
// 1 / sqrt(i) in 16.16.
extern int32_t InvSqrtTable[65536];

// Clears the shade cache; builds the two tables at the first call.
void InitShadingTables();
// Builds RecipTable if no render has built it yet.
void RecipTableEnsure();

int ShadeCacheSlot(int32_t address);

void GradientFixed(int32_t address, int32_t gradient[3], int x, int y, int z,
                   const FixedRenderContext *context);
void GradientFloat(int32_t address, float gradient[3], int x, int y, int z,
                   const FloatRenderContext *context);

// 16.16 shade, Ambient .. 0xFFFF.
int32_t DiffuseShadeFixed(const int32_t gradient[3], const FixedRenderContext *context);
float DiffuseShadeFloat(const float gradient[3], const FloatRenderContext *context);

int32_t ShadeVoxelFixed(int32_t address, const FixedRenderContext *context, int x, int y, int z,
                        int depth);
float ShadeVoxelFloat(int32_t address, const FloatRenderContext *context, int x, int y, int z,
                      int depth);

#endif
