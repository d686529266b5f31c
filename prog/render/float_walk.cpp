/*
 * Walks a ray front to back through the cells between voxel centres, gathering opacity and colour
 * from volume, section planes and isosurface levels. Start clears the results, the clip methods
 * narrow TIn..TOut, PlaceEntryCell sets the index, address and plane crossings of the first cell,
 * and WalkCells then goes from cell to cell. SetupPlanes reads TIn, TOut and EntryAxis, so it must
 * come after the clipping, and SetupIsosurfaces must have run before the mixed walk tests levels.
 * Index, Last, Next and Address describe one cell and must move together; Corners and Shades
 * belong to that cell. A shadow walk gathers opacity only.
 */
#include "render/float_walk.h"

#include <algorithm>
#include <cmath>

#include "render/cutout_clip.h"
#include "render/fixed_point.h"
#include "render/shading.h"
#include "render/slice_lists.h"
#include "view.h"

namespace {

// Truncation goes toward zero, so -0.3 gives 0 and not -1; callers that need the cell below
// correct for it.
int32_t Trunc(float v) { return FloatToInt32Sat(v); }

// Quarter values index the 1024-entry tables; only a broken ray gets
// outside 0..1023, and it must not read beyond them.
int32_t Quarter(float value) {
    // A value of 100.3 becomes 401.2 and then entry 401; shifting a quarter value right by 2 gives
    // the byte back, here 100.
    return std::clamp(Trunc(4.0f * value), 0, kPreintegratedTableSize - 1);
}

// The fraction is not clamped, so a position slightly outside the cell extrapolates instead of
// stopping at the corner.
float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Trilinear blend of eight corners (bit 0 x, bit 1 y, bit 2 z).
float Blend8(const float v[8], float fx, float fy, float fz) {
    // Four blends along x leave one value per edge, two along y one per z face, and the last along
    // z the result.
    float x00 = Lerp(v[0], v[1], fx), x10 = Lerp(v[2], v[3], fx);
    float x01 = Lerp(v[4], v[5], fx), x11 = Lerp(v[6], v[7], fx);
    return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Resets the results and what the later steps only set conditionally. The interval, the cell and
// Shadow are left alone. A startOpacity above 0 dims everything behind it, as planes and levels
// are weighted by what is left to 1.
void FloatWalk::Start(float startOpacity) {
    Opacity = startOpacity;
    Colour[0] = Colour[1] = Colour[2] = 0.0f;
    Done = false;
    Restart = 0;
    RestartT = 0.0f;
    CutFace = false;
    CutNormal[0] = CutNormal[1] = CutNormal[2] = 0.0f;
    PlaneWalk = false;
    NextPlaneT = kFarParameter;
    NextPlaneList = 0;
    // No bit set means that no corner shade can be reused.
    ShadesHeld = 0;
}

// Intersects the ray with one slab per axis and keeps the overlap in TIn..TOut. False means the
// ray misses the box, or that a ray limited to t >= 0 has it behind its start.
bool FloatWalk::ClipToCropBox(int secondary) {
    bool inside = true;
    float exitT[3];
    for (int a = 0; a < 3; a++) {
        double d = Ray->Dir[a];
        float tp = Ray->TPerVoxel[a];
        TPerVoxel[a] = std::fabs(tp);
        // A ray this close to parallel never crosses the axis' planes within reach, so the axis
        // gets step 0 and a fixed index, and the slab test becomes a test of that index.
        if (d > -1e-7 && d < 1e-7) {
            float o = Ray->Origin[a];
            int32_t index = Trunc(o);
            // Turns truncation into rounding down for negative origins: -0.3 truncates to 0 and
            // becomes -1, which lies outside a box starting at 0.
            if (o < 0.0f) index -= 1;
            // A cell reaches from its index to the next one, so with CropMax 10 the last cell
            // starts at 9.
            if (index < Context->CropMin[a] || index >= Context->CropMax[a]) inside = false;
            Index[a] = index;
            // The far values on both sides keep a parallel axis from limiting the interval below.
            EntryT[a] = -kFarParameter;
            exitT[a] = kFarParameter;
            Step[a] = 0;
            FixedPosition[a] = o - static_cast<float>(index);
            PositionRate[a] = 0.0f;
            // With both crossings far away, the axis is not picked as the next one to step.
            Last[a] = Next[a] = kFarParameter;
        } else {
            bool up = d >= 1e-7;
            Step[a] = up ? 1 : -1;
            // A falling ray enters at the high side, so low and high change places. Origin 20,
            // high 10 and tp -0.5 give (10 - 20) x -0.5 = 5, a positive t again.
            EntryT[a] = ((up ? Context->CropLow[a] : Context->CropHigh[a]) - Ray->Origin[a]) * tp;
            exitT[a] = ((up ? Context->CropHigh[a] : Context->CropLow[a]) - Ray->Origin[a]) * tp;
            // The index of the face the ray enters through. It is final only if this turns out to
            // be the entry axis; PlaceEntryCell recomputes the others. On a falling axis the cell
            // extends from the index downwards.
            Index[a] = up ? Context->CropMin[a] : Context->CropMax[a];
            // Positions inside a cell grow in the walking direction, hence the magnitude; the
            // small amount taken off keeps the rate just below the ray's own advance.
            PositionRate[a] = std::fabs(Ray->Advance[a]) - 1e-8f;
            FixedPosition[a] = 0.0f;
        }
    }
    // The ray is inside the box once it has entered the last slab and until it leaves the first.
    TIn = std::max(EntryT[0], std::max(EntryT[1], EntryT[2]));
    TOut = std::min(exitT[0], std::min(exitT[1], exitT[2]));
    // On equal entry parameters the later axis wins: z before y before x.
    if (EntryT[1] >= EntryT[0])
        EntryAxis = EntryT[2] >= EntryT[1] ? 2 : 1;
    else
        EntryAxis = EntryT[2] >= EntryT[0] ? 2 : 0;
    if (!inside || TIn >= TOut) return false;
    // Such a ray starts at its origin, so whatever lies at negative t is behind it. Starting
    // inside the box means no crop face was entered, which EntryAxis 3 records for PlaceEntryCell
    // and EntryShade.
    if ((secondary || Shadow) && TIn < 0.0f) {
        if (TOut < 0.0f) return false;
        TIn = 0.0f;
        EntryAxis = 3;
    }
    return true;
}

// Cuts TIn..TOut at the cut-out, if there is one. A shadow walk needs no entry shade and takes the
// variant without a normal. False when nothing is left to walk.
bool FloatWalk::ClipCutout() {
    if (!(Context->Flags & CutoutFlag)) return true;
    if (!Shadow) return ClipCutoutNormal();
    int r = ClipCutoutFloat(&RestartT, &TIn, &TOut, Context, Ray);
    // A moved start no longer lies on a crop face, so the entry axis found earlier must not be
    // used to place the cell.
    if (r == 2)
        EntryAxis = 3;
    else if (r == 1)
        Restart = 1;
    return TIn < TOut;
}

// As ClipCutout, but also keeps the normal of the cut face, from which EntryShade lights the
// entry.
bool FloatWalk::ClipCutoutNormal() {
    if (!(Context->Flags & CutoutFlag)) return true;
    int face = 0;
    Restart = ClipCutoutFloatNormal(CutNormal, &face, &RestartT, &TIn, &TOut, Context, Ray);
    if (face) {
        EntryAxis = 3;
        CutFace = true;
    }
    // Restart and RestartT stay set when this is false, so a caller can still continue behind the
    // cut-out.
    return TIn < TOut;
}

// Finds the cell that contains TIn and sets Index, Last, Next, Strides and Address for it. TIn and
// EntryAxis must be final. False when the cell lies outside the crop box.
bool FloatWalk::PlaceEntryCell(bool allAxes) {
    for (int a = 0; a < 3; a++) {
        if (Step[a] == 0) continue;
        // ClipToCropBox already set the exact face index for this axis; recomputing it from TIn
        // could round to the neighbouring cell. With allAxes the index is computed regardless.
        if (a == EntryAxis && !allAxes) {
            Last[a] = TIn;
        } else {
            // Starts one plane ahead and steps back to the last plane at or before TIn. Origin 10,
            // advance -0.5, TPerVoxel -2 and TIn 5 give position 7.5 and index 6 at t = 8; two
            // steps back reach index 8 at t = 4, the cell from 8 down to 7.
            int32_t index = Trunc(TIn * Ray->Advance[a] + Ray->Origin[a]) + Step[a];
            float f = static_cast<float>(index) * 1.0f;
            f = (f - Ray->Origin[a]) * Ray->TPerVoxel[a];
            // The cell starts at the last face crossed in the walking direction.
            for (int guard = 0; TIn < f && guard < 4; guard++) {
                index -= Step[a];
                f -= TPerVoxel[a];
            }
            Index[a] = index;
            Last[a] = f;
        }
        // Next is one plane after Last on each moving axis; the walk relies on this distance for
        // the exit of the cell.
        Next[a] = Last[a] + TPerVoxel[a];
    }
    // The far corner must stay in the box too: a rising or parallel axis needs Index + 1 <=
    // CropMax, a falling one Index - 1 >= CropMin.
    for (int a = 0; a < 3; a++)
        if (Step[a] >= 0 ? Index[a] >= Context->CropMax[a] : Index[a] <= Context->CropMin[a])
            return false;
    // Rounding at the entry face can leave a cell one layer outside the box on
    // its near side (its reads stay within the guard bytes); only a broken
    // ray lands further out.
    for (int a = 0; a < 3; a++)
        if (Index[a] < Context->CropMin[a] - 1 || Index[a] > Context->CropMax[a] + 1) return false;
    Stride[0] = 1;
    Stride[1] = Context->Nx;
    Stride[2] = Context->SliceSize;
    // Later steps change Address by Step x Stride only, so SliceSize has to equal Nx x Ny for the
    // two to agree.
    Address = Index[0] + Context->Nx * (Index[1] + Context->Ny * Index[2]);
    return true;
}

// Reads the corners in walking order: a set bit means one step further along the ray, whatever its
// sign, so fractions run from 0 at the entry face to 1 at the exit face. A parallel axis uses the
// upper neighbour.
void FloatWalk::LoadCell() {
    int32_t step[3];
    for (int a = 0; a < 3; a++) step[a] = (Step[a] != 0 ? Step[a] : 1) * Stride[a];
    const uint8_t *v = Context->Voxels + Address;
    for (int i = 0; i < 8; i++)
        Corners[i] = v[(i & 1) * step[0] + ((i >> 1) & 1) * step[1] + ((i >> 2) & 1) * step[2]];
    // Interpolated values inside the cell cannot leave the range of its corners, so the minimum
    // and maximum suffice to reject cells that show nothing.
    float lo = Corners[0], hi = Corners[0];
    for (int i = 1; i < 8; i++) {
        lo = std::min(lo, Corners[i]);
        hi = std::max(hi, Corners[i]);
    }
    CellMin = static_cast<int32_t>(lo);
    CellMax = static_cast<int32_t>(hi);
}

float FloatWalk::Trilinear(float t) const {
    return Blend8(Corners, Position(0, t), Position(1, t), Position(2, t));
}

// Pins the coordinate on the given axis to exactly 0 (entry side) or 1 (exit side) instead of
// using its rounded position, so the value is taken on the face itself.
float FloatWalk::FaceValue(int axis, int side, float t) const {
    float f[3] = {Position(0, t), Position(1, t), Position(2, t)};
    f[axis] = static_cast<float>(side);
    return Blend8(Corners, f[0], f[1], f[2]);
}

// Interpolates Shades as Trilinear does Corners; the shades must have been filled for the current
// cell first.
float FloatWalk::ShadeAt(float t) const {
    return Blend8(Shades, Position(0, t), Position(1, t), Position(2, t));
}

// The brightness of the surface where the walk starts: 1 without lighting, otherwise at least
// Ambient.
float FloatWalk::EntryShade() const {
    if (!(Context->Flags & LightingFlag)) return 1.0f;
    float shade;
    // The outward normal of a crop face points against the ray. A ray with negative x enters
    // through the face facing +x, whose diffuse light is LightDir[0] itself.
    if (EntryAxis < 3)
        shade =
            Ray->Dir[EntryAxis] < 0 ? Context->LightDir[EntryAxis] : -Context->LightDir[EntryAxis];
    else if (CutFace)
        shade = DiffuseShadeFloat(CutNormal, Context);
    else
        shade = Context->Ambient;
    return shade < Context->Ambient ? Context->Ambient : shade;
}

// Finds for each slice list the first plane ahead of TIn and the nearest of these. A list is
// turned into parameters by t = (Position - ListOrigin) x ListRate.
void FloatWalk::SetupPlanes() {
    PlaneWalk = (Context->Mode & SliceMode) != 0;
    NextPlaneT = kFarParameter;
    NextPlaneList = 0;
    for (int l = 0; l < kSliceListCount; l++) {
        ListActive[l] = false;
        NextIndex[l] = -1;
        // Anything beyond TOut counts as no plane, so an inactive or exhausted list needs no
        // special case when parameters are compared.
        NextT[l] = TOut + 1.0f;
    }
    if (!PlaneWalk) return;
    for (int l = 3; l < kSliceListCount; l++) {
        SliceList &list = Context->SliceLists[l];
        // The oblique lists' rate depends on the ray direction, so it is worked out anew for
        // shadow and perspective rays; other rays use the Active and InvDot already held in the
        // list.
        if (Shadow || (Context->Flags & PerspectiveFlag)) {
            float v = Dot(list.Normal, Ray->Advance);
            // A zero product means the ray runs parallel to the planes and never meets them.
            bool active = v != 0.0f && list.Count != 0;
            float inv = active ? 1.0f / v : 0.0f;
            if (Shadow) {
                // Kept in the walk alone, so that a shadow ray does not overwrite the values of
                // the primary rays in the list.
                ListActive[l] = active;
                ListRate[l] = inv;
            } else {
                list.Active = active ? 1 : 0;
                if (active) list.InvDot = inv;
            }
        }
        if (!Shadow) {
            ListActive[l] = list.Active != 0;
            ListRate[l] = list.InvDot;
        }
        if (ListActive[l]) {
            float rel[3];
            // Oblique plane positions are distances from SliceCenter along the normal, so the
            // origin is measured the same way.
            for (int a = 0; a < 3; a++) rel[a] = Ray->Origin[a] - Context->SliceCenter[a];
            ListOrigin[l] = Dot(rel, list.Normal);
        }
    }
    // The axis lists are measured in voxel coordinates, so the ray's origin and its parameter per
    // voxel serve directly.
    for (int l = 0; l < 3; l++) {
        ListActive[l] = Context->SliceLists[l].Active != 0;
        ListOrigin[l] = Ray->Origin[l];
        ListRate[l] = Ray->TPerVoxel[l];
    }
    bool any = false;
    for (int l = 0; l < kSliceListCount; l++) {
        if (!ListActive[l]) continue;
        const SliceList &list = Context->SliceLists[l];
        // Entries must be sorted by ascending Position: with a positive rate t grows with n and
        // the first hit from the front is the nearest, otherwise the search runs from the back.
        if (ListRate[l] > 0.0f) {
            for (int n = 0; n < list.Count; n++) {
                float t = (list.Entries[n].Position - ListOrigin[l]) * ListRate[l];
                // A plane in the entry face may round to a little before tIn.
                if (EntryAxis != 3 && l == EntryAxis && list.Entries[n].Position == 0.0f)
                    t += 0.0001f * ListRate[l];
                if (t >= TIn) {
                    NextT[l] = t;
                    NextIndex[l] = n;
                    break;
                }
            }
        } else {
            for (int n = list.Count - 1; n >= 0; n--) {
                float t = (list.Entries[n].Position - ListOrigin[l]) * ListRate[l];
                // In this direction a plane exactly at TIn is passed over, while the rising search
                // accepts it.
                if (t > TIn) {
                    NextT[l] = t;
                    NextIndex[l] = n;
                    break;
                }
            }
        }
        // The first active list is taken as it is; after that only a smaller t replaces it, so the
        // lower list number wins a tie.
        if (!any || NextT[l] < NextPlaneT) {
            NextPlaneT = NextT[l];
            NextPlaneList = l;
        }
        any = true;
    }
    if (!any) NextPlaneT = TOut + 1.0f;
}

// Picks the nearest of the active lists' next planes, with the same tie rule as SetupPlanes. NextT
// must be current for the list just advanced.
void FloatWalk::ChooseNextPlane() {
    bool any = false;
    NextPlaneT = TOut + 1.0f;
    for (int l = 0; l < kSliceListCount; l++) {
        if (!ListActive[l]) continue;
        if (!any || NextT[l] < NextPlaneT) {
            NextPlaneT = NextT[l];
            NextPlaneList = l;
        }
        any = true;
    }
}

// Blends the plane at NextPlaneT behind what is gathered so far, then moves its list on. vi is the
// byte value at the hit. Sets Done when the ray becomes opaque, and then leaves the list where it
// is.
void FloatWalk::CompositePlane(int vi) {
    const SliceList &list = Context->SliceLists[NextPlaneList];
    int n = NextIndex[NextPlaneList];
    if (n < 0) {  // an exhausted list lies beyond tOut; never composited
        Done = true;
        return;
    }
    const SliceEntry &e = list.Entries[n];
    vi = std::clamp(vi, 0, 255);
    float op = e.VariableOpacity != 0 ? Context->Alpha[vi] : e.Opacity;
    // Only the part not yet covered counts: at Opacity 0.5 a plane of 0.4 adds 0.2 and gives 0.7.
    float w = (1.0f - Opacity) * op;
    Opacity += w;
    if (!Shadow) {
        float ws = w * list.Shade;
        Colour[0] += ws * Context->Red[vi];
        Colour[1] += ws * Context->Green[vi];
        Colour[2] += ws * Context->Blue[vi];
    }
    if (Opacity >= 1.0f) {
        if (Shadow) Opacity = 1.0f;
        Done = true;
        return;
    }
    // The direction of the index follows the sign of the rate, as in SetupPlanes; -1 marks the end
    // of the list.
    if (ListRate[NextPlaneList] > 0.0f && n + 1 < list.Count)
        NextIndex[NextPlaneList] = n + 1;
    else if (ListRate[NextPlaneList] <= 0.0f && n > 0)
        NextIndex[NextPlaneList] = n - 1;
    else
        NextIndex[NextPlaneList] = -1;
    NextT[NextPlaneList] =
        NextIndex[NextPlaneList] >= 0
            ? (list.Entries[NextIndex[NextPlaneList]].Position - ListOrigin[NextPlaneList]) *
                  ListRate[NextPlaneList]
            : TOut + 1.0f;
    ChooseNextPlane();
}

// Interpolates the voxels around the ray at NextPlaneT from the ray alone, without Corners or
// Index, so it also works while BlockWalk skips blocks whose cells are never loaded. False when
// the hit is outside the volume.
bool FloatWalk::ValueAtPlaneHit(int *vi) const {
    const int32_t n[3] = {Context->Nx, Context->Ny, Context->Nz};
    int32_t voxel[3];
    float frac[3];
    for (int a = 0; a < 3; a++) {
        // A parallel axis stays at its origin, matching the fixed index ClipToCropBox gave it.
        float adv = Step[a] == 0 ? 0.0f : Ray->Advance[a];
        float pos = Ray->Origin[a] + NextPlaneT * adv;
        // Written as a negation so that a NaN position is rejected as well.
        if (!(pos >= -1.0f && pos < static_cast<float>(n[a]))) return false;
        voxel[a] = Trunc(pos);
        if (voxel[a] < 0 || voxel[a] >= n[a]) return false;
        frac[a] = pos - static_cast<float>(voxel[a]);
    }
    int32_t base = voxel[0] + Context->Nx * (voxel[1] + Context->Ny * voxel[2]);
    int32_t step[3];
    // On the last layer the step is 0: the voxel is read twice instead of one past the end of the
    // volume.
    for (int a = 0; a < 3; a++)
        step[a] = voxel[a] + 1 < n[a] ? (a == 0   ? 1
                                         : a == 1 ? Context->Nx
                                                  : Context->SliceSize)
                                      : 0;
    float v[8];
    for (int i = 0; i < 8; i++)
        v[i] = Context->Voxels[base + (i & 1) * step[0] + ((i >> 1) & 1) * step[1] +
                               ((i >> 2) & 1) * step[2]];
    *vi = Trunc(Blend8(v, frac[0], frac[1], frac[2]));
    return true;
}

void FloatWalk::SetupIsosurfaces() {
    const View *view = Context->View;
    if (view->IsosurfaceCount > 0 && (Context->Mode & IsosurfaceMode)) {
        // The levels are sorted, so the first and the last give the range outside which no cell
        // needs a level test.
        LowQuarter = Trunc(view->Isosurfaces[0].Value * kIsoQuarterScale);
        HighQuarter = Trunc(view->Isosurfaces[view->IsosurfaceCount - 1].Value * kIsoQuarterScale);
    } else {
        // 4096 lies above all quarter values (0..1023), so the range tests in ClassifyCell fail
        // without a separate flag.
        LowQuarter = HighQuarter = 4096;
    }
    LowByte = LowQuarter >> 2;
    HighByte = HighQuarter >> 2;
}

// One bit per 4 x 4 x 4 block. Without a mask, or outside its grid, the answer is true, so such
// cells are walked rather than skipped.
bool FloatWalk::BlockVisible() const {
    int32_t bx = Index[0] >> 2, by = Index[1] >> 2, bz = Index[2] >> 2;
    if (!Context->VoxelMask || bx < 0 || by < 0 || bz < 0 || bx >= Context->BlocksX ||
        by >= Context->BlocksY || bz >= Context->BlocksZ)
        return true;
    // Words hold 32 blocks each: block 70 is bit 6 of word 2.
    int32_t block = (bz * Context->BlocksY + by) * Context->BlocksX + bx;
    return (Context->VoxelMask[block >> 5] >> (block & 31)) & 1u;
}

// Moves from block boundary to block boundary until a visible block is reached, then loads the
// cell there and reports the axis crossed last. False when the walk is over, with Done set if a
// plane made the ray opaque.
bool FloatWalk::BlockWalk(int *lastAxis) {
    float b[3];
    int32_t count[3];
    for (int a = 0; a < 3; a++) {
        if (Step[a] == 0) {
            b[a] = kFarParameter;
            count[a] = 0;
            continue;
        }
        // Planes up to the next block. From index 5 a rising axis needs 3 to reach 8, a falling
        // one 2 to reach 3, the last index of the block below.
        count[a] = Step[a] > 0 ? 4 - (Index[a] & 3) : (Index[a] & 3) + 1;
        b[a] = Last[a] + static_cast<float>(count[a]) * TPerVoxel[a];
    }
    for (;;) {
        // Planes inside this empty block are drawn from eight voxels read on the spot.
        while (PlaneWalk && NextPlaneT < b[0] && NextPlaneT < b[1] && NextPlaneT < b[2]) {
            if (NextPlaneT > TOut) return false;
            int vi = 0;
            if (!ValueAtPlaneHit(&vi)) return false;
            CompositePlane(vi);
            if (Done) return false;
        }
        int a = NearestAxis(b);
        // A parallel axis is nearest only when no axis moves, so there is no crossing left to
        // make.
        if (Step[a] == 0) return false;
        Index[a] += Step[a] * count[a];
        Address += Step[a] * count[a] * Stride[a];
        bool inRange =
            Step[a] > 0 ? Index[a] < Context->CropMax[a] : Index[a] > Context->CropMin[a];
        if (!inRange || b[a] > TOut) return false;
        float t = b[a];
        Last[a] = b[a];
        // Keeps this axis in step with its jump; otherwise a later catch-up would walk the same
        // planes again.
        Next[a] = b[a] + TPerVoxel[a];
        *lastAxis = a;
        if (BlockVisible()) {
            for (int j = 0; j < 3; j++) {
                if (j == a || Step[j] == 0) continue;
                // The other axes may have passed planes inside the skipped blocks. They are
                // brought up one plane at a time; a crossing exactly at t is left to the cell
                // walk.
                while (Next[j] < t) {
                    Index[j] += Step[j];
                    Last[j] = Next[j];
                    Next[j] += TPerVoxel[j];
                    Address += Step[j] * Stride[j];
                    bool ok = Step[j] > 0 ? Index[j] < Context->CropMax[j]
                                          : Index[j] > Context->CropMin[j];
                    if (!ok) return false;
                }
            }
            LoadCell();
            // The held shades belong to the cell left behind before the jump.
            ShadesHeld = 0;
            return true;
        }
        // After the first crossing the axis stands on a block boundary, so each further one is a
        // whole block.
        count[a] = 4;
        b[a] += 4.0f * TPerVoxel[a];
    }
}

// Adds the volume between quarter values us and q, with opacity a and a shade running from sPrev
// to sNow. Unlike planes and levels, a is added without the factor 1 - Opacity, so the sum has to
// be cut off at 1.
void FloatWalk::CompositeVolumeSegment(float a, int32_t us, int32_t q, int vi, float kq, float W,
                                       float sPrev, float sNow) {
    const float *T0 = Context->Tables[OpacityIntegral];
    // Within one quarter value the integrals' difference is zero, so the colour of the single byte
    // vi is used with the mean shade.
    if (q == us) {
        float sAvg = (sPrev + sNow) / 2.0f;
        const float col[3] = {Context->Red[vi], Context->Green[vi], Context->Blue[vi]};
        if (Opacity + a > 1.0f) {
            for (int ch = 0; ch < 3; ch++) Colour[ch] += (1.0f - Opacity) * sAvg * col[ch];
            Opacity = 1.0f;
        } else {
            Opacity += a;
            for (int ch = 0; ch < 3; ch++) Colour[ch] += a * sAvg * col[ch];
        }
        return;
    }
    if (Opacity + a < 1.0f) {
        // The shade is taken as linear in the value, h + g x byte. With us 400, q 440 and shades
        // 0.5 to 0.7, kq is 0.1, g 0.02 and h -1.5; at byte 110 this gives 0.7 again.
        float g = (sNow - sPrev) * kq;
        float h = sPrev - static_cast<float>(us) * g / 4.0f;
        for (int ch = 0; ch < 3; ch++) {
            const float *I = Context->Tables[RedIntegral + ch];
            const float *M = Context->Tables[RedMoment + ch];
            Colour[ch] += W * (h * (I[q] - I[us]) + g * (M[q] - M[us]));
        }
        Opacity += a;
        return;
    }
    // Saturation inside the segment: find the quarter step where Opacity reaches 1.
    float need = 1.0f - Opacity;
    // Bisects for the quarter step in which the partial opacity passes need: lo stays on the side
    // that still fits, hi on the side that does not. lo is greater than hi when the value falls.
    int32_t lo = us, hi = q;
    float aLo = 0.0f, aHi = a;
    int32_t m = (lo + hi) >> 1;
    if (lo != m) {
        do {
            // The halving rounds down, so for a falling value with neighbours such as lo 5 and hi
            // 4 the middle is hi, never lo; without this exit the loop would not end.
            if (hi == m) break;
            float aM = (T0[m] - T0[us]) * W;
            if (aM <= need) {
                lo = m;
                aLo = aM;
            } else {
                hi = m;
                aHi = aM;
            }
            m = (hi + lo) >> 1;
        } while (lo != m);
    }
    int32_t sigma = q > us ? 1 : -1;
    // After the search lo and hi are neighbours, so n is the last quarter value that fits
    // entirely.
    int32_t n = hi - sigma;
    // The share of the last step still needed: need 0.3 between 0.2 and 0.4 gives 0.5. Equal ends
    // would divide by zero.
    float f = aHi == aLo ? 0.0f : (need - aLo) / (aHi - aLo);
    float g = static_cast<float>(hi - us) * kq * 0.25f * (sNow - sPrev) * kq;
    float h = sPrev - static_cast<float>(us) * g / 4.0f;
    for (int ch = 0; ch < 3; ch++) {
        const float *I = Context->Tables[RedIntegral + ch];
        const float *M = Context->Tables[RedMoment + ch];
        Colour[ch] += W * (h * ((I[n] - I[us]) + f * (I[hi] - I[n])) +
                           g * ((M[n] - M[us]) + f * (M[hi] - M[n])));
    }
    Opacity = 1.0f;
}

namespace {

// The isosurface levels the mixed walk shows, sorted by ascending Value.
struct MixedLevels {
    // Points into the view's own array; the walk only reads it.
    const IsosurfaceLevel *Levels;
    int Count;  // 0 when the scene shows none
};

// Truncated like the face values, so that levels and faces compare as whole quarter values.
int32_t LevelQuarter(const IsosurfaceLevel &level) { return Trunc(level.Value * kIsoQuarterScale); }

// One cell of the mixed walk: what it may show and where along the ray.
struct MixedCell {
    float TEntry, TExit;  // parameters at the entry and at the exit face
    int EntryFace, ExitAxis;
    bool HasVolume;                     // the volume has opacity in the cell
    bool HasPlane;                      // the next section plane lies within the cell
    bool HasLevel;                      // an isosurface level lies between the face values
    int32_t EntryQuarter, ExitQuarter;  // quarter values at the entry and the exit face
    bool ComputedExit;                  // ExitQuarter holds the exit value, the next cell's entry
    float Shade, PrevShade;             // shade at the last event and at the one before
    float Slope;                        // t per quarter value from entry to exit
    int Level;                          // the next level crossed, -1 when none is left
    float TLevel;                       // its parameter
};

// The cell's exit, and what the empty array, the plane walk and the levels'
// range leave it to show. EntryQuarter comes from the previous cell's exit value when
// that cell computed it.
MixedCell ClassifyCell(const FloatWalk &walk, const CellEntry &entry, const MixedLevels &levels,
                       bool haveExit, int32_t wPrev) {
    const FloatRenderContext *c = walk.Context;
    MixedCell cell;
    cell.TEntry = entry.TFace;
    cell.EntryFace = entry.Face;
    cell.ExitAxis = walk.ExitAxis();
    cell.TExit = walk.Next[cell.ExitAxis];
    const int32_t *empty = c->EmptyArray;
    // For each minimum the table gives the smallest maximum at which something can show: if the
    // entry for 50 is 80, a cell with values 50..79 is skipped.
    cell.HasVolume = (c->Mode & VolumeMode) && empty && walk.CellMax >= empty[walk.CellMin];
    // A plane exactly on the exit face is left to the next cell.
    cell.HasPlane = walk.PlaneWalk && cell.TExit > walk.NextPlaneT;
    // A cheap test on corner bytes, made before any face value is interpolated; the exact test on
    // the face values follows below.
    cell.HasLevel =
        levels.Count > 0 && walk.CellMin <= walk.HighByte && walk.CellMax >= walk.LowByte;
    cell.EntryQuarter = cell.ExitQuarter = 0;
    cell.ComputedExit = false;
    if (cell.HasVolume || cell.HasLevel) {
        const float *T0 = c->Tables[OpacityIntegral];
        // The previous exit face is this entry face, so its value is reused, which also saves a
        // blend.
        cell.EntryQuarter =
            haveExit ? wPrev : Quarter(walk.FaceValue(cell.EntryFace, 0, cell.TEntry));
        cell.ExitQuarter = Quarter(walk.FaceValue(cell.ExitAxis, 1, cell.TExit));
        cell.ComputedExit = true;
        int32_t u = cell.EntryQuarter, w = cell.ExitQuarter;
        // Equal integrals mean no opacity anywhere between the two values; for equal values the
        // table cannot tell, so the alpha of the byte decides.
        float a0 =
            u == w ? c->Alpha[std::clamp(u >> 2, walk.CellMin, walk.CellMax)] : T0[w] - T0[u];
        if (a0 == 0.0f || cell.TExit == cell.TEntry) cell.HasVolume = false;
        // Equal face values enclose no level, and dropping them here keeps SeekFirstLevel from
        // dividing by zero.
        if (u == w || walk.HighQuarter < std::min(u, w) || std::max(u, w) < walk.LowQuarter)
            cell.HasLevel = false;
    }
    cell.Shade = cell.PrevShade = 1.0f;
    return cell;
}

// The corner shades of a cell that shows the volume or an isosurface, and
// the shade at its entry.
void ShadeCell(FloatWalk &walk, MixedCell *cell, bool lit) {
    // A cell with only a plane needs no corner shades, as a plane is lit by its list's Shade.
    if (!cell->HasVolume && !cell->HasLevel) return;
    if (lit) {
        const int *s = walk.Step;
        // ShadesHeld tells which corners are already valid, and a parallel axis passes +1 to match
        // the corner order of LoadCell.
        ShadeCellCornersFloat(walk.Address, s[0] != 0 ? s[0] : 1, s[1] != 0 ? s[1] : 1,
                              s[2] != 0 ? s[2] : 1, walk.Context, walk.Index[0], walk.Index[1],
                              walk.Index[2], walk.Depth, walk.Shades, walk.ShadesHeld);
        walk.ShadesHeld = 0xFF;
        cell->Shade = walk.ShadeAt(cell->TEntry);
    } else {
        for (float &h : walk.Shades) h = 1.0f;
    }
}

// The first level from index `from` on, in the direction the value runs
// from u to w, whose quarter value the cell's face values enclose: [u, w)
// rising, (w, u] falling. Sets the cell's level and its parameter.
inline void SeekLevel(MixedCell *cell, const MixedLevels &levels, int from) {
    // The exit value is left out because it is the entry value of the next cell, where the level
    // is found again. Going from 400 to 408, a level at 400 belongs to this cell and one at 408 to
    // the next.
    int32_t u = cell->EntryQuarter, w = cell->ExitQuarter;
    cell->Level = -1;
    if (w > u) {
        for (int l = from; l < levels.Count; l++) {
            int32_t q = LevelQuarter(levels.Levels[l]);
            if (u <= q && q < w) {
                cell->Level = l;
                break;
            }
        }
    } else {
        for (int l = from; l >= 0; l--) {
            int32_t q = LevelQuarter(levels.Levels[l]);
            if (w < q && q <= u) {
                cell->Level = l;
                break;
            }
        }
    }
    // Linear between the faces: entry t 10, entry value 400 and slope 0.25 put a level of 402 at
    // 10.5.
    cell->TLevel = cell->Level >= 0
                       ? cell->TEntry + (levels.Levels[cell->Level].Value * kIsoQuarterScale -
                                         static_cast<float>(u)) *
                                            cell->Slope
                       : kFarParameter;
}

void SeekFirstLevel(MixedCell *cell, const MixedLevels &levels) {
    cell->Slope = 0.0f;
    cell->Level = -1;
    cell->TLevel = kFarParameter;
    if (!cell->HasLevel) return;
    // For a falling value the slope is negative, and so is the level's distance from the entry
    // value, so t still moves forward.
    cell->Slope =
        (cell->TExit - cell->TEntry) / static_cast<float>(cell->ExitQuarter - cell->EntryQuarter);
    // Starts at the end of the sorted list the ray meets first: the lowest level when rising, the
    // highest when falling.
    SeekLevel(cell, levels, cell->ExitQuarter > cell->EntryQuarter ? 0 : levels.Count - 1);
}

// NoEvent stands for reaching the exit face, which closes the last volume span.
enum CellEvent { NoEvent, PlaneEvent, LevelEvent };

// The next event before the cell's exit and its parameter; the plane wins a
// tie with an isosurface.
CellEvent NextEvent(const FloatWalk &walk, const MixedCell &cell, float *te) {
    bool level = cell.HasLevel && cell.Level >= 0;
    float tPlane = cell.HasPlane ? walk.NextPlaneT : kFarParameter;
    float tLevel = level ? cell.TLevel : kFarParameter;
    if (cell.HasPlane && tPlane <= tLevel && tPlane < cell.TExit) {
        *te = tPlane;
        return PlaneEvent;
    }
    if (level && tLevel < cell.TExit) {
        *te = tLevel;
        return LevelEvent;
    }
    *te = cell.TExit;
    return NoEvent;
}

// The volume between two events with quarter values us and q: its opacity
// a, and for a segment across values the factors kq = 4 / (q - us) and
// W = kq x its length that CompositeVolumeSegment reads.
struct VolumeSpan {
    float Opacity, PerQuarter, Weight;
    int ValueByte;  // the value byte of a segment within one quarter value
};

VolumeSpan SpanOpacity(const FloatWalk &walk, float ts, float te, int32_t us, int32_t q) {
    const FloatRenderContext *c = walk.Context;
    VolumeSpan span = {0.0f, 0.0f, 0.0f, 0};
    float dT = te - ts;
    if (q == us) {
        // Keeps the byte within what the corners allow, should rounding push the interpolated
        // value past them.
        span.ValueByte = std::clamp(us >> 2, walk.CellMin, walk.CellMax);
        span.Opacity = c->Alpha[span.ValueByte] * dT;
    } else {
        const float *T0 = c->Tables[OpacityIntegral];
        // The integral's difference divided by the value range is the mean opacity, times the
        // length. From 400 to 408 over dT 0.5, the factor is 0.5 and the weight 0.25. For falling
        // values both signs turn, so the result stays positive.
        span.PerQuarter = 4.0f / static_cast<float>(q - us);
        span.Weight = span.PerQuarter * dT;
        span.Opacity = (T0[q] - T0[us]) * span.Weight;
    }
    return span;
}

// False when the span made the ray opaque. The shadow form adds opacity only.
bool CompositeSpan(FloatWalk &walk, const MixedCell &cell, const VolumeSpan &span, int32_t us,
                   int32_t q) {
    if (walk.Shadow) {
        walk.Opacity += span.Opacity;
        if (walk.Opacity > 1.0f) {
            walk.Opacity = 1.0f;
            walk.Done = true;
            return false;
        }
        return true;
    }
    walk.CompositeVolumeSegment(span.Opacity, us, q, span.ValueByte, span.PerQuarter, span.Weight,
                                cell.PrevShade, cell.Shade);
    if (walk.Opacity >= 1.0f) {
        walk.Done = true;
        return false;
    }
    return true;
}

// The crossing of the cell's next level, with the colour of its byte; then
// the level after it with the same face values. False when the ray became
// opaque.
bool CompositeLevel(FloatWalk &walk, MixedCell *cell, const MixedLevels &levels) {
    const FloatRenderContext *c = walk.Context;
    const IsosurfaceLevel &level = levels.Levels[cell->Level];
    // Weighted like a plane, by what is still uncovered.
    float wgt = (1.0f - walk.Opacity) * level.Opacity;
    walk.Opacity += wgt;
    if (walk.Shadow) {
        if (walk.Opacity > 1.0f) {
            walk.Opacity = 1.0f;
            walk.Done = true;
            return false;
        }
    } else {
        int32_t byte = std::clamp(LevelQuarter(level) >> 2, 0, 255);
        float ws = wgt * cell->Shade;
        walk.Colour[0] += ws * c->Red[byte];
        walk.Colour[1] += ws * c->Green[byte];
        walk.Colour[2] += ws * c->Blue[byte];
        if (walk.Opacity >= 1.0f) {
            walk.Done = true;
            return false;
        }
    }
    // Goes on from the neighbouring index, so the same level is not blended twice while another
    // with an equal quarter value still is.
    SeekLevel(cell, levels,
              cell->ExitQuarter > cell->EntryQuarter ? cell->Level + 1 : cell->Level - 1);
    return true;
}

// The cell's events in the order of t, each with the volume span before it,
// up to the exit. False when the walk is over.
bool CompositeCell(FloatWalk &walk, MixedCell *cell, const MixedLevels &levels, bool lit) {
    // ts and us mark where the span not yet composited begins; each event moves them on.
    float ts = cell->TEntry;
    int32_t us = cell->EntryQuarter;
    for (;;) {
        float te;
        CellEvent event = NextEvent(walk, *cell, &te);
        int32_t q = Quarter(walk.Trilinear(te));
        VolumeSpan span = {0.0f, 0.0f, 0.0f, 0};
        if (cell->HasVolume) span = SpanOpacity(walk, ts, te, us, q);
        bool spanShows = cell->HasVolume && span.Opacity > 0.0f;
        // Shades move on only when they are used: a span needs both of its ends and a level the
        // shade at its crossing.
        if (!walk.Shadow && (spanShows || event == LevelEvent)) {
            cell->PrevShade = cell->Shade;
            cell->Shade = lit ? walk.ShadeAt(te) : 1.0f;
        }
        // The span lies in front of the event at its end, so it has to be blended first.
        if (spanShows && !CompositeSpan(walk, *cell, span, us, q)) return false;
        if (event == LevelEvent) {
            if (!CompositeLevel(walk, cell, levels)) return false;
        } else if (event == PlaneEvent) {
            walk.CompositePlane(q >> 2);
            if (walk.Done) return false;
            // CompositePlane has moved NextPlaneT to the following plane, which may lie in this
            // cell too.
            cell->HasPlane = cell->TExit > walk.NextPlaneT;
        }
        ts = te;
        us = q;
        if (event == NoEvent) return true;
    }
}

}  // namespace

// Runs the mixed walk from the entry cell until the ray is opaque or leaves the interval. The
// clip, PlaceEntryCell and both set-up methods must have run. The result is left in Opacity,
// Colour and Done.
void FloatWalk::WalkCells() {
    const View *view = Context->View;
    MixedLevels levels = {view->Isosurfaces,
                          (Context->Mode & IsosurfaceMode) ? view->IsosurfaceCount : 0};
    bool lit = !Shadow && (Context->Flags & LightingFlag) != 0;
    CellEntry entry;
    if (!EnterFirstCell(&entry)) return;
    bool haveExit = false;  // the previous cell computed its exit value
    int32_t wPrev = 0;
    for (;;) {
        MixedCell cell = ClassifyCell(*this, entry, levels, haveExit, wPrev);
        ShadeCell(*this, &cell, lit);
        SeekFirstLevel(&cell, levels);
        if ((cell.HasVolume || cell.HasPlane || cell.HasLevel) &&
            !CompositeCell(*this, &cell, levels, lit))
            return;
        if (!EnterNextCell(&entry)) return;
        // After a jump over blocks the entry face is no longer the previous exit face, so its
        // value must be interpolated afresh.
        haveExit = cell.ComputedExit && !entry.Jumped;
        wPrev = cell.ExitQuarter;
    }
}
