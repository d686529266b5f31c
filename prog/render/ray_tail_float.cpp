/*
 * Finishes a floating-point ray that is not yet opaque, with the same sequence as the 16.16 tail:
 * a restart behind the cut-out, or else walls, reflection and background. Contributions are scaled
 * by 1 - A and added to the caller's colour. The shadow kernel is passed in, so that wall shadows
 * match the scene kind being drawn. The helpers that complete shadow rays and move origins also
 * serve the shadow walks, whose restarts carry opacity instead of colour.
 */
#include "render/ray_tail_float.h"

#include "render/fixed_point.h"
#include "render/ray_tail_fixed.h"
#include "render/walls.h"
#include "view.h"

namespace {

// A byte of 255 unpacks to 1.0 here, while the 16.16 path unpacks it to 255 / 256.
void AddPacked(float colour[3], float weight, uint32_t packed) {
    for (int ch = 0; ch < 3; ch++)
        colour[ch] += weight * (static_cast<float>((packed >> (8 * ch)) & 255u) * kUnpackScale);
}

}  // namespace

uint32_t RayPackFloat(const float colour[3]) {
    uint32_t packed = 0;
    for (int ch = 0; ch < 3; ch++) {
        float v = colour[ch];
        uint32_t byte;
        if (!(v >= 0.0f))  // NaN packs as 0, like a channel below 0
            byte = 0;
        else if (v > 1.0f)
            byte = 255;
        else
            byte = static_cast<uint32_t>(FloatToInt32Sat(v * 255.99f));
        packed |= byte << (8 * ch);
    }
    return packed;
}

void WallBackgroundStepFloat(const FloatRay *ray, FloatRenderContext *c, int depth,
                             FloatRayKernel kernel, FloatShadowRayKernel shadow, float A,
                             float colour[3]) {
    bool background = (c->Flags & BackgroundFlag) != 0;
    if (!(c->Flags & WallsFlag)) {
        if (!background) return;
        if (A != 0.0f) {
            for (int ch = 0; ch < 3; ch++) colour[ch] += (1.0f - A) * c->BackgroundColor[ch];
        } else {
            // With nothing in front, the background replaces the colour outright instead of being
            // added to it.
            for (int ch = 0; ch < 3; ch++) colour[ch] = c->BackgroundColor[ch];
        }
        return;
    }
    float t = 0.0f, shade = 0.0f;
    FloatRay reflected = *ray;
    int hit = TraceWallFloat(&t, c, ray, &shade, &reflected);
    float share = 1.0f - A;
    if (hit & 2) {
        if (c->WallOpacity > 0.0f) {
            // Steps stay zero here, so the shadow kernel must derive TPerVoxel and Advance before
            // it walks.
            FloatRay towardLight = {};
            for (int i = 0; i < 3; i++) {
                towardLight.Origin[i] = ray->Origin[i] + t * ray->Advance[i];
                towardLight.Dir[i] = c->LightDir[i];
                towardLight.InvDir[i] = c->InvLightDir[i];
            }
            // Starts with no opacity: what the picture ray gathered on its way to the wall does
            // not darken the light path.
            float S = shadow(&towardLight, c, 0.0f);
            // S 0 keeps the wall's shade and S 1 leaves ambient: shade 0.9, ambient 0.3 and S 0.5
            // give 0.6.
            float lit = shade + S * (c->Ambient - shade);
            float w = (1.0f - A) * c->WallOpacity * lit;
            for (int ch = 0; ch < 3; ch++) colour[ch] += w * c->WallColor[ch];
        }
        // The depth limit ends the recursion between facing walls. Past it the reflected part is
        // left out, and the background share below does not grow to replace it.
        if (c->WallReflectance > 0.0f && depth < kMaxReflectionDepth) {
            uint32_t p = kernel(&reflected, c, 1, depth + 1);
            AddPacked(colour, c->WallReflectance * (1.0f - A), p);
        }
        share = background && c->WallOpacity + c->WallReflectance < 1.0f
                    ? (1.0f - c->WallOpacity - c->WallReflectance) * (1.0f - A)
                    : 0.0f;
    }
    if (background && share != 0.0f)
        for (int ch = 0; ch < 3; ch++) colour[ch] += share * c->BackgroundColor[ch];
}

// Takes InvDir as given, with no test for parallel axes, so the caller must supply a usable value
// for each axis.
void ShadowRayStepsFloat(FloatRay *ray, const FloatRenderContext *c) {
    for (int a = 0; a < 3; a++) {
        ray->TPerVoxel[a] = ray->InvDir[a] * c->Spacing[a];
        ray->Advance[a] = c->InvSpacing[a] * ray->Dir[a];
    }
}

FloatRay RayBehindCutoutFloat(const FloatRay *ray, float restartT) {
    FloatRay behind = *ray;
    // Only the origin moves. Direction and steps remain valid, and the new ray's parameter starts
    // again from 0 at the restart point.
    for (int i = 0; i < 3; i++) behind.Origin[i] = ray->Origin[i] + restartT * ray->Advance[i];
    return behind;
}

void RayTailFloat(const FloatRay *ray, FloatRenderContext *c, int depth, FloatRayKernel kernel,
                  FloatShadowRayKernel shadow, int restart, float restartT, float A,
                  float colour[3]) {
    // At the depth limit the ray falls through to the wall step from its original origin, so it
    // still receives a background.
    if (restart && depth < kMaxRestartDepth) {
        FloatRay behind = RayBehindCutoutFloat(ray, restartT);
        AddPacked(colour, 1.0f - A, kernel(&behind, c, 1, depth + 1));
        return;
    }
    WallBackgroundStepFloat(ray, c, depth, kernel, shadow, A, colour);
}
