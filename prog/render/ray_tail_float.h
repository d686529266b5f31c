// The end of a floating-point ray that is not yet opaque: the restart behind
// the cut-out, or the wall and background step; and the packing of its colour.
#ifndef TESMAR_RENDER_RAY_TAIL_FLOAT_H
#define TESMAR_RENDER_RAY_TAIL_FLOAT_H

#include <cstdint>

#include "render/ray_tail_fixed.h"
#include "render/render_context.h"

// Opacity met from a wall point toward the light, starting from incoming;
// the caller fills Origin, Dir and InvDir.
typedef float (*FloatShadowRayKernel)(FloatRay *ray, FloatRenderContext *context, float incoming);

// A shadow ray's TPerVoxel and Advance from its Dir and InvDir.
void ShadowRayStepsFloat(FloatRay *ray, const FloatRenderContext *context);

// The ray that starts again behind the cut-out, restartT along this one.
FloatRay RayBehindCutoutFloat(const FloatRay *ray, float restartT);

// The opacity a shadow walk ends with: 1.0 once saturated, else, while the
// cut-out asks for a restart and the nesting allows one, what
// walkBehind(&behind, A) gathers on from there.
template <typename WalkBehind>
float ShadowRestartFloat(float A, int restart, float restartT, const FloatRay *ray, int depth,
                         WalkBehind walkBehind) {
    if (A >= 1.0f) return 1.0f;
    if (!restart || depth >= kMaxRestartDepth) return A;
    FloatRay behind = RayBehindCutoutFloat(ray, restartT);
    return walkBehind(&behind, A);
}

// A packed channel back to 0..1: x (1/255), bit pattern 0x3B808081.
constexpr float kUnpackScale = 1.0f / 255.0f;
// 0 below 0, 255 above 1, else trunc(channel x 255.99) (0x437FFD71).
uint32_t RayPackFloat(const float colour[3]);

void WallBackgroundStepFloat(const FloatRay *ray, FloatRenderContext *context, int depth,
                             FloatRayKernel kernel, FloatShadowRayKernel shadow, float A,
                             float colour[3]);

// The restart when the cut-out asked for one (nested no deeper than the
// fixed-point path allows), else the wall and background step.
void RayTailFloat(const FloatRay *ray, FloatRenderContext *context, int depth,
                  FloatRayKernel kernel, FloatShadowRayKernel shadow, int restart, float restartT,
                  float A, float colour[3]);

#endif
