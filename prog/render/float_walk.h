// The single-precision walk of one ray through the crop box, shared by the
// floating-point kernels and their shadow rays: slab clip, cut-out, entry
// cell and surface, the section-plane lists, the block walk and the cell
// walk that composites volume, planes and isosurfaces in the order of t.
// Internal to the renderer.
#ifndef TESMAR_RENDER_FLOAT_WALK_H
#define TESMAR_RENDER_FLOAT_WALK_H

#include <cstdint>

#include "render/render_context.h"
#include "render/shading.h"

// trunc(v x this) is an isosurface level's quarter value: just below 1024
// (bits 0x447FFFBE), so that a level of 1.0 still indexes the tables.
constexpr float kIsoQuarterScale = 1023.9959716796875f;
// A plane-list parameter that no cell reaches and a parallel axis' face.
constexpr float kFarParameter = 1e10f;

// The axis of the least of three parameters: z only when strictly least,
// else x when strictly less than y, else y.
inline int NearestAxis(const float v[3]) {
    if (v[2] < v[0] && v[2] < v[1]) return 2;
    return v[0] < v[1] ? 0 : 1;
}

// Where the walk entered the current cell: the axis of the face it crossed
// (2 for a start inside the box) and the parameter there. After a jump over
// invisible blocks the previous cell's exit is not this cell's entry.
struct CellEntry {
    int Face;
    float TFace;
    bool Jumped;
};

struct FloatWalk {
    FloatRay *Ray;
    FloatRenderContext *Context;
    int Depth;
    bool Shadow;  // opacity only: no colour, no shade

    int Step[3];             // step sign, 0 on a parallel axis
    int32_t Index[3];        // cell index: the last face crossed in the walking direction
    float Last[3], Next[3];  // parameters of the last face crossed and of the next one
    float TPerVoxel[3];      // |TPerVoxel|
    float PositionRate[3];   // in-cell position per unit of t, kept just below the step
    float FixedPosition[3];  // in-cell position on a parallel axis
    float EntryT[3];
    float TIn, TOut;
    int EntryAxis;  // entry axis, 3 for a cut face or a start inside the box
    bool CutFace;   // EntryAxis 3 through a face of the cut-out
    float CutNormal[3];
    int Restart;
    float RestartT;

    float Opacity;
    float Colour[3];
    bool Done;  // the walk ended (Opacity reached 1 or nothing more can be met)

    // Section-plane walk. Per list: the ray origin along its axis or normal,
    // t per unit along it, and the list's next plane.
    bool PlaneWalk;
    float ListOrigin[kSliceListCount], ListRate[kSliceListCount], NextT[kSliceListCount];
    int NextIndex[kSliceListCount];
    bool ListActive[kSliceListCount];
    float NextPlaneT;   // the nearest of the lists' next planes
    int NextPlaneList;  // the list it belongs to

    // Isosurfaces: quarter values and byte values of the lowest and highest level.
    int32_t LowQuarter, HighQuarter, LowByte, HighByte;

    // The current cell.
    int32_t Address;
    int32_t Stride[3];
    float Corners[8];  // corner i: bit 0 x step, bit 1 y, bit 2 z
    int32_t CellMin, CellMax;
    float Shades[8];
    // A bit per corner whose shade Shades holds. A shade depends only on the
    // voxel and the ray, so a step keeps those of the face it crosses.
    uint32_t ShadesHeld;

    FloatWalk(FloatRay *r, FloatRenderContext *context, int d, bool shadowRay)
        : Ray(r), Context(context), Depth(d), Shadow(shadowRay) {}

    float Position(int a, float t) const {
        return Step[a] == 0 ? FixedPosition[a] : (t - Last[a]) * PositionRate[a];
    }

    // Opacity startOpacity, no colour, no restart, no plane walk.
    void Start(float startOpacity);

