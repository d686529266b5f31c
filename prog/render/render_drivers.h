// The two render drivers: 16.16 fixed point for scenes of the volume alone,
// floating point for scenes with section planes or isosurfaces. Each turns
// a View into the 24-bit image of its Pixmap.
#ifndef TESMAR_RENDER_RENDER_DRIVERS_H
#define TESMAR_RENDER_RENDER_DRIVERS_H

#include "platform/win_types.h"
#include "render/render_context.h"

struct View;

// RenderDone, RenderStopped, or RenderFailed when the view or its volume is
// missing (or, for the float driver, the kernel the scene needs).
int RenderVolumeFixed(HDC dc, View *view);
int RenderSceneFloat(HDC dc, View *view);

// Everything of a fixed-point render context that does not depend on the
// ray: the view's values in 16.16, the pre-integrated tables, the light.
void FixedRenderPrepare(FixedRenderContext *context, View *view, const uint8_t *voxels,
                        FixedRay *ray);

// The same for a floating-point render; its Mode is the view's RenderModes
// word as it stands, which RenderView has pruned (ShownRenderModes).
void FloatRenderPrepare(FloatRenderContext *context, View *view, const uint8_t *voxels,
                        FloatRay *ray);

// The fixed-point kernel of a render's flags.
FixedRayKernel FixedKernelFor(uint32_t flags);

// Per-direction wall set-up: facing mask and edge factors for a ray of this
// direction. Wall tracing installs it; none leaves the walls without it.
typedef void (*WallEdgeSetupFunction)(WallEdges *edges, const float dir[3], const float invDir[3],
                                      float pixelsPerUnit, const float scale[3],
                                      const float inverse[4][4]);
extern WallEdgeSetupFunction WallEdgeSetup;

// The floating-point driver's kernels and slice lists, installed by the code
// of section planes and isosurfaces. The driver renders nothing while the
// kernel it needs is missing.
struct FloatKernelSet {
    FloatRayKernel Slices;         // RenderModes 2
    FloatRayKernel OneIsosurface;  // 4 with at most one isosurface
    FloatRayKernel Isosurfaces;    // 4 with two or more
    FloatRayKernel SlicesIso;      // 6
    FloatRayKernel Mixed;          // 3, 5, 7
    // Non-zero when the lists could not be made (they report it themselves).
    int (*PrepareSliceLists)(FloatRenderContext *context, FloatRay *ray);
    void (*FreeSliceLists)(FloatRenderContext *context);
};
extern FloatKernelSet FloatKernels;

FloatRayKernel FloatKernelFor(uint32_t mode, int isosurfaceCount);

#endif
