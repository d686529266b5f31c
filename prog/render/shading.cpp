/*
 * Turns the voxel gradient at a point into a light intensity, in 16.16 fixed point or in float. A
 * voxel shade takes the integer gradient, scales it by the inverse spacing, and stores the length
 * and light terms in a memo; the ray's direction is applied to that memo afterwards, so a cached
 * memo serves rays from different directions. Cache entries are matched by address and depth
 * alone, so a cache must be cleared when the voxels, crop box, gradient method, spacing or light
 * change. InitShadingTables has to run before the first fixed-point shade, which reads
 * InvSqrtTable.
 */
#include "render/shading.h"

#include <cmath>
#include <cstring>

#include "render/fixed_point.h"

// Entry 1023 + i holds 2^18 / i for i from -1023 to 1023, cut toward zero: i = 3 gives 87381 and i
// = -3 gives -87381.
int32_t RecipTable[2047];
// 65536 / sqrt(n) for a squared length n, a 16.16 reciprocal: n = 4 gives 32768, n = 65535 gives
// 256.
int32_t InvSqrtTable[65536];

namespace {

bool recipBuilt = false;
bool invSqrtBuilt = false;

// A voxel's gradient as integers; each component points toward lower values.
// The high-quality operator needs all 26 neighbours inside the crop box.
template <typename Context>
void GradientInteger(int32_t address, int32_t g[3], int x, int y, int z, const Context *context) {
    const uint8_t *v = context->Voxels;
    const int32_t step[3] = {1, context->Nx, context->SliceSize};
    const int position[3] = {x, y, z};
    bool inside = true;
    // Strict comparisons on both sides keep every neighbour one step away within the box; on its
    // faces the plain differences below are used instead.
    for (int i = 0; i < 3; i++)
        inside = inside && context->CropMin[i] < position[i] && position[i] < context->CropMax[i];
    if (context->GradMethod == 1 && inside) {
        for (int axis = 0; axis < 3; axis++) {
            int32_t a = step[(axis + 1) % 3], b = step[(axis + 2) % 3];
            int32_t sum = 0;
            for (int da = -1; da <= 1; da++) {
                for (int db = -1; db <= 1; db++) {
                    // The nine weights add up to 16 and the sum is not divided, so data rising by
                    // 1 a voxel gives -32 here against -2 from the plain difference. Shading
                    // divides by the length, so the larger scale does not brighten it.
                    int weight = (da == 0 && db == 0) ? 4 : (da == 0 || db == 0) ? 2 : 1;
                    int32_t centre = address + da * a + db * b;
                    sum += weight * (v[centre - step[axis]] - v[centre + step[axis]]);
                }
            }
            g[axis] = sum;
        }
        return;
    }
    for (int axis = 0; axis < 3; axis++) {
        int32_t s = step[axis];
        // On a face only one neighbour is within the box, so the one-step difference is doubled to
        // match the two-step one: a rise of 3 a voxel gives -6 either way.
        if (position[axis] == context->CropMin[axis])
            g[axis] = 2 * (v[address] - v[address + s]);
        else if (position[axis] == context->CropMax[axis])
            g[axis] = 2 * (v[address - s] - v[address]);
        else
            g[axis] = v[address - s] - v[address + s];
    }
}

}  // namespace

void RecipTableEnsure() {
    if (recipBuilt) return;
    RecipTable[1023] = 0;
    for (int i = 1; i < 1024; i++) {
        RecipTable[1023 + i] = static_cast<int32_t>(262144.0 / i);
        RecipTable[1023 - i] = -RecipTable[1023 + i];
    }
    recipBuilt = true;
}

// All bits set gives an address of 0xFFFFFFFF, which no voxel has, so a cleared entry never
// matches in MemoHolds.
void ShadeCacheClear(ShadeCacheFixed *cache) { std::memset(cache, 0xFF, sizeof *cache); }
void ShadeCacheClear(ShadeCacheFloat *cache) { std::memset(cache, 0xFF, sizeof *cache); }

void InitShadingTables() {
    RecipTableEnsure();
    if (!invSqrtBuilt) {
        InvSqrtTable[0] = 0;  // never read: a zero gradient returns Ambient first
        for (int i = 1; i < 65536; i++)
            InvSqrtTable[i] = static_cast<int32_t>(65536.0 / std::sqrt(static_cast<double>(i)));
        invSqrtBuilt = true;
    }
}

