// The end of a floating-point ray that is not yet opaque: the restart behind
// the cut-out, or the wall and background step; and the packing of its colour.
#ifndef TESMAR_RENDER_RAY_TAIL_FLOAT_H
#define TESMAR_RENDER_RAY_TAIL_FLOAT_H

#include <cstdint>

#include "render/render_context.h"

// Opacity met from a wall point toward the light, starting from incoming;
// the caller fills Origin, Dir and InvDir.
typedef float (*FloatShadowRayKernel)(FloatRay *ray, FloatRenderContext *context, float incoming);

// A packed channel back to 0..1: x (1/255), bit pattern 0x3B808081.
constexpr float UnpackScale = 1.0f / 255.0f;
// 0 below 0, 255 above 1, else trunc(channel x 255.99) (0x437FFD71).
uint32_t RayPackFloat(const float colour[3]);

void WallBackgroundStepFloat(const FloatRay *ray, FloatRenderContext *context, int depth, FloatRayKernel kernel,
                             FloatShadowRayKernel shadow, float A, float colour[3]);

// The restart when the cut-out asked for one (nested no deeper than the
// fixed-point path allows), else the wall and background step.
void RayTailFloat(const FloatRay *ray, FloatRenderContext *context, int depth, FloatRayKernel kernel,
                  FloatShadowRayKernel shadow, int restart, float restartT, float A, float colour[3]);

#endif