    // Clips the ray to the crop box; false when it misses. The shadow form starts
    // every ray at t >= 0 and misses when TOut <= TIn.
    bool ClipToCropBox(int secondary);
    // Clips away the cut-out; false when nothing of the box is left.
    // The shadow form moves a start inside the cut region without a face.
    bool ClipCutout();
    // The clip that names the cut face a moved start enters through.
    bool ClipCutoutNormal();
    // The entry cell on the axes other than EntryAxis (all three with 3, or
    // when allAxes); false when the cell lies outside the crop range.
    bool PlaceEntryCell(bool allAxes);
    void LoadCell();
    float Trilinear(float t) const;
    float FaceValue(int axis, int side, float t) const;
    float ShadeAt(float t) const;
    float EntryShade() const;
    // After a step along axis a: the far face's shades become the near face's.
    void ShiftShades(int a) { ShadesKeepFace(Shades, &ShadesHeld, 1 << a); }

    // The section-plane walk: the first plane of each list at or after TIn
    // (the shadow form judges the oblique lists on its own ray).
    void SetupPlanes();
    void ChooseNextPlane();
    // Composites the plane hit NextPlaneT with value byte vi and moves on to
    // the next plane; sets Done when Opacity reaches 1.
    void CompositePlane(int vi);
    // The value byte at the plane hit NextPlaneT, from the voxel there and its +1
    // neighbours; false when the hit lies outside the volume.
    bool ValueAtPlaneHit(int *vi) const;

    void SetupIsosurfaces();
    // The axis of the face through which the ray leaves the current cell
    // (its ties go otherwise than those of the step to the next cell).
    int ExitAxis() const {
        int axis = Next[2] <= Next[0] ? 2 : 0;
        return Next[1] < Next[axis] ? 1 : axis;
    }
    // The first cell from TIn on that a visible block holds, loaded; false
    // when the walk is over before it.
    bool EnterFirstCell(CellEntry *entry);
    // The next cell along the ray, past invisible blocks, loaded; false when
    // the walk is over.
    bool EnterNextCell(CellEntry *entry);
    bool BlockVisible() const;
    // Crosses invisible blocks from the current cell, compositing the planes
    // met inside them, and loads the first cell of a visible block; false
    // when the walk is over. lastAxis receives the axis of the last block
    // boundary crossed.
    bool BlockWalk(int *lastAxis);
    // The whole walk after the entry surface: cell by cell, the volume, the
    // section planes and the isosurface crossings in the order of t.
    void WalkCells();
    void CompositeVolumeSegment(float a, int32_t us, int32_t q, int vi, float kq, float W,
                                float sPrev, float sNow);
};

inline bool FloatWalk::EnterFirstCell(CellEntry *entry) {
    int face = EntryAxis < 3 ? EntryAxis : 2;
    if (BlockVisible()) {
        LoadCell();
        ShadesHeld = 0;
        *entry = {face, TIn, false};
        return true;
    }
    if (!BlockWalk(&face)) return false;
    *entry = {face, Last[face], false};
    return true;
}

inline bool FloatWalk::EnterNextCell(CellEntry *entry) {
    int a = NearestAxis(Next);
    if (Step[a] == 0) return false;
    Index[a] += Step[a];
    bool inRange = Step[a] > 0 ? Index[a] < Context->CropMax[a] : Index[a] > Context->CropMin[a];
    if (!inRange || Next[a] > TOut) return false;
    Last[a] = Next[a];
    Next[a] += TPerVoxel[a];
    Address += Step[a] * Stride[a];
    bool newBlock = Step[a] > 0 ? (Index[a] & 3) == 0 : (Index[a] & 3) == 3;
    if (newBlock && !BlockVisible()) {
        // The walk's own copy of the face keeps the entry out of memory.
        int face = a;
        if (!BlockWalk(&face)) return false;
        *entry = {face, Last[face], true};
    } else {
        LoadCell();
        ShiftShades(a);
        *entry = {a, Last[a], false};
    }
    return true;
}

#endif
