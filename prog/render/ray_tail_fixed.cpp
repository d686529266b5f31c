/*
 * Finishes a 16.16 ray that still lets light through, by adding what lies behind the volume. The
 * ray either restarts behind the cut-out or meets walls and background, and both weight their
 * contribution by the transparency 1 - A. Restarts and reflections call the kernel again, which
 * runs its own tail, so depth grows with every nested call and bounds the recursion. Nested
 * colours come back packed in bytes and are unpacked before being added.
 */
#include "render/ray_tail_fixed.h"

#include "render/fixed_point.h"
#include "render/shadow_ray_fixed.h"
#include "render/walls.h"
#include "view.h"

// May be set to null; the wall step then treats the ray as hitting nothing.
WallTraceFixedFunction WallTracerFixed = TraceWallFixed;

namespace {

void AddWeighted(int32_t colour[3], int32_t weight, const int32_t add[3]) {
    for (int ch = 0; ch < 3; ch++) colour[ch] = FixAdd(colour[ch], FixMul(weight, add[ch]));
}

void AddPacked(int32_t colour[3], int32_t weight, uint32_t packed) {
    // A packed channel 0..255 is 16.16 channel / 256.
    const int32_t unpacked[3] = {static_cast<int32_t>(packed & 255) << 8,
                                 static_cast<int32_t>((packed >> 8) & 255) << 8,
                                 static_cast<int32_t>((packed >> 16) & 255) << 8};
    AddWeighted(colour, weight, unpacked);
}

}  // namespace

uint32_t RayPackFixed(const int32_t colour[3]) {
    uint32_t packed = 0;
    for (int ch = 0; ch < 3; ch++) {
        int32_t v = colour[ch];
        // The clamp comes before the shift, since a negative channel converted to unsigned would
        // otherwise leave a meaningless byte.
        uint32_t byte = v < 0 ? 0u : v > 0xFFFF ? 255u : static_cast<uint32_t>(v) >> 8;
        packed |= byte << (8 * ch);
    }
    return packed;
}

void WallBackgroundStepFixed(const FixedRay *ray, FixedRenderContext *c, int depth,
                             FixedRayKernel kernel, int32_t A, int32_t colour[3]) {
    bool background = (c->Flags & BackgroundFlag) != 0;
    if (!(c->Flags & WallsFlag)) {
        if (!background) return;
        if (A != 0) {
            AddWeighted(colour, kFixOne - A, c->BackgroundColor);
        } else {
            // At opacity 0 the background is copied exactly, replacing the colour, which avoids
            // the rounding of a multiplication.
            for (int ch = 0; ch < 3; ch++) colour[ch] = c->BackgroundColor[ch];
        }
        return;
    }
    int32_t t = 0, shade = 0;
    // Starts as a copy, so fields the tracer does not write still hold the ray's values.
    FixedRay reflected = *ray;
    int hit = WallTracerFixed ? WallTracerFixed(&t, c, ray, &shade, &reflected) : 0;
    int32_t share = kFixOne - A;
    // Of the results 0, 1 and 3, only 3 has this bit. An unshown wall therefore leaves the
    // background its full share.
    if (hit & 2) {
        if (c->WallOpacity > 0) {
            FixedRay shadow = {};
            for (int i = 0; i < 3; i++) {
                // The hit point is found with AdvanceFx, not DirFx, because origins are in voxel
                // coordinates.
                shadow.OriginFx[i] = FixAdd(ray->OriginFx[i], FixMul(t, ray->AdvanceFx[i]));
                shadow.DirFx[i] = c->LightDir[i];
                shadow.InvDirFx[i] = c->InvLightDir[i];
            }
            int32_t S = ShadowRayFixed(&shadow, c, 0);
            // Blends from the wall's own shade to ambient as shadow opacity S rises: shade 0.8,
            // ambient 0.2 and S 0.5 give 0.5.
            int32_t lit = FixAdd(shade, FixMul(FixSub(c->Ambient, shade), S));
            int32_t w = FixMul(kFixOne - A, FixMul(c->WallOpacity, lit));
            AddWeighted(colour, w, c->WallColor);
        }
        // Restarts raise depth too, so a ray that has already restarted several times gets fewer
        // reflections.
        if (c->WallReflectance > 0 && depth < kMaxReflectionDepth) {
            uint32_t p = kernel(&reflected, c, 1, depth + 1);
            AddPacked(colour, FixMul(c->WallReflectance, kFixOne - A), p);
        }
        int32_t walls = c->WallOpacity + c->WallReflectance;
        // Background shows through what the wall neither covers nor reflects: opacity 0.5,
        // reflectance 0.3 and A 0.5 leave 0.2 * 0.5 = 0.1.
        share = background && walls < kFixOne ? FixMul(kFixOne - walls, kFixOne - A) : 0;
    }
    if (background && share != 0) AddWeighted(colour, share, c->BackgroundColor);
}

void RayTailFixed(const FixedRay *ray, FixedRenderContext *c, int depth, FixedRayKernel kernel,
                  int restart, int32_t restartT, int32_t A, int32_t colour[3]) {
    if (restart && depth < kMaxRestartDepth) {
        FixedRay behind = *ray;
        for (int i = 0; i < 3; i++)
            behind.OriginFx[i] = FixAdd(behind.OriginFx[i], FixMul(restartT, behind.AdvanceFx[i]));
        AddPacked(colour, kFixOne - A, kernel(&behind, c, 1, depth + 1));
        // Returns here because the nested call has already added walls and background; going on
        // would count them twice.
        return;
    }
    WallBackgroundStepFixed(ray, c, depth, kernel, A, colour);
}
