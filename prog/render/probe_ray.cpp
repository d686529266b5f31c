/*
 * Casts one viewing ray through the volume and records in the View the interpolated data value at
 * its entry and at each cell face it crosses, with the parameter spans left visible by the cut-out
 * block. ProbeRayAtPixel turns a window pixel into a voxel-space origin and unit direction, then
 * hands the ray to ProbeRayWalk. The walk clips it to the whole voxel grid, has ProbeRayIntervals
 * work out the spans, and steps from cell to cell. Both clip through SlabAxisInterval, so their t
 * values are comparable. ProbeDepthRange builds its own ray and touches neither samples nor spans.
 */
#include "render/probe_ray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/transform_math.h"
#include "render/fixed_point.h"
#include "view.h"
#include "volume.h"

namespace {

// Origin and direction of the ray through image-plane point (a, b), in
// world units, before normalisation.
void RayThroughImagePoint(const View *view, float a, float b, FloatRay *ray) {
    const Volume *volume = view->Volume;
    float m[4][4];
    XformInverse(m, &view->Transform);
    int32_t largest = std::max(volume->Nx, std::max(volume->Ny, volume->Nz));
    for (int k = 0; k < 3; k++) {
        float centre = static_cast<float>(view->CropMin[k] + view->CropMax[k]) / 2.0f;
        // Voxels per world unit on this axis: with a largest dimension of 256 and spacing 1 this
        // is 128, so world -1 to 1 covers 256 voxels; spacing 2 gives 64. Only the origin is
        // scaled; the direction stays unscaled, and SlabAxisInterval brings the spacing in.
        float sc = static_cast<float>(largest) / volume->Spacing[k] / 2.0f;
        float w = a * m[1][k] + b * m[0][k];
        ray->Origin[k] = (w + m[3][k]) * sc + centre;
        // A perspective of 0.01 or less gives parallel rays, all along -m[2]; above it the
        // direction spreads with the image point.
        ray->Dir[k] = view->Perspective > 0.01f ? view->Perspective * w - m[2][k] : -m[2][k];
    }
}

// Normalises Dir and forms its reciprocals; false for a direction of no length.
bool CompleteRay(FloatRay *ray) {
    float len2 = ray->Dir[0] * ray->Dir[0] + ray->Dir[1] * ray->Dir[1] + ray->Dir[2] * ray->Dir[2];
    if (len2 < 1e-10f) return false;
    float inv = 1.0f / std::sqrt(len2);
    for (int k = 0; k < 3; k++) {
        ray->Dir[k] *= inv;
        ray->InvDir[k] = std::fabs(ray->Dir[k]) < 1e-5f ? 1e10f : 1.0f / ray->Dir[k];
    }
    return true;
}

// The ray is inside the box only while inside all three slabs, hence the latest entry and the
// earliest exit. A miss shows as tExit < tEnter, which callers must test.
void AxisIntervals(const FloatRay *ray, const View *view, const float lo[3], const float hi[3],
                   SlabInterval out[3], float *tEnter, float *tExit) {
    for (int k = 0; k < 3; k++)
        out[k] = SlabAxisInterval(ray->Dir[k], ray->InvDir[k], ray->Origin[k], lo[k], hi[k],
                                  view->Volume->Spacing[k]);
    *tEnter = std::max(out[0].Entry, std::max(out[1].Entry, out[2].Entry));
    *tExit = std::min(out[0].Exit, std::min(out[1].Exit, out[2].Exit));
}

// The walk's position in the grid. Index names the cell corner where the ray enters on each axis,
// so with Step -1 it is the cell's upper voxel.
struct ProbeCell {
    const uint8_t *Voxels;
    int32_t Dims[3];
    int Index[3];     // the current cell
    int Step[3];      // +1 or -1
    float TEntry[3];  // parameter of the last cell face crossed on each axis
    float TPerCell[3];

