// The end of a 16.16 ray that is not yet opaque: the cut-out restart, or the
// wall and background step; and the packing of its colour.
#ifndef TESMAR_RENDER_RAY_TAIL_FIXED_H
#define TESMAR_RENDER_RAY_TAIL_FIXED_H

#include <cstdint>

#include "render/render_context.h"

// Restarts behind the cut-out are traced by the kernel calling itself; a
// ray that would nest deeper than this ends with the wall and background
// step instead. A convex cut region needs one restart per ray.
constexpr int kMaxRestartDepth = 64;

// Reflected rays are traced up to this recursion depth.
constexpr int kMaxReflectionDepth = 4;

// The wall tracer: 0 no wall, 1 a wall that is not shown, 3 a shown wall;
// with 1 and 3 it writes the hit parameter, the wall's 16.16 light factor and
// the reflected ray. Wall tracing installs it; while it is none, a ray with
// WallsFlag set finds no wall and gets the background share 1 - A.
typedef int (*WallTraceFixedFunction)(int32_t *t, FixedRenderContext *context, const FixedRay *ray,
                                      int32_t *shade, FixedRay *reflected);
extern WallTraceFixedFunction WallTracerFixed;

// Channels 0 below 0, 255 above 0xFFFF, else channel >> 8.
uint32_t RayPackFixed(const int32_t colour[3]);

// The wall and background step for opacity A and colour so far.
void WallBackgroundStepFixed(const FixedRay *ray, FixedRenderContext *context, int depth,
                             FixedRayKernel kernel, int32_t A, int32_t colour[3]);

// The whole tail: the restart when the cut-out asked for one, else the wall
// and background step.
void RayTailFixed(const FixedRay *ray, FixedRenderContext *context, int depth,
                  FixedRayKernel kernel, int restart, int32_t restartT, int32_t A,
                  int32_t colour[3]);

#endif