// The mask needs a power of two as cache size. Folding in the bits from 14 up separates voxels a
// large power of two apart: address 16384 ends in 1 instead of 0. Different voxels can still share
// a slot.
int ShadeCacheSlot(int32_t address) { return (address ^ (address >> 14)) & (kShadeCacheSize - 1); }

void GradientFixed(int32_t address, int32_t gradient[3], int x, int y, int z,
                   const FixedRenderContext *context) {
    GradientInteger(address, gradient, x, y, z, context);
}

void GradientFloat(int32_t address, float gradient[3], int x, int y, int z,
                   const FloatRenderContext *context) {
    int32_t g[3];
    GradientInteger(address, g, x, y, z, context);
    for (int i = 0; i < 3; i++) gradient[i] = static_cast<float>(g[i]);
}

namespace {

// |gradient| of a squared length beyond 32 bits, taken again on every use
// rather than stored: such gradients come only with fine voxel spacings.
double WideLength(const int32_t g[3]) {
    int64_t n = static_cast<int64_t>(g[0]) * g[0] + static_cast<int64_t>(g[1]) * g[1] +
                static_cast<int64_t>(g[2]) * g[2];
    return std::sqrt(static_cast<double>(n));
}

// The ray-independent part of a fixed-point shade. The squared length and
// the dot products are taken in 64 bits: at fine voxel spacings the scaled
// gradient outgrows what 32 bits can square.
void GradientMemoFixed(const int64_t g[3], const FixedRenderContext *context, ShadeMemoFixed *m) {
    for (int i = 0; i < 3; i++) m->Gradient[i] = static_cast<int32_t>(g[i]);
    int64_t n = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    m->Kind = GradientNormal;
    m->InvLength = 0;
    m->Light = 0;
    if (n < 1) {
        m->Kind = GradientZero;
        return;
    }
    const int32_t *light = context->LightDir;
    int64_t lightDot = g[0] * light[0] + g[1] * light[1] + g[2] * light[2];
    // A squared length beyond 32 bits (fine voxel spacings) leaves no bits
    // for the 16.16 reciprocal; the cosines are then taken directly.
    if (n > INT32_MAX) {
        m->Kind = GradientWide;
        // At a squared length of 2^31 the reciprocal would be 1.41, stored as 1. InvLength stays 0
        // for this kind, and the view cosine divides by the length too.
        m->Light = static_cast<int32_t>(static_cast<double>(lightDot) / WideLength(m->Gradient));
        return;
    }
    // The table only saves the square root; both branches cut the same quotient. For gradient (3,
    // 4, 0), n = 25 gives 13107, and a light of 65536 along x gives 39321, about 0.6.
    int64_t r = n <= 0xFFFF ? InvSqrtTable[n]
                            : static_cast<int64_t>(65536.0 / std::sqrt(static_cast<double>(n)));
    m->InvLength = static_cast<int32_t>(r);
    m->Light = static_cast<int32_t>((r * lightDot) >> 16);
}

// The shade for the driver's ray: the back side of a surface is lit as its
// front, and the ambient share is the floor.
int32_t ShadeFromMemoFixed(const ShadeMemoFixed &m, const FixedRenderContext *context) {
    if (m.Kind == GradientZero) return context->Ambient;
    const int32_t *dir = context->Ray->DirFx;
    int64_t viewDot = static_cast<int64_t>(m.Gradient[0]) * dir[0] +
                      static_cast<int64_t>(m.Gradient[1]) * dir[1] +
                      static_cast<int64_t>(m.Gradient[2]) * dir[2];
    int64_t view = m.Kind == GradientWide
                       ? static_cast<int64_t>(static_cast<double>(viewDot) / WideLength(m.Gradient))
                       : (static_cast<int64_t>(m.InvLength) * viewDot) >> 16;
    int64_t e = m.Light;
    // 4096 is 1/16 in 16.16. The gradient points toward lower values, so a clearly positive dot
    // product with the ray means the surface is seen from behind; a light term of -30000 then
    // becomes 30000.
    if (view > 4096) e = -e;
    if (e < context->Ambient) e = context->Ambient;
    if (e > 0xFFFF) e = 0xFFFF;
    return static_cast<int32_t>(e);
}

void GradientMemoFloat(const float g[3], const FloatRenderContext *context, ShadeMemoFloat *m) {
    for (int i = 0; i < 3; i++) m->Gradient[i] = g[i];
    float n = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    m->Kind = GradientNormal;
    m->InvLength = 0.0f;
    m->Light = 0.0f;
    // The limit stands above zero to keep the reciprocal below finite and moderate.
    if (n < 1e-7f) {
        m->Kind = GradientZero;
        return;
    }
    float r = 1.0f / std::sqrt(n);
    const float *light = context->LightDir;
    m->InvLength = r;
    m->Light = r * (g[0] * light[0] + g[1] * light[1] + g[2] * light[2]);
}

float ShadeFromMemoFloat(const ShadeMemoFloat &m, const FloatRenderContext *context) {
    if (m.Kind == GradientZero) return context->Ambient;
    const float *g = m.Gradient;
    const float *dir = context->Ray->Dir;
    float e = m.Light;
    // The same 1/16 threshold as the fixed-point 4096, taken on the normalised gradient.
    if (m.InvLength * (g[0] * dir[0] + g[1] * dir[1] + g[2] * dir[2]) > 0.0625f) e = -e;
    if (e < context->Ambient) e = context->Ambient;
    if (e > 1.0f) e = 1.0f;
    return e;
}

template <typename Memo> bool MemoHolds(const Memo &m, int32_t address, int depth) {
    return m.Address == static_cast<uint32_t>(address) && m.Depth == static_cast<uint16_t>(depth);
}

void ScaledGradientFixed(int32_t address, int x, int y, int z, const FixedRenderContext *context,
                         int64_t scaled[3]) {
    int32_t g[3];
    GradientFixed(address, g, x, y, z, context);
    // InvSpacing is 16.16: a component of 40 with 131072, which is 2.0, becomes 80. The product is
    // taken in 64 bits because it can outgrow 32.
    for (int i = 0; i < 3; i++)
        scaled[i] = (static_cast<int64_t>(g[i]) * context->InvSpacing[i]) >> 16;
}

}  // namespace