    // The neighbour at Index + Step must exist too, so with 256 voxels a rising axis allows 0 to
    // 254 and a falling one 1 to 255. An axis of one voxel has no valid index.
    bool InRange(int k) const {
        return Step[k] > 0 ? Index[k] >= 0 && Index[k] <= Dims[k] - 2
                           : Index[k] >= 1 && Index[k] <= Dims[k] - 1;
    }

    // Offsets of 0 or 1 count along the ray's direction, not along the axis. Valid only while
    // InRange holds for all three axes.
    float Voxel(int dx, int dy, int dz) const {
        int x = Index[0] + dx * Step[0], y = Index[1] + dy * Step[1], z = Index[2] + dz * Step[2];
        return Voxels[x + static_cast<int64_t>(Dims[0]) * (y + static_cast<int64_t>(Dims[1]) * z)];
    }

    // Trilinear value, its fractions measured from the last face crossed: with TEntry 10 and
    // TPerCell 2, t = 11 gives 0.5. Since Voxel follows Step, falling axes need no mirrored
    // fractions.
    float ValueAt(float t) const {
        float fx = (t - TEntry[0]) / TPerCell[0], fy = (t - TEntry[1]) / TPerCell[1],
              fz = (t - TEntry[2]) / TPerCell[2];
        float s000 = Voxel(0, 0, 0), s100 = Voxel(1, 0, 0), s010 = Voxel(0, 1, 0),
              s110 = Voxel(1, 1, 0);
        float s001 = Voxel(0, 0, 1), s101 = Voxel(1, 0, 1), s011 = Voxel(0, 1, 1),
              s111 = Voxel(1, 1, 1);
        return ((s000 * (1 - fx) + fx * s100) * (1 - fy) + fy * ((1 - fx) * s010 + fx * s110)) *
                   (1 - fz) +
               fz * (fy * (fx * s111 + (1 - fx) * s011) + (1 - fy) * (fx * s101 + (1 - fx) * s001));
    }
};

}  // namespace

// Solves o + t x d / s for the two slab planes. With d = 0.5, s = 1, o = -10 and the slab 0 to
// 255, l is 2, Entry 20 and Exit 530.
SlabInterval SlabAxisInterval(float d, float r, float o, float lo, float hi, float s) {
    SlabInterval out;
    if (d >= 0.0f) {
        // A nearly parallel axis gets a large finite reciprocal, so its interval is very wide from
        // inside the slab and far off from outside, without dividing by zero.
        if (d < 0.0001f) r = 10000.0f;
        float l = s * r;
        out.Entry = l * (lo - o);
        out.Exit = l * (hi - o);
        out.TPerCell = l;
        out.FirstCell = FloatToInt32Sat(lo);
        out.Step = 1;
    } else {
        if (d > -0.0001f) r = -10000.0f;
        float l = s * r;
        out.Entry = l * (hi - o);
        out.Exit = l * (lo - o);
        // l is negative here; the negation keeps TPerCell positive, so crossings grow with t on
        // either kind of axis.
        out.TPerCell = -l;
        out.FirstCell = FloatToInt32Sat(hi);
        out.Step = -1;
    }
    return out;
}

void ProbeSamplesClear(View *view) { view->ProbeCount = 0; }

void ProbeSampleAppend(View *view, float t, float value) {
    if (view->ProbeCount >= view->ProbeCapacity) {
        int32_t capacity = view->ProbeCapacity == 0 ? 256 : view->ProbeCapacity * 2;
        float *ts = static_cast<float *>(std::realloc(view->ProbeT, sizeof(float) * capacity));
        if (!ts) return;
        // Stored at once, because realloc may have released the old block. Capacity rises only
        // after both arrays have grown, so a failure of the second leaves the old capacity true
        // for both.
        view->ProbeT = ts;
        float *values =
            static_cast<float *>(std::realloc(view->ProbeValue, sizeof(float) * capacity));
        if (!values) return;
        view->ProbeValue = values;
        view->ProbeCapacity = capacity;
    }
    view->ProbeT[view->ProbeCount] = t;
    view->ProbeValue[view->ProbeCount] = value;
    view->ProbeCount++;
}

