// Cut-out clipping: how a ray's interval [t, tOut] meets the octant that the
// cut-out removes. The start may move out of the cut region, the walk may be
// shortened to end where the ray enters it, and a restart behind it may be
// asked for.
#ifndef TESMAR_RENDER_CUTOUT_CLIP_H
#define TESMAR_RENDER_CUTOUT_CLIP_H

#include <cstdint>

#include "render/render_context.h"

// 1 when a restart is requested (restartT set), else 0.
int ClipCutoutFixed(int32_t *restartT, int32_t *t, int32_t *tOut, const FixedRenderContext *context,
                    const FixedRay *ray);
// As ClipCutoutFixed; *face is 1 and normal the outward normal of the cut
// face when the start was moved out of the cut region, else *face is 0.
int ClipCutoutFixedNormal(int32_t normal[3], int *face, int32_t *restartT, int32_t *t,
                          int32_t *tOut, const FixedRenderContext *context, const FixedRay *ray);
// 1 restart, 2 start moved, 0 otherwise.
int ClipCutoutFloat(float *restartT, float *t, float *tOut, const FloatRenderContext *context,
                    const FloatRay *ray);
// 1 restart, else 0.
int ClipCutoutFloatNormal(float normal[3], int *face, float *restartT, float *t, float *tOut,
                          const FloatRenderContext *context, const FloatRay *ray);

#endif