int32_t DiffuseShadeFixed(const int32_t gradient[3], const FixedRenderContext *context) {
    const int64_t g[3] = {gradient[0], gradient[1], gradient[2]};
    // Address and Depth stay unset, as this memo is used once and never looked up. The gradient is
    // taken as given, without spacing.
    ShadeMemoFixed m;
    GradientMemoFixed(g, context, &m);
    return ShadeFromMemoFixed(m, context);
}

float DiffuseShadeFloat(const float gradient[3], const FloatRenderContext *context) {
    ShadeMemoFloat m;
    GradientMemoFloat(gradient, context, &m);
    return ShadeFromMemoFloat(m, context);
}

int32_t ShadeVoxelFixed(int32_t address, const FixedRenderContext *context, int x, int y, int z,
                        int depth) {
    ShadeMemoFixed own;
    // Without a cache a local memo stands in. It starts uninitialised, so the test below must
    // check Shades before it looks at the memo.
    ShadeMemoFixed *m = context->Shades ? &context->Shades->Entries[ShadeCacheSlot(address)] : &own;
    if (!context->Shades || !MemoHolds(*m, address, depth)) {
        int64_t scaled[3];
        ScaledGradientFixed(address, x, y, z, context, scaled);
        GradientMemoFixed(scaled, context, m);
        m->Address = static_cast<uint32_t>(address);
        m->Depth = static_cast<uint16_t>(depth);
    }
    // Done on a hit as well, because the ray's direction is not part of the memo.
    return ShadeFromMemoFixed(*m, context);
}

float ShadeVoxelFloat(int32_t address, const FloatRenderContext *context, int x, int y, int z,
                      int depth) {
    ShadeMemoFloat own;
    // A miss overwrites the slot through the context without a lock, so threads running at once
    // need a cache each.
    ShadeMemoFloat *m = context->Shades ? &context->Shades->Entries[ShadeCacheSlot(address)] : &own;
    if (!context->Shades || !MemoHolds(*m, address, depth)) {
        float g[3];
        GradientFloat(address, g, x, y, z, context);
        // Spacing is applied after the conversion to float, so small components keep the fractions
        // that the fixed-point shift drops.
        for (int i = 0; i < 3; i++) g[i] *= context->InvSpacing[i];
        GradientMemoFloat(g, context, m);
        m->Address = static_cast<uint32_t>(address);
        m->Depth = static_cast<uint16_t>(depth);
    }
    return ShadeFromMemoFloat(*m, context);
}
