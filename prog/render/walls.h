// The walls behind the volume: the three far faces of the crop box moved
// outward by WallPlanes, lit, shadowed and mirroring the scene, with their
// shared edges blended over half a pixel.
#ifndef TESMAR_RENDER_WALLS_H
#define TESMAR_RENDER_WALLS_H

#include <cstdint>

#include "render/render_context.h"

// The facing mask and edge factors of a ray of this direction.
void SetupWallEdges(WallEdges *edges, const float dir[3], const float invDir[3],
                    float pixelsPerUnit, const float scale[3], const float inverse[4][4]);

// 0 no wall, 1 a wall on the viewer's side (not shown), 3 a shown wall; with
// 1 and 3 the hit parameter, the light factor and the reflected ray are set.
int TraceWallFixed(int32_t *t, FixedRenderContext *context, const FixedRay *ray, int32_t *shade,
                   FixedRay *reflected);
int TraceWallFloat(float *t, FloatRenderContext *context, const FloatRay *ray, float *shade,
                   FloatRay *reflected);

#endif
