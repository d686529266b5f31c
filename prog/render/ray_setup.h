// Completing a ray record from its direction.
#ifndef TESMAR_RENDER_RAY_SETUP_H
#define TESMAR_RENDER_RAY_SETUP_H

#include "render/render_context.h"

// Reads Dir (any length but zero); writes every other field but OriginFx.
void SetupRayFixed(FixedRenderContext *context, FixedRay *ray);
// Reads Dir; writes Dir (normalised), InvDir, TPerVoxel and Advance.
void SetupRayFloat(FloatRenderContext *context, FloatRay *ray);

#endif