void ProbeRayIntervals(View *view, const FloatRay *ray) {
    SlabInterval axes[3];
    float tEnter, tExit;
    AxisIntervals(ray, view, view->VolumeBoxMin, view->VolumeBoxMax, axes, &tEnter, &tExit);
    view->ProbeSpanCount = 0;
    if (tExit < tEnter) return;
    view->ProbeSpanCount = 1;
    view->ProbeSpans[0] = tEnter;
    view->ProbeSpans[1] = tExit;
    if (!view->SliceValid) return;
    // L is the latest entry into the three cut half-spaces and U the earliest exit; the ray is in
    // the cut-out block for L < t < U. The 1e9 limits mean no such crossing.
    float L = -1e9f, U = 1e9f;
    for (int k = 0; k < 3; k++) {
        float plane = static_cast<float>(view->SlicePlanes[k]);
        bool high = view->SliceDir[k] != 0;
        if (std::fabs(ray->Dir[k]) < 0.0001f) {
            // Parallel to this plane: the ray stays on one side of it for its
            // whole length, inside the block's slab or never meeting the block.
            bool onCutSide = high ? ray->Origin[k] > plane : ray->Origin[k] < plane;
            // An entry that is never reached: the tests below then leave the full span.
            if (!onCutSide) L = 1e9f;
            continue;
        }
        // Restores the sign that SlabAxisInterval removed from TPerCell.
        float r = axes[k].Step > 0 ? axes[k].TPerCell : -axes[k].TPerCell;  // Spacing x reciprocal
        float tc = (plane - ray->Origin[k]) * r;
        bool intoCut = high ? ray->Dir[k] > 0.0f : ray->Dir[k] <= 0.0f;
        if (intoCut)
            L = std::max(L, tc);
        else
            U = std::min(U, tc);
    }
    if (L <= tEnter && U >= tExit) {
        view->ProbeSpanCount = 0;  // the cut-out block hides the whole path
        return;
    }
    // The ray never leaves the block again, so what is visible ends at L.
    if (U == 1e9f) {
        if (L < tExit) view->ProbeSpans[1] = L;
        return;
    }
    if (U <= tEnter) return;
    // The volume is entered inside the block, so visibility starts at U.
    if (L <= tEnter) {
        view->ProbeSpans[0] = U;
        return;
    }
    if (L >= U || L >= tExit) return;
    // The block lies within the path: with tEnter 0, tExit 100, L 30 and U 60 the spans are 0 to
    // 30 and 60 to 100.
    view->ProbeSpans[1] = L;
    if (U < tExit) {
        view->ProbeSpanCount = 2;
        view->ProbeSpans[2] = U;
        view->ProbeSpans[3] = tExit;
    }
}

void ProbeRayWalk(const FloatRay *ray, View *view) {
    ProbeSamplesClear(view);
    const Volume *volume = view->Volume;
    const float lo[3] = {0, 0, 0};
    const float hi[3] = {static_cast<float>(volume->Nx - 1), static_cast<float>(volume->Ny - 1),
                         static_cast<float>(volume->Nz - 1)};
    SlabInterval axes[3];
    float tEnter, tExit;
    AxisIntervals(ray, view, lo, hi, axes, &tEnter, &tExit);
    if (tExit < tEnter) {
        view->ProbeSpanCount = 0;
        return;
    }
    ProbeRayIntervals(view, ray);

    ProbeCell p;
    p.Voxels = volume->Voxels;
    p.Dims[0] = volume->Nx;
    p.Dims[1] = volume->Ny;
    p.Dims[2] = volume->Nz;
    for (int k = 0; k < 3; k++) {
        p.Index[k] = axes[k].FirstCell;
        p.Step[k] = axes[k].Step;
        p.TEntry[k] = axes[k].Entry;
        p.TPerCell[k] = axes[k].TPerCell;
        // Axes entered before the common entry skip the whole cells already passed: TEntry 10,
        // TPerCell 2 and tEnter 15 skip 2 cells, leaving TEntry at 14.
        if (p.TEntry[k] < tEnter) {
            int32_t skip = FloatToInt32Sat((tEnter - p.TEntry[k]) / p.TPerCell[k]);
            p.Index[k] += skip * p.Step[k];
            p.TEntry[k] += static_cast<float>(skip) * p.TPerCell[k];
        }
    }
    // Rounding can put the first cell outside the grid; Voxel must not read there. The spans are
    // kept, with no samples.
    for (int k = 0; k < 3; k++)
        if (!p.InRange(k)) return;
    if (!p.Voxels) return;
    ProbeSampleAppend(view, tEnter, p.ValueAt(tEnter));
    for (;;) {
        float crossing[3];
        for (int k = 0; k < 3; k++) crossing[k] = p.TEntry[k] + p.TPerCell[k];
        float t = std::min(crossing[0], std::min(crossing[1], crossing[2]));
        ProbeSampleAppend(view, t, p.ValueAt(t));
        int k;
        // On a tie one axis steps now and the other in the next round at the same t, so that t is
        // sampled twice.
        if (crossing[2] < crossing[0] && crossing[2] < crossing[1])
            k = 2;
        else
            k = crossing[0] < crossing[1] ? 0 : 1;
        p.Index[k] += p.Step[k];
        p.TEntry[k] = crossing[k];
        if (!p.InRange(k) || crossing[k] > tExit) return;
    }
}

