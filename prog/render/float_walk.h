// The single-precision walk of one ray through the crop box, shared by the
// floating-point kernels and their shadow rays: slab clip, cut-out, entry
// cell and surface, the section-plane lists, the block walk and the cell
// walk that composites volume, planes and isosurfaces in the order of t.
// Internal to the renderer.
#ifndef TESMAR_RENDER_FLOAT_WALK_H
#define TESMAR_RENDER_FLOAT_WALK_H

#include <cstdint>

#include "render/render_context.h"

// trunc(v x this) is an isosurface level's quarter value: just below 1024
// (bits 0x447FFFBE), so that a level of 1.0 still indexes the tables.
constexpr float IsoQuarterScale = 1023.9959716796875f;
// A plane-list parameter that no cell reaches and a parallel axis' face.
constexpr float FarParameter = 1e10f;

struct FloatWalk {
    FloatRay *ray;
    FloatRenderContext *c;
    int depth;
    bool shadow;  // opacity only: no colour, no shade

    int s[3];                // step sign, 0 on a parallel axis
    int32_t k[3];            // cell index: the last face crossed in the walking direction
    float last[3], next[3];  // parameters of the last face crossed and of the next one
    float tpv[3];            // |TPerVoxel|
    float p[3];              // in-cell position per unit of t, kept just below the step
    float fixedPos[3];       // in-cell position on a parallel axis
    float entryT[3];
    float tIn, tOut;
    int E;         // entry axis, 3 for a cut face or a start inside the box
    bool cutFace;  // E = 3 through a face of the cut-out
    float cutNormal[3];
    int restart;
    float restartT;

    float A;
    float colour[3];
    bool done;  // the walk ended (A reached 1 or nothing more can be met)

    // Section-plane walk.
    bool planes;
    float O[SliceListCount], R[SliceListCount], NextT[SliceListCount];
    int NextIndex[SliceListCount];
    bool listActive[SliceListCount];
    float V;
    int K;

    // Isosurfaces: quarter values of the lowest and highest level.
    int32_t L0, L1, l0, l1;

    // The current cell.
    int32_t address;
    int32_t stride[3];
    float cell[8];  // corner i: bit 0 x step, bit 1 y, bit 2 z
    int32_t cMin, cMax;
    float shades[8];

    FloatWalk(FloatRay *r, FloatRenderContext *context, int d, bool shadowRay)
        : ray(r), c(context), depth(d), shadow(shadowRay) {}

    float Position(int a, float t) const { return s[a] == 0 ? fixedPos[a] : (t - last[a]) * p[a]; }

    // Opacity startOpacity, no colour, no restart, no plane walk.
    void Start(float startOpacity);

    // Step 2: false when the ray misses the crop box. The shadow form starts
    // every ray at t >= 0 and misses when tOut <= tIn.
    bool ClipToCropBox(int secondary);
    // Step 3: false when nothing of the box is left before the cut-out.
    // The shadow form moves a start inside the cut region without a face.
    bool ClipCutout();
    // The clip that names the cut face a moved start enters through.
    bool ClipCutoutNormal();
    // Step 4 on the axes other than E (all three with E = 3, or when
    // allAxes); false when the cell lies outside the crop range.
    bool PlaceEntryCell(bool allAxes);
    void LoadCell();
    float Trilinear(float t) const;
    float FaceValue(int axis, int side, float t) const;
    float ShadeAt(float t) const;
    float EntryShade() const;

    // Step 7 (the shadow form judges the oblique lists on its own ray).
    void SetupPlanes();
    void ChooseNextPlane();
    // Step 11 for value byte vi; sets done when A reaches 1.
    void CompositePlane(int vi);
    // The value byte at the plane hit V, from the voxel there and its +1
    // neighbours; false when the hit lies outside the volume.
    bool ValueAtPlaneHit(int *vi) const;

    void SetupIsosurfaces();
    bool BlockVisible() const;
    // Step 9 from the current cell; false when the walk is over. lastAxis
    // receives the axis of the last block boundary crossed.
    bool BlockWalk(int *lastAxis);
    // Steps 9 to 12: the whole walk after the entry surface.
    void WalkCells();
    void CompositeVolumeSegment(float a, int32_t us, int32_t q, int vi, float kq, float W,
                                float sPrev, float sNow);
};

#endif
