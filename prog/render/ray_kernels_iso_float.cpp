// The kernels of scenes that show isosurfaces without the volume, with or
// without section planes: the volume adds only a thin skin where the ray
// enters the crop box.
#include <algorithm>

#include "render/fixed_point.h"
#include "render/float_iso_walk.h"
#include "render/float_walk.h"
#include "render/ray_kernels_float.h"
#include "render/ray_tail_float.h"
#include "view.h"

namespace {

enum IsoKind { SlicesIso, Isosurfaces, OneIsosurface };

// Which cut-out clip a shadow ray takes: the planes' shadow asks for the
// cut face like its kernel, the isosurfaces' shadow only whether the start
// moved.
bool ClipShadowCutout(FloatWalk &w, IsoKind kind) {
    return kind == SlicesIso ? w.ClipCutoutNormal() : w.ClipCutout();
}

// Clip, cut-out, entry cell and skin, then the cell walk; the result is
// left in w.
void IsoWalk(FloatWalk &w, int secondary, IsoKind kind, const IsoScan &scan) {
    FloatRenderContext *c = w.Context;
    if (!w.ClipToCropBox(secondary)) return;
    if (!(w.Shadow ? ClipShadowCutout(w, kind) : w.ClipCutout())) return;
    if (!w.PlaceEntryCell(false)) return;
    w.LoadCell();
    if (c->SurfaceScale > 0.0f) {
        if (w.Shadow) {
            w.Opacity = w.Opacity + (1.0f - w.Opacity) * c->SurfaceScale;
        } else {
            // The skin's colour only: no opacity of the data value enters.
            int32_t vi = std::clamp(FloatToInt32Sat(w.Trilinear(w.TIn)), 0, 255);
            float shade = w.EntryShade();
            w.Opacity = c->SurfaceScale;
            w.Colour[0] = c->SurfaceScale * shade * c->Red[vi];
            w.Colour[1] = c->SurfaceScale * shade * c->Green[vi];
            w.Colour[2] = c->SurfaceScale * shade * c->Blue[vi];
        }
        if (w.Opacity >= 1.0f) {
            w.Opacity = 1.0f;
            w.Done = true;
            return;
        }
    }
    if (kind == SlicesIso) w.SetupPlanes();
    WalkIsoCells(w, scan);
}

uint32_t CastIso(FloatRay *ray, FloatRenderContext *c, int secondary, int depth, IsoKind kind,
                 FloatRayKernel self, FloatShadowRayKernel shadow) {
    FloatWalk w(ray, c, depth, false);
    w.Start(0.0f);
    IsoScan scan;
    // A view without isosurfaces shows walls and background only.
    if (IsoScanSetup(&scan, c, kind == OneIsosurface, kind != SlicesIso))
        IsoWalk(w, secondary, kind, scan);
    if (w.Opacity < 1.0f)
        RayTailFloat(ray, c, depth, self, shadow, w.Restart, w.RestartT, w.Opacity, w.Colour);
    return RayPackFloat(w.Colour);
}

// The shadow of every level with its own Opacity and truncated face
// values, whichever isosurface kernel draws the picture.
float ShadowIso(FloatRay *ray, FloatRenderContext *c, float incoming, int depth, IsoKind kind) {
    ShadowRayStepsFloat(ray, c);
    IsoScan scan;
    if (!IsoScanSetup(&scan, c, false, false)) return incoming;
    FloatWalk w(ray, c, depth, true);
    w.Start(incoming);
    IsoWalk(w, 1, kind, scan);
    return ShadowRestartFloat(
        w.Opacity, w.Restart, w.RestartT, ray, depth,
        [&](FloatRay *behind, float A) { return ShadowIso(behind, c, A, depth + 1, kind); });
}

}  // namespace

uint32_t CastRaySlicesIsoFloat(FloatRay *ray, FloatRenderContext *c, int secondary, int depth) {
    return CastIso(ray, c, secondary, depth, SlicesIso, CastRaySlicesIsoFloat,
                   ShadowRaySlicesIsoFloat);
}

float ShadowRaySlicesIsoFloat(FloatRay *ray, FloatRenderContext *c, float incoming) {
    return ShadowIso(ray, c, incoming, 0, SlicesIso);
}

uint32_t CastRayIsosurfacesFloat(FloatRay *ray, FloatRenderContext *c, int secondary, int depth) {
    return CastIso(ray, c, secondary, depth, Isosurfaces, CastRayIsosurfacesFloat,
                   ShadowRayIsosurfacesFloat);
}

uint32_t CastRayOneIsosurfaceFloat(FloatRay *ray, FloatRenderContext *c, int secondary, int depth) {
    return CastIso(ray, c, secondary, depth, OneIsosurface, CastRayOneIsosurfaceFloat,
                   ShadowRayIsosurfacesFloat);
}

float ShadowRayIsosurfacesFloat(FloatRay *ray, FloatRenderContext *c, float incoming) {
    return ShadowIso(ray, c, incoming, 0, Isosurfaces);
}
