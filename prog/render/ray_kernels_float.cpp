/*
 * Traces rays and shadow rays in floating point, either cell by cell with planes and isosurfaces,
 * or from section plane to section plane. Picture rays and shadow rays share the same walk
 * functions: FloatWalk's Shadow flag decides whether colour is gathered or opacity alone. Start
 * must run before the walk, since a ray that misses the box ends with what Start set. Unsaturated
 * picture rays go on to the tail, while shadow rays recurse behind a cut-out with the opacity
 * gathered so far.
 */
#include "render/ray_kernels_float.h"

#include "render/fixed_point.h"
#include "render/float_walk.h"
#include "render/ray_tail_float.h"
#include "view.h"

namespace {

// The value byte at TIn for the mixed kernel's entry surface and its
// opacity, linear in the alpha table; the colour is taken at the byte.
void EntryValue(const FloatWalk &w, int *vi, float *alpha) {
    float v = w.Trilinear(w.TIn);
    // Gives the whole part of v: 37.8 becomes 151 and then 37. The fraction 0.8 then blends the
    // alphas at 37 and 38, so 0.2 and 0.3 give 0.28.
    int32_t b = FloatToInt32Sat(4.0f * v) >> 2;
    if (b < 0) b = 0;
    if (b > 255) b = 255;
    const float *a = w.Context->Alpha;
    *vi = b;
    *alpha = b >= 255 ? a[b] : a[b] + (a[b + 1] - a[b]) * (v - static_cast<float>(b));
}

// The mixed walk from the crop-box clip on: the entry surface, then the
// cells; the result is left in w.
void MixedWalk(FloatWalk &w, int secondary) {
    // The order is fixed: each step relies on the interval left by the one before, and the entry
    // cell must be loaded before EntryValue samples it.
    if (!w.ClipToCropBox(secondary) || !w.ClipCutout() || !w.PlaceEntryCell(false)) return;
    FloatRenderContext *c = w.Context;
    w.LoadCell();
    int vi = 0;
    float alpha = 0.0f;
    EntryValue(w, &vi, &alpha);
    if (c->SurfaceScale > 0.0f || alpha > 0.0f) {
        if (w.Shadow) {
            // A shadow ray may arrive with opacity, so both layers are composited onto it:
            // incoming 0.5 with surface 0.2 gives 0.6, then alpha 0.5 gives 0.8. A picture ray
            // starts at 0 and can assign directly.
            w.Opacity = w.Opacity + (1.0f - w.Opacity) * c->SurfaceScale;
            w.Opacity = w.Opacity + (1.0f - w.Opacity) * alpha;
        } else {
            w.Opacity = c->SurfaceScale + (1.0f - c->SurfaceScale) * alpha;
            float shade = w.EntryShade();
            w.Colour[0] = w.Opacity * shade * c->Red[vi];
            w.Colour[1] = w.Opacity * shade * c->Green[vi];
            w.Colour[2] = w.Opacity * shade * c->Blue[vi];
        }
        if (w.Opacity >= 1.0f) {
            w.Done = true;
            return;
        }
    }
    w.SetupPlanes();
    w.SetupIsosurfaces();
    w.WalkCells();
}

float ShadowMixed(FloatRay *ray, FloatRenderContext *c, float incoming, int depth) {
    // Fills in steps the caller need not supply, and writes them to the caller's ray. It has to
    // come before the walk and before the restart, which moves the origin by Advance.
    ShadowRayStepsFloat(ray, c);
    FloatWalk w(ray, c, depth, true);
    w.Start(incoming);
    MixedWalk(w, 1);
    return ShadowRestartFloat(
        w.Opacity, w.Restart, w.RestartT, ray, depth,
        [&](FloatRay *behind, float A) { return ShadowMixed(behind, c, A, depth + 1); });
}

void SlicesWalk(FloatWalk &w, int secondary) {
    FloatRenderContext *c = w.Context;
    if (c->View->SectionPlaneCount == 0 || !w.ClipToCropBox(secondary) || !w.ClipCutout()) return;
    if (c->SurfaceScale > 0.0f) {
        if (w.Shadow) {
            // The shadow needs no data value here, so it skips the entry cell that the picture ray
            // places for its surface colour.
            w.Opacity = w.Opacity + (1.0f - w.Opacity) * c->SurfaceScale;
        } else {
            if (!w.PlaceEntryCell(true)) return;
            w.LoadCell();
            float v = w.Trilinear(w.TIn);
            int32_t vi = FloatToInt32Sat(v);
            vi = vi < 0 ? 0 : vi > 255 ? 255 : vi;
            const float *tables[3] = {c->Red, c->Green, c->Blue};
            float shade = w.EntryShade();
            w.Opacity = c->SurfaceScale;
            for (int ch = 0; ch < 3; ch++) {
                const float *T = tables[ch];
                float col =
                    vi < 255 ? T[vi] + (T[vi + 1] - T[vi]) * (v - static_cast<float>(vi)) : T[vi];
                w.Colour[ch] = w.Opacity * shade * col;
            }
        }
        if (w.Opacity >= 1.0f) {
            if (w.Shadow) w.Opacity = 1.0f;
            w.Done = true;
            return;
        }
    }
    w.SetupPlanes();
    // A plane exactly at TOut still counts. The loop itself changes neither NextPlaneT nor Done,
    // so progress depends on the two calls in its body.
    while (!w.Done && w.NextPlaneT <= w.TOut) {
        int vi = 0;
        if (!w.ValueAtPlaneHit(&vi)) return;
        w.CompositePlane(vi);
    }
}

float ShadowSlices(const FloatRay *given, FloatRenderContext *c, float incoming, int depth) {
    // Working on a copy leaves the caller's ray untouched while the steps are filled in.
    FloatRay ray = *given;
    for (int a = 0; a < 3; a++) {
        bool parallel = ray.Dir[a] > -1e-7f && ray.Dir[a] < 1e-7f;
        ray.TPerVoxel[a] = ray.InvDir[a] * c->Spacing[a];
        // A nearly parallel axis gets no advance, so a restart far along the ray leaves that
        // coordinate where it was.
        ray.Advance[a] = parallel ? 0.0f : c->InvSpacing[a] * ray.Dir[a];
    }
    FloatWalk w(&ray, c, depth, true);
    w.Start(incoming);
    SlicesWalk(w, 1);
    return ShadowRestartFloat(
        w.Opacity, w.Restart, w.RestartT, &ray, depth,
        [&](FloatRay *behind, float A) { return ShadowSlices(behind, c, A, depth + 1); });
}

// A primary or secondary ray of one walk, finished by its tail.
uint32_t CastWalk(FloatRay *ray, FloatRenderContext *c, int secondary, int depth,
                  void (*walk)(FloatWalk &, int), FloatRayKernel self,
                  FloatShadowRayKernel shadow) {
    FloatWalk w(ray, c, depth, false);
    w.Start(0.0f);
    walk(w, secondary);
    // The tail receives both kernels: self for restarted and reflected rays, shadow for the light
    // test at a wall point.
    if (w.Opacity < 1.0f)
        RayTailFloat(ray, c, depth, self, shadow, w.Restart, w.RestartT, w.Opacity, w.Colour);
    return RayPackFloat(w.Colour);
}

}  // namespace

uint32_t CastRayMixedFloat(FloatRay *ray, FloatRenderContext *c, int secondary, int depth) {
    return CastWalk(ray, c, secondary, depth, MixedWalk, CastRayMixedFloat, ShadowRayMixedFloat);
}

float ShadowRayMixedFloat(FloatRay *ray, FloatRenderContext *c, float incoming) {
    // Restart depth begins at 0 here, so a shadow ray has its own nesting budget, independent of
    // the ray that hit the wall.
    return ShadowMixed(ray, c, incoming, 0);
}

uint32_t CastRaySlicesFloat(FloatRay *ray, FloatRenderContext *c, int secondary, int depth) {
    return CastWalk(ray, c, secondary, depth, SlicesWalk, CastRaySlicesFloat, ShadowRaySlicesFloat);
}

float ShadowRaySlicesFloat(FloatRay *ray, FloatRenderContext *c, float incoming) {
    return ShadowSlices(ray, c, incoming, 0);
}