void ProbeRayAtPixel(View *view, int x, int y) {
    if (!view || !view->Volume) return;
    const Volume *volume = view->Volume;
    int p = view->PixmapBlockSize;
    if (p > 1) {
        x /= p;
        y /= p;
    }
    float u = view->ImageUnitsPerPixel;
    int hw = view->ImageWidth / 2, hh = view->ImageHeight / 2;
    // The image is stored bottom row first and row r is rendered at
    // (r - hh) units; window row y shows image row height - 1 - y.
    int row = view->ImageHeight - 1 - y;
    float a = static_cast<float>(row - hh) * u, b = static_cast<float>(x - hw) * u;
    FloatRay ray = {};
    RayThroughImagePoint(view, a, b, &ray);
    if (!CompleteRay(&ray)) {
        ProbeSamplesClear(view);
        view->ProbeSpanCount = 0;
        return;
    }
    const float *axisMin = volume->AxisMin, *axisMax = volume->AxisMax;
    const int32_t n[3] = {volume->Nx, volume->Ny, volume->Nz};
    for (int k = 0; k < 3; k++) {
        // Axis units per voxel: a range of 0 to 10 over 101 voxels gives 0.1, placing voxel 50 at
        // 5. A single-voxel axis gets 0 instead of a division by zero.
        float step = n[k] > 1 ? (axisMax[k] - axisMin[k]) / static_cast<float>(n[k] - 1) : 0.0f;
        view->ProbeOrigin[k] = ray.Origin[k] * step + axisMin[k];
        view->ProbeStep[k] = ray.Dir[k] * step;
    }
    ProbeRayWalk(&ray, view);
}

void ProbeDepthRange(View *view) {
    if (!view || !view->Volume) return;
    const Volume *volume = view->Volume;
    FloatRay ray = {};
    RayThroughImagePoint(view, 0.5f, 0.5f, &ray);
    if (!CompleteRay(&ray)) return;
    const int32_t n[3] = {volume->Nx, volume->Ny, volume->Nz};
    float nearT = 0.0f, farT = 0.0f;
    for (int corner = 0; corner < 8; corner++) {
        float t = 0.0f;
        for (int k = 0; k < 3; k++) {
            // Bit k of corner picks the far end of axis k: corner 5, binary 101, is far in x and z
            // and near in y.
            float q = (corner >> k) & 1 ? static_cast<float>(n[k] - 1) : 0.0f;
            t += ray.Dir[k] * (q - ray.Origin[k]);
        }
        // The first corner sets both limits, so the initial zeros never widen the range.
        nearT = corner == 0 ? t : std::min(nearT, t);
        farT = corner == 0 ? t : std::max(farT, t);
    }
    view->ProbeNear = nearT;
    view->ProbeFar = farT;
}
