// Diffuse shading of voxels from the data gradient, with a cache of the
// shades computed during one render and the integer tables that spare the
// fixed-point path its divisions and square roots.
#ifndef TESMAR_RENDER_SHADING_H
#define TESMAR_RENDER_SHADING_H

#include <cstdint>

#include "render/render_context.h"

// A step across a cell's face keeps the shades of the corners it shares:
// those at the far side of the axis whose bit in a corner's index is `far`
// (1, 2 or 4) move to the near side, and the new far side's are unknown.
// held has a bit per corner whose shade is known.
template <typename Shade> inline void ShadesKeepFace(Shade shades[8], uint32_t *held, int far) {
    uint32_t nearSide = 0;
    for (int k = 0; k < 8; k++) {
        if (k & far) continue;
        shades[k] = shades[k | far];
        nearSide |= 1u << k;
    }
    *held = (*held >> far) & nearSide;
}

// Entries per worker's cache: the voxels the rays of one tile shade fit, so
// that a neighbouring ray finds a corner's gradient instead of taking it anew.
constexpr int kShadeCacheSize = 16384;

// A shade cache remembers what a voxel's shade needs that does not depend on
// the ray: the scaled gradient, its reciprocal length and its cosine against
// the light. The two-sided choice, which reads the driver's ray direction,
// is made anew on every lookup, so a hit returns exactly what a miss would
// and an image does not depend on the order its rays are cast in. An entry
// is 32 bytes, two to a cache line: the lookups wait on memory far more
// than on the few products the choice takes. One cache a worker (it is
// written on every miss); none computes every shade.
enum ShadeGradientKind : uint16_t { GradientNormal, GradientZero, GradientWide };

struct alignas(32) ShadeMemoFixed {
    uint32_t Address;     // voxel index x + Nx (y + Ny z); all ones: empty
    uint16_t Depth;       // recursion depth of the ray that computed it
    uint16_t Kind;        // ShadeGradientKind
    int32_t Light;        // cosine against the light, 16.16, before the two-sided choice
    int32_t InvLength;    // 1 / |gradient| in 16.16; GradientWide has none
    int32_t Gradient[3];  // scaled by InvSpacing; fits 32 bits since InvSpacing does
};

struct alignas(32) ShadeMemoFloat {
    uint32_t Address;
    uint16_t Depth;
    uint16_t Kind;
    float Light;
    float InvLength;
    float Gradient[3];
};
static_assert(sizeof(ShadeMemoFixed) == 32 && sizeof(ShadeMemoFloat) == 32);

struct ShadeCacheFixed {
    ShadeMemoFixed Entries[kShadeCacheSize];
};
struct ShadeCacheFloat {
    ShadeMemoFloat Entries[kShadeCacheSize];
};
// Empties a cache, as at the start of every lit render.
void ShadeCacheClear(ShadeCacheFixed *cache);
void ShadeCacheClear(ShadeCacheFloat *cache);
// 4 / i in 16.16 at RecipTable[1023 + i], i in -1023 .. 1023 (0 at 0): the
// reciprocal of a difference of quarter indices, truncated toward zero.
extern int32_t RecipTable[2047];
// 1 / sqrt(i) in 16.16.
extern int32_t InvSqrtTable[65536];

// Builds the two tables at the first call; each render's workers clear
// their own shade caches.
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

// Through the context's shade cache when it has one.
int32_t ShadeVoxelFixed(int32_t address, const FixedRenderContext *context, int x, int y, int z,
                        int depth);
float ShadeVoxelFloat(int32_t address, const FloatRenderContext *context, int x, int y, int z,
                      int depth);

#endif
