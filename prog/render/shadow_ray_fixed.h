// How much of the light the volume holds back between a wall point and the
// light: the opacity met along a 16.16 ray toward the light, 0 .. 1.0.
#ifndef TESMAR_RENDER_SHADOW_RAY_FIXED_H
#define TESMAR_RENDER_SHADOW_RAY_FIXED_H

#include <cstdint>

#include "render/render_context.h"

// The caller sets OriginFx, DirFx and InvDirFx; the routine derives the rest
// on its own copy. Never above 0x10000.
int32_t ShadowRayFixed(FixedRay *ray, FixedRenderContext *context, int32_t opacity);

#endif
