// The floating-point ray kernels and their shadow rays. A kernel returns the
// ray's colour R | G << 8 | B << 16; a shadow ray the opacity 0..1 met from
// a wall point toward the light, exactly 1.0 once saturated.
#ifndef TESMAR_RENDER_RAY_KERNELS_FLOAT_H
#define TESMAR_RENDER_RAY_KERNELS_FLOAT_H

#include <cstdint>

#include "render/render_context.h"

// Volume with section planes, isosurfaces or both.
uint32_t CastRayMixedFloat(FloatRay *ray, FloatRenderContext *context, int secondary, int depth);
// Completes the ray's TPerVoxel and Advance from Dir and InvDir first.
float ShadowRayMixedFloat(FloatRay *ray, FloatRenderContext *context, float incoming);

// Section planes alone: jumps from plane hit to plane hit.
uint32_t CastRaySlicesFloat(FloatRay *ray, FloatRenderContext *context, int secondary, int depth);
// Leaves the caller's ray as it was.
float ShadowRaySlicesFloat(FloatRay *ray, FloatRenderContext *context, float incoming);

// Section planes and isosurfaces over the crop box's thin skin.
uint32_t CastRaySlicesIsoFloat(FloatRay *ray, FloatRenderContext *context, int secondary,
                               int depth);
// Sets the ray's TPerVoxel and Advance from Dir and InvDir.
float ShadowRaySlicesIsoFloat(FloatRay *ray, FloatRenderContext *context, float incoming);

// Isosurfaces alone over the skin: every level with face values truncated
// to bytes, or the first level alone with the faces as interpolated.
uint32_t CastRayIsosurfacesFloat(FloatRay *ray, FloatRenderContext *context, int secondary,
                                 int depth);
uint32_t CastRayOneIsosurfaceFloat(FloatRay *ray, FloatRenderContext *context, int secondary,
                                   int depth);
// The shadow of both: every level with its own Opacity. Sets the ray's
// TPerVoxel and Advance.
float ShadowRayIsosurfacesFloat(FloatRay *ray, FloatRenderContext *context, float incoming);

#endif
