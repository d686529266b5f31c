// The four 16.16 ray kernels of scenes of the volume alone: nearest-voxel or
// trilinear sampling, unlit or lit. Each has the FixedRayKernel type.
#ifndef TESMAR_RENDER_RAY_KERNELS_FIXED_H
#define TESMAR_RENDER_RAY_KERNELS_FIXED_H

#include <cstdint>

#include "render/render_context.h"

uint32_t CastRayNearestFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth);
uint32_t CastRayNearestLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                                int depth);
uint32_t CastRayTrilinearFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                               int depth);
uint32_t CastRayTrilinearLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                                  int depth);

#endif
