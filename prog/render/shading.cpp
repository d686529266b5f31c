#include "render/shading.h"

#include <cmath>
#include <cstring>

#include "render/fixed_point.h"

ShadeCacheEntry ShadeCache[kShadeCacheSize];
int32_t RecipTable[1024];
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
    for (int i = 0; i < 3; i++)
        inside = inside && context->CropMin[i] < position[i] && position[i] < context->CropMax[i];
    if (context->GradMethod == 1 && inside) {
        for (int axis = 0; axis < 3; axis++) {
            int32_t a = step[(axis + 1) % 3], b = step[(axis + 2) % 3];
            int32_t sum = 0;
            for (int da = -1; da <= 1; da++) {
                for (int db = -1; db <= 1; db++) {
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
    RecipTable[0] = 0;
    for (int i = 1; i < 1024; i++) RecipTable[i] = static_cast<int32_t>(262144.0 / i);
    recipBuilt = true;
}

void InitShadingTables() {
    std::memset(ShadeCache, 0xFF, sizeof ShadeCache);
    RecipTableEnsure();
    if (!invSqrtBuilt) {
        InvSqrtTable[0] = 0;  // never read: a zero gradient returns Ambient first
        for (int i = 1; i < 65536; i++)
            InvSqrtTable[i] = static_cast<int32_t>(65536.0 / std::sqrt(static_cast<double>(i)));
        invSqrtBuilt = true;
    }
}

int ShadeCacheSlot(int32_t address) { return (address ^ (address >> 12)) & 0xFFF; }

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

// The squared length and the dot products are taken in 64 bits: at fine
// voxel spacings the scaled gradient outgrows what 32 bits can square.
int32_t DiffuseShadeWide(const int64_t g[3], const FixedRenderContext *context) {
    int64_t n = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    if (n < 1) return context->Ambient;
    int64_t r = n <= 0xFFFF ? InvSqrtTable[n]
                            : static_cast<int64_t>(65536.0 / std::sqrt(static_cast<double>(n)));
    const int32_t *light = context->LightDir;
    const int32_t *dir = context->Ray->DirFx;
    int64_t lightDot = g[0] * light[0] + g[1] * light[1] + g[2] * light[2];
    int64_t viewDot = g[0] * dir[0] + g[1] * dir[1] + g[2] * dir[2];
    int64_t e = (r * lightDot) >> 16;
    int64_t view = (r * viewDot) >> 16;
    // A squared length beyond 32 bits (fine voxel spacings) leaves no bits
    // for the 16.16 reciprocal; the cosines are then taken directly.
    if (n > INT32_MAX) {
        double length = std::sqrt(static_cast<double>(n));
        e = static_cast<int64_t>(static_cast<double>(lightDot) / length);
        view = static_cast<int64_t>(static_cast<double>(viewDot) / length);
    }
    // The back side of a surface is lit as its front.
    if (view > 4096) e = -e;
    if (e < context->Ambient) e = context->Ambient;
    if (e > 0xFFFF) e = 0xFFFF;
    return static_cast<int32_t>(e);
}

}  // namespace

int32_t DiffuseShadeFixed(const int32_t gradient[3], const FixedRenderContext *context) {
    const int64_t g[3] = {gradient[0], gradient[1], gradient[2]};
    return DiffuseShadeWide(g, context);
}

float DiffuseShadeFloat(const float gradient[3], const FloatRenderContext *context) {
    const float *g = gradient;
    float n = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    if (n < 1e-7f) return context->Ambient;
    float r = 1.0f / std::sqrt(n);
    const float *light = context->LightDir;
    const float *dir = context->Ray->Dir;
    float e = r * (g[0] * light[0] + g[1] * light[1] + g[2] * light[2]);
    if (r * (g[0] * dir[0] + g[1] * dir[1] + g[2] * dir[2]) > 0.0625f) e = -e;
    if (e < context->Ambient) e = context->Ambient;
    if (e > 1.0f) e = 1.0f;
    return e;
}

int32_t ShadeVoxelFixed(int32_t address, const FixedRenderContext *context, int x, int y, int z,
                        int depth) {
    ShadeCacheEntry &entry = ShadeCache[ShadeCacheSlot(address)];
    if (entry.Address == static_cast<uint32_t>(address) &&
        entry.Depth == static_cast<uint16_t>(depth))
        return entry.Shade;
    int32_t g[3];
    GradientFixed(address, g, x, y, z, context);
    int64_t scaled[3];
    for (int i = 0; i < 3; i++)
        scaled[i] = (static_cast<int64_t>(g[i]) * context->InvSpacing[i]) >> 16;
    int32_t shade = DiffuseShadeWide(scaled, context);
    entry.Address = static_cast<uint32_t>(address);
    entry.Depth = static_cast<uint16_t>(depth);
    entry.Shade = static_cast<uint16_t>(shade);
    return shade;
}

float ShadeVoxelFloat(int32_t address, const FloatRenderContext *context, int x, int y, int z,
                      int depth) {
    ShadeCacheEntry &entry = ShadeCache[ShadeCacheSlot(address)];
    if (entry.Address == static_cast<uint32_t>(address) &&
        entry.Depth == static_cast<uint16_t>(depth))
        return entry.Shade * (1.0f / 65536.0f);
    float g[3];
    GradientFloat(address, g, x, y, z, context);
    for (int i = 0; i < 3; i++) g[i] *= context->InvSpacing[i];
    float shade = DiffuseShadeFloat(g, context);
    entry.Address = static_cast<uint32_t>(address);
    entry.Depth = static_cast<uint16_t>(depth);
    entry.Shade = static_cast<uint16_t>(FloatToInt32Sat(shade * 65535.99f) & 0xFFFF);
    return shade;
}
