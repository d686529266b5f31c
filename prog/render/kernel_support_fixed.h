// Small steps shared by the 16.16 ray walks. Internal to the renderer.
#ifndef TESMAR_RENDER_KERNEL_SUPPORT_FIXED_H
#define TESMAR_RENDER_KERNEL_SUPPORT_FIXED_H

#include <algorithm>
#include <cstdint>

#include "render/fixed_point.h"
#include "render/render_context.h"
#include "view.h"

constexpr uint32_t kCutoutFlagBit = CutoutFlag;

// last and next of a parallel axis: 16384.0, above every crossing of the
// other axes inside the volume, so such an axis is never chosen there.
constexpr int32_t kParallelCrossing = 0x40000000;

inline int32_t FixAddSat64(int32_t a, int64_t b) {
    int64_t sum = a + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

// Within a cell a fraction lies in [0, 1); the wider bounds only keep a
// numerically broken ray's products inside 32 bits.
inline int32_t FractionClamp(int32_t f) { return std::clamp(f, -0x10000, 0x20000); }

// A data value in 16.16, held to 0 .. 255 so that every table index is valid.
inline int32_t ValueClamp(int32_t v) { return std::clamp(v, 0, 255 << 16); }

// The axis whose crossing comes first: z when strictly below both others,
// else x when strictly below y, else y.
inline int NextAxis(const int32_t v[3]) {
    if (v[2] < v[0] && v[2] < v[1]) return 2;
    return v[0] < v[1] ? 0 : 1;
}

// Whether block (bx, by, bz) lies in the VoxelMask's grid; a negative index
// compares as a large unsigned one.
inline bool BlockInGrid(const FixedRenderContext *c, int32_t bx, int32_t by, int32_t bz) {
    return static_cast<uint32_t>(bx) < static_cast<uint32_t>(c->BlocksX) &&
           static_cast<uint32_t>(by) < static_cast<uint32_t>(c->BlocksY) &&
           static_cast<uint32_t>(bz) < static_cast<uint32_t>(c->BlocksZ);
}

// Bit of the block of voxel (x, y, z) in the VoxelMask. A position outside
// the volume, reached only by numerically broken rays, counts as visible.
inline bool BlockVisible(const FixedRenderContext *c, int32_t x, int32_t y, int32_t z) {
    int32_t bx = x >> 2, by = y >> 2, bz = z >> 2;
    if (!BlockInGrid(c, bx, by, bz)) return true;
    int32_t block = (bz * c->BlocksY + by) * c->BlocksX + bx;
    return (c->VoxelMask[block >> 5] >> (block & 31)) & 1u;
}

// True when the coarse block of voxel (x, y, z) holds no visible block. A
// position whose block lies outside the VoxelMask's grid is never empty, as
// BlockVisible counts it visible.
inline bool CoarseEmpty(const FixedRenderContext *c, int32_t x, int32_t y, int32_t z) {
    int32_t bx = x >> 2, by = y >> 2, bz = z >> 2;
    if (!c->CoarseMask || !BlockInGrid(c, bx, by, bz)) return false;
    int32_t k = ((bz >> 2) * c->CoarseY + (by >> 2)) * c->CoarseX + (bx >> 2);
    return !((c->CoarseMask[k >> 5] >> (k & 31)) & 1u);
}

// The last plane crossed on axis i at parameter t, and its parameter.
inline void PlaceAxis(const FixedRay *ray, int i, int s, int32_t t, int32_t tpv, int32_t *k,
                      int32_t *last) {
    int32_t o = ray->OriginFx[i];
    int32_t kk = (FixAdd(o, FixMul(t, ray->AdvanceFx[i])) >> 16) + s;
    int32_t l = FixMul(FixSub(FixShiftLeft(kk, 16), o), ray->TPerVoxelFx[i]);
    // Two steps back suffice mathematically; the bound keeps a zero step
    // from looping for ever.
    for (int n = 0; n < 64 && l > t; n++) {
        l = FixAddSat(l, -tpv);
        kk -= s;
    }
    *k = kk;
    *last = l;
}

template <bool Lit> inline int32_t WeightByShade(int32_t weight, int32_t shade) {
    if constexpr (Lit) return FixMul(weight, shade);
    return weight;
}

inline int32_t TrilinearValue(const int32_t cell[2][2][2], const int32_t f[3]) {
    int32_t fx = f[0], fy = f[1], fz = f[2];
    int32_t gx = kFixOne - fx, gy = kFixOne - fy;
    int32_t e00 = FixMul(gy, cell[1][0][0] * fx + cell[0][0][0] * gx);
    int32_t e10 = FixMul(fy, cell[1][1][0] * fx + cell[0][1][0] * gx);
    int32_t e01 = FixMul(gy, cell[0][0][1] * gx + cell[1][0][1] * fx);
    int32_t e11 = FixMul(fy, cell[0][1][1] * gx + cell[1][1][1] * fx);
    return ValueClamp(e00 + e10 + FixMul(fz, e01 + e11 - e00 - e10));
}

// Opacity of a 16.16 data value, interpolated between table entries.
inline int32_t EntryOpacity(const int32_t alpha[256], int32_t v) {
    int32_t i = v >> 16;
    int32_t a = alpha[i];
    if (i < 255) a = FixAdd(a, FixMul(FixSub(alpha[i + 1], alpha[i]), v & 0xFFFF));
    return a;
}

// Keeps the first internal check's message of the context for the driver
// to show once its workers are done; the ray goes on.
void KernelCheckReport(FixedRenderContext *context, const char *message);

#endif
