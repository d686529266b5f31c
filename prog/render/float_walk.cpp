#include "render/float_walk.h"

#include <algorithm>
#include <cmath>

#include "render/cutout_clip.h"
#include "render/fixed_point.h"
#include "render/shading.h"
#include "render/slice_lists.h"
#include "view.h"

namespace {

int32_t Trunc(float v) { return FloatToInt32Sat(v); }

// Quarter values index the 1024-entry tables; only a broken ray gets
// outside 0..1023, and it must not read beyond them.
int32_t Quarter(float value) {
    return std::clamp(Trunc(4.0f * value), 0, kPreintegratedTableSize - 1);
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Trilinear blend of eight corners (bit 0 x, bit 1 y, bit 2 z).
float Blend8(const float v[8], float fx, float fy, float fz) {
    float x00 = Lerp(v[0], v[1], fx), x10 = Lerp(v[2], v[3], fx);
    float x01 = Lerp(v[4], v[5], fx), x11 = Lerp(v[6], v[7], fx);
    return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void FloatWalk::Start(float startOpacity) {
    A = startOpacity;
    colour[0] = colour[1] = colour[2] = 0.0f;
    done = false;
    restart = 0;
    restartT = 0.0f;
    cutFace = false;
    cutNormal[0] = cutNormal[1] = cutNormal[2] = 0.0f;
    planes = false;
    V = kFarParameter;
    K = 0;
}

bool FloatWalk::ClipToCropBox(int secondary) {
    bool inside = true;
    float exitT[3];
    for (int a = 0; a < 3; a++) {
        double d = ray->Dir[a];
        float tp = ray->TPerVoxel[a];
        tpv[a] = std::fabs(tp);
        if (d > -1e-7 && d < 1e-7) {
            float o = ray->Origin[a];
            int32_t index = Trunc(o);
            if (o < 0.0f) index -= 1;
            if (index < c->CropMin[a] || index >= c->CropMax[a]) inside = false;
            k[a] = index;
            entryT[a] = -kFarParameter;
            exitT[a] = kFarParameter;
            s[a] = 0;
            fixedPos[a] = o - static_cast<float>(index);
            p[a] = 0.0f;
            last[a] = next[a] = kFarParameter;
        } else {
            bool up = d >= 1e-7;
            s[a] = up ? 1 : -1;
            entryT[a] = ((up ? c->CropLow[a] : c->CropHigh[a]) - ray->Origin[a]) * tp;
            exitT[a] = ((up ? c->CropHigh[a] : c->CropLow[a]) - ray->Origin[a]) * tp;
            k[a] = up ? c->CropMin[a] : c->CropMax[a];
            p[a] = std::fabs(ray->Advance[a]) - 1e-8f;
            fixedPos[a] = 0.0f;
        }
    }
    tIn = std::max(entryT[0], std::max(entryT[1], entryT[2]));
    tOut = std::min(exitT[0], std::min(exitT[1], exitT[2]));
    if (entryT[1] >= entryT[0])
        E = entryT[2] >= entryT[1] ? 2 : 1;
    else
        E = entryT[2] >= entryT[0] ? 2 : 0;
    if (!inside || tIn >= tOut) return false;
    if ((secondary || shadow) && tIn < 0.0f) {
        if (tOut < 0.0f) return false;
        tIn = 0.0f;
        E = 3;
    }
    return true;
}

bool FloatWalk::ClipCutout() {
    if (!(c->Flags & CutoutFlag)) return true;
    if (!shadow) return ClipCutoutNormal();
    int r = ClipCutoutFloat(&restartT, &tIn, &tOut, c, ray);
    if (r == 2)
        E = 3;
    else if (r == 1)
        restart = 1;
    return tIn < tOut;
}

bool FloatWalk::ClipCutoutNormal() {
    if (!(c->Flags & CutoutFlag)) return true;
    int face = 0;
    restart = ClipCutoutFloatNormal(cutNormal, &face, &restartT, &tIn, &tOut, c, ray);
    if (face) {
        E = 3;
        cutFace = true;
    }
    return tIn < tOut;
}

bool FloatWalk::PlaceEntryCell(bool allAxes) {
    for (int a = 0; a < 3; a++) {
        if (s[a] == 0) continue;
        if (a == E && !allAxes) {
            last[a] = tIn;
        } else {
            int32_t index = Trunc(tIn * ray->Advance[a] + ray->Origin[a]) + s[a];
            float f = static_cast<float>(index) * 1.0f;
            f = (f - ray->Origin[a]) * ray->TPerVoxel[a];
            // The cell starts at the last face crossed in the walking direction.
            for (int guard = 0; tIn < f && guard < 4; guard++) {
                index -= s[a];
                f -= tpv[a];
            }
            k[a] = index;
            last[a] = f;
        }
        next[a] = last[a] + tpv[a];
    }
    for (int a = 0; a < 3; a++)
        if (s[a] >= 0 ? k[a] >= c->CropMax[a] : k[a] <= c->CropMin[a]) return false;
    // Rounding at the entry face can leave a cell one layer outside the box on
    // its near side (its reads stay within the guard bytes); only a broken
    // ray lands further out.
    for (int a = 0; a < 3; a++)
        if (k[a] < c->CropMin[a] - 1 || k[a] > c->CropMax[a] + 1) return false;
    stride[0] = 1;
    stride[1] = c->Nx;
    stride[2] = c->SliceSize;
    address = k[0] + c->Nx * (k[1] + c->Ny * k[2]);
    return true;
}

void FloatWalk::LoadCell() {
    int32_t step[3];
    for (int a = 0; a < 3; a++) step[a] = (s[a] != 0 ? s[a] : 1) * stride[a];
    const uint8_t *v = c->Voxels + address;
    for (int i = 0; i < 8; i++)
        cell[i] = v[(i & 1) * step[0] + ((i >> 1) & 1) * step[1] + ((i >> 2) & 1) * step[2]];
    float lo = cell[0], hi = cell[0];
    for (int i = 1; i < 8; i++) {
        lo = std::min(lo, cell[i]);
        hi = std::max(hi, cell[i]);
    }
    cMin = static_cast<int32_t>(lo);
    cMax = static_cast<int32_t>(hi);
}

float FloatWalk::Trilinear(float t) const {
    return Blend8(cell, Position(0, t), Position(1, t), Position(2, t));
}

float FloatWalk::FaceValue(int axis, int side, float t) const {
    float f[3] = {Position(0, t), Position(1, t), Position(2, t)};
    f[axis] = static_cast<float>(side);
    return Blend8(cell, f[0], f[1], f[2]);
}

float FloatWalk::ShadeAt(float t) const {
    return Blend8(shades, Position(0, t), Position(1, t), Position(2, t));
}

float FloatWalk::EntryShade() const {
    if (!(c->Flags & LightingFlag)) return 1.0f;
    float shade;
    if (E < 3)
        shade = ray->Dir[E] < 0 ? c->LightDir[E] : -c->LightDir[E];
    else if (cutFace)
        shade = DiffuseShadeFloat(cutNormal, c);
    else
        shade = c->Ambient;
    return shade < c->Ambient ? c->Ambient : shade;
}

void FloatWalk::SetupPlanes() {
    planes = (c->Mode & SliceMode) != 0;
    V = kFarParameter;
    K = 0;
    for (int l = 0; l < kSliceListCount; l++) {
        listActive[l] = false;
        NextIndex[l] = -1;
        NextT[l] = tOut + 1.0f;
    }
    if (!planes) return;
    for (int l = 3; l < kSliceListCount; l++) {
        SliceList &list = c->SliceLists[l];
        if (shadow || (c->Flags & PerspectiveFlag)) {
            float v = Dot(list.Normal, ray->Advance);
            bool active = v != 0.0f && list.Count != 0;
            float inv = active ? 1.0f / v : 0.0f;
            if (shadow) {
                listActive[l] = active;
                R[l] = inv;
            } else {
                list.Active = active ? 1 : 0;
                if (active) list.InvDot = inv;
            }
        }
        if (!shadow) {
            listActive[l] = list.Active != 0;
            R[l] = list.InvDot;
        }
        if (listActive[l]) {
            float rel[3];
            for (int a = 0; a < 3; a++) rel[a] = ray->Origin[a] - c->SliceCenter[a];
            O[l] = Dot(rel, list.Normal);
        }
    }
    for (int l = 0; l < 3; l++) {
        listActive[l] = c->SliceLists[l].Active != 0;
        O[l] = ray->Origin[l];
        R[l] = ray->TPerVoxel[l];
    }
    bool any = false;
    for (int l = 0; l < kSliceListCount; l++) {
        if (!listActive[l]) continue;
        const SliceList &list = c->SliceLists[l];
        if (R[l] > 0.0f) {
            for (int n = 0; n < list.Count; n++) {
                float t = (list.Entries[n].Position - O[l]) * R[l];
                // A plane in the entry face may round to a little before tIn.
                if (E != 3 && l == E && list.Entries[n].Position == 0.0f) t += 0.0001f * R[l];
                if (t >= tIn) {
                    NextT[l] = t;
                    NextIndex[l] = n;
                    break;
                }
            }
        } else {
            for (int n = list.Count - 1; n >= 0; n--) {
                float t = (list.Entries[n].Position - O[l]) * R[l];
                if (t > tIn) {
                    NextT[l] = t;
                    NextIndex[l] = n;
                    break;
                }
            }
        }
        if (!any || NextT[l] < V) {
            V = NextT[l];
            K = l;
        }
        any = true;
    }
    if (!any) V = tOut + 1.0f;
}

void FloatWalk::ChooseNextPlane() {
    bool any = false;
    V = tOut + 1.0f;
    for (int l = 0; l < kSliceListCount; l++) {
        if (!listActive[l]) continue;
        if (!any || NextT[l] < V) {
            V = NextT[l];
            K = l;
        }
        any = true;
    }
}

void FloatWalk::CompositePlane(int vi) {
    const SliceList &list = c->SliceLists[K];
    int n = NextIndex[K];
    if (n < 0) {  // an exhausted list lies beyond tOut; never composited
        done = true;
        return;
    }
    const SliceEntry &e = list.Entries[n];
    vi = std::clamp(vi, 0, 255);
    float op = e.VariableOpacity != 0 ? c->Alpha[vi] : e.Opacity;
    float w = (1.0f - A) * op;
    A += w;
    if (!shadow) {
        float ws = w * list.Shade;
        colour[0] += ws * c->Red[vi];
        colour[1] += ws * c->Green[vi];
        colour[2] += ws * c->Blue[vi];
    }
    if (A >= 1.0f) {
        if (shadow) A = 1.0f;
        done = true;
        return;
    }
    if (R[K] > 0.0f && n + 1 < list.Count)
        NextIndex[K] = n + 1;
    else if (R[K] <= 0.0f && n > 0)
        NextIndex[K] = n - 1;
    else
        NextIndex[K] = -1;
    NextT[K] =
        NextIndex[K] >= 0 ? (list.Entries[NextIndex[K]].Position - O[K]) * R[K] : tOut + 1.0f;
    ChooseNextPlane();
}

bool FloatWalk::ValueAtPlaneHit(int *vi) const {
    const int32_t n[3] = {c->Nx, c->Ny, c->Nz};
    int32_t voxel[3];
    float frac[3];
    for (int a = 0; a < 3; a++) {
        float adv = s[a] == 0 ? 0.0f : ray->Advance[a];
        float pos = ray->Origin[a] + V * adv;
        if (!(pos >= -1.0f && pos < static_cast<float>(n[a]))) return false;
        voxel[a] = Trunc(pos);
        if (voxel[a] < 0 || voxel[a] >= n[a]) return false;
        frac[a] = pos - static_cast<float>(voxel[a]);
    }
    int32_t base = voxel[0] + c->Nx * (voxel[1] + c->Ny * voxel[2]);
    int32_t step[3];
    for (int a = 0; a < 3; a++)
        step[a] = voxel[a] + 1 < n[a] ? (a == 0 ? 1 : a == 1 ? c->Nx : c->SliceSize) : 0;
    float v[8];
    for (int i = 0; i < 8; i++)
        v[i] = c->Voxels[base + (i & 1) * step[0] + ((i >> 1) & 1) * step[1] +
                         ((i >> 2) & 1) * step[2]];
    *vi = Trunc(Blend8(v, frac[0], frac[1], frac[2]));
    return true;
}

void FloatWalk::SetupIsosurfaces() {
    const View *view = c->View;
    if (view->IsosurfaceCount > 0 && (c->Mode & IsosurfaceMode)) {
        L0 = Trunc(view->Isosurfaces[0].Value * kIsoQuarterScale);
        L1 = Trunc(view->Isosurfaces[view->IsosurfaceCount - 1].Value * kIsoQuarterScale);
    } else {
        L0 = L1 = 4096;
    }
    l0 = L0 >> 2;
    l1 = L1 >> 2;
}

bool FloatWalk::BlockVisible() const {
    int32_t bx = k[0] >> 2, by = k[1] >> 2, bz = k[2] >> 2;
    if (!c->VoxelMask || bx < 0 || by < 0 || bz < 0 || bx >= c->BlocksX || by >= c->BlocksY ||
        bz >= c->BlocksZ)
        return true;
    int32_t block = (bz * c->BlocksY + by) * c->BlocksX + bx;
    return (c->VoxelMask[block >> 5] >> (block & 31)) & 1u;
}

bool FloatWalk::BlockWalk(int *lastAxis) {
    float b[3];
    int32_t count[3];
    for (int a = 0; a < 3; a++) {
        if (s[a] == 0) {
            b[a] = kFarParameter;
            count[a] = 0;
            continue;
        }
        count[a] = s[a] > 0 ? 4 - (k[a] & 3) : (k[a] & 3) + 1;
        b[a] = last[a] + static_cast<float>(count[a]) * tpv[a];
    }
    for (;;) {
        // Planes inside this empty block are drawn from eight voxels read on the spot.
        while (planes && V < b[0] && V < b[1] && V < b[2]) {
            if (V > tOut) return false;
            int vi = 0;
            if (!ValueAtPlaneHit(&vi)) return false;
            CompositePlane(vi);
            if (done) return false;
        }
        int a = NearestAxis(b);
        if (s[a] == 0) return false;
        k[a] += s[a] * count[a];
        address += s[a] * count[a] * stride[a];
        bool inRange = s[a] > 0 ? k[a] < c->CropMax[a] : k[a] > c->CropMin[a];
        if (!inRange || b[a] > tOut) return false;
        float t = b[a];
        last[a] = b[a];
        next[a] = b[a] + tpv[a];
        *lastAxis = a;
        if (BlockVisible()) {
            for (int j = 0; j < 3; j++) {
                if (j == a || s[j] == 0) continue;
                while (next[j] < t) {
                    k[j] += s[j];
                    last[j] = next[j];
                    next[j] += tpv[j];
                    address += s[j] * stride[j];
                    bool ok = s[j] > 0 ? k[j] < c->CropMax[j] : k[j] > c->CropMin[j];
                    if (!ok) return false;
                }
            }
            LoadCell();
            return true;
        }
        count[a] = 4;
        b[a] += 4.0f * tpv[a];
    }
}

void FloatWalk::CompositeVolumeSegment(float a, int32_t us, int32_t q, int vi, float kq, float W,
                                       float sPrev, float sNow) {
    const float *T0 = c->Tables[OpacityIntegral];
    if (q == us) {
        float sAvg = (sPrev + sNow) / 2.0f;
        const float col[3] = {c->Red[vi], c->Green[vi], c->Blue[vi]};
        if (A + a > 1.0f) {
            for (int ch = 0; ch < 3; ch++) colour[ch] += (1.0f - A) * sAvg * col[ch];
            A = 1.0f;
        } else {
            A += a;
            for (int ch = 0; ch < 3; ch++) colour[ch] += a * sAvg * col[ch];
        }
        return;
    }
    if (A + a < 1.0f) {
        float g = (sNow - sPrev) * kq;
        float h = sPrev - static_cast<float>(us) * g / 4.0f;
        for (int ch = 0; ch < 3; ch++) {
            const float *I = c->Tables[RedIntegral + ch];
            const float *M = c->Tables[RedMoment + ch];
            colour[ch] += W * (h * (I[q] - I[us]) + g * (M[q] - M[us]));
        }
        A += a;
        return;
    }
    // Saturation inside the segment: find the quarter step where A reaches 1.
    float need = 1.0f - A;
    int32_t lo = us, hi = q;
    float aLo = 0.0f, aHi = a;
    int32_t m = (lo + hi) >> 1;
    if (lo != m) {
        do {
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
    int32_t n = hi - sigma;
    float f = aHi == aLo ? 0.0f : (need - aLo) / (aHi - aLo);
    float g = static_cast<float>(hi - us) * kq * 0.25f * (sNow - sPrev) * kq;
    float h = sPrev - static_cast<float>(us) * g / 4.0f;
    for (int ch = 0; ch < 3; ch++) {
        const float *I = c->Tables[RedIntegral + ch];
        const float *M = c->Tables[RedMoment + ch];
        colour[ch] += W * (h * ((I[n] - I[us]) + f * (I[hi] - I[n])) +
                           g * ((M[n] - M[us]) + f * (M[hi] - M[n])));
    }
    A = 1.0f;
}

namespace {

// The isosurface levels the mixed walk shows, sorted by ascending Value.
struct MixedLevels {
    const IsosurfaceLevel *levels;
    int count;  // 0 when the scene shows none
};

int32_t LevelQuarter(const IsosurfaceLevel &level) { return Trunc(level.Value * kIsoQuarterScale); }

// One cell of the mixed walk: what it may show and where along the ray.
struct MixedCell {
    float t0, t1;  // parameters at the entry and at the exit face
    int entryFace, exitAxis;
    bool vol;            // the volume has opacity in the cell
    bool plane;          // the next section plane lies within the cell
    bool iso;            // an isosurface level lies between the face values
    int32_t u, w;        // quarter values at the entry and the exit face
    bool computedExit;   // w holds the exit value, the next cell's u
    float shade, sPrev;  // shade at the last event and at the one before
    float slope;         // t per quarter value from u to w
    int level;           // the next level crossed, -1 when none is left
    float tLevel;        // its parameter
};

// The cell's exit, and what the empty array, the plane walk and the levels'
// range leave it to show. u comes from the previous cell's exit value when
// that cell computed it.
MixedCell ClassifyCell(const FloatWalk &walk, const CellEntry &entry, const MixedLevels &levels,
                       bool haveExit, int32_t wPrev) {
    const FloatRenderContext *c = walk.c;
    MixedCell cell;
    cell.t0 = entry.t;
    cell.entryFace = entry.face;
    cell.exitAxis = walk.ExitAxis();
    cell.t1 = walk.next[cell.exitAxis];
    const int32_t *empty = c->EmptyArray;
    cell.vol = (c->Mode & VolumeMode) && empty && walk.cMax >= empty[walk.cMin];
    cell.plane = walk.planes && cell.t1 > walk.V;
    cell.iso = levels.count > 0 && walk.cMin <= walk.l1 && walk.cMax >= walk.l0;
    cell.u = cell.w = 0;
    cell.computedExit = false;
    if (cell.vol || cell.iso) {
        const float *T0 = c->Tables[OpacityIntegral];
        cell.u = haveExit ? wPrev : Quarter(walk.FaceValue(cell.entryFace, 0, cell.t0));
        cell.w = Quarter(walk.FaceValue(cell.exitAxis, 1, cell.t1));
        cell.computedExit = true;
        int32_t u = cell.u, w = cell.w;
        float a0 = u == w ? c->Alpha[std::clamp(u >> 2, walk.cMin, walk.cMax)] : T0[w] - T0[u];
        if (a0 == 0.0f || cell.t1 == cell.t0) cell.vol = false;
        if (u == w || walk.L1 < std::min(u, w) || std::max(u, w) < walk.L0) cell.iso = false;
    }
    cell.shade = cell.sPrev = 1.0f;
    return cell;
}

// The corner shades of a cell that shows the volume or an isosurface, and
// the shade at its entry.
void ShadeCell(FloatWalk &walk, MixedCell *cell, bool lit) {
    if (!cell->vol && !cell->iso) return;
    if (lit) {
        const int *s = walk.s;
        ShadeCellCornersFloat(walk.address, s[0] != 0 ? s[0] : 1, s[1] != 0 ? s[1] : 1,
                              s[2] != 0 ? s[2] : 1, walk.c, walk.k[0], walk.k[1], walk.k[2],
                              walk.depth, walk.shades);
        cell->shade = walk.ShadeAt(cell->t0);
    } else {
        for (float &h : walk.shades) h = 1.0f;
    }
}

// The first level from index `from` on, in the direction the value runs
// from u to w, whose quarter value the cell's face values enclose: [u, w)
// rising, (w, u] falling. Sets the cell's level and its parameter.
inline void SeekLevel(MixedCell *cell, const MixedLevels &levels, int from) {
    int32_t u = cell->u, w = cell->w;
    cell->level = -1;
    if (w > u) {
        for (int l = from; l < levels.count; l++) {
            int32_t q = LevelQuarter(levels.levels[l]);
            if (u <= q && q < w) {
                cell->level = l;
                break;
            }
        }
    } else {
        for (int l = from; l >= 0; l--) {
            int32_t q = LevelQuarter(levels.levels[l]);
            if (w < q && q <= u) {
                cell->level = l;
                break;
            }
        }
    }
    cell->tLevel = cell->level >= 0
                       ? cell->t0 + (levels.levels[cell->level].Value * kIsoQuarterScale -
                                     static_cast<float>(u)) *
                                        cell->slope
                       : kFarParameter;
}

void SeekFirstLevel(MixedCell *cell, const MixedLevels &levels) {
    cell->slope = 0.0f;
    cell->level = -1;
    cell->tLevel = kFarParameter;
    if (!cell->iso) return;
    cell->slope = (cell->t1 - cell->t0) / static_cast<float>(cell->w - cell->u);
    SeekLevel(cell, levels, cell->w > cell->u ? 0 : levels.count - 1);
}

enum CellEvent { NoEvent, PlaneEvent, LevelEvent };

// The next event before the cell's exit and its parameter; the plane wins a
// tie with an isosurface.
CellEvent NextEvent(const FloatWalk &walk, const MixedCell &cell, float *te) {
    bool level = cell.iso && cell.level >= 0;
    float tPlane = cell.plane ? walk.V : kFarParameter;
    float tLevel = level ? cell.tLevel : kFarParameter;
    if (cell.plane && tPlane <= tLevel && tPlane < cell.t1) {
        *te = tPlane;
        return PlaneEvent;
    }
    if (level && tLevel < cell.t1) {
        *te = tLevel;
        return LevelEvent;
    }
    *te = cell.t1;
    return NoEvent;
}

// The volume between two events with quarter values us and q: its opacity
// a, and for a segment across values the factors kq = 4 / (q - us) and
// W = kq x its length that CompositeVolumeSegment reads.
struct VolumeSpan {
    float a, kq, W;
    int vi;  // the value byte of a segment within one quarter value
};

VolumeSpan SpanOpacity(const FloatWalk &walk, float ts, float te, int32_t us, int32_t q) {
    const FloatRenderContext *c = walk.c;
    VolumeSpan span = {0.0f, 0.0f, 0.0f, 0};
    float dT = te - ts;
    if (q == us) {
        span.vi = std::clamp(us >> 2, walk.cMin, walk.cMax);
        span.a = c->Alpha[span.vi] * dT;
    } else {
        const float *T0 = c->Tables[OpacityIntegral];
        span.kq = 4.0f / static_cast<float>(q - us);
        span.W = span.kq * dT;
        span.a = (T0[q] - T0[us]) * span.W;
    }
    return span;
}

// False when the span made the ray opaque. The shadow form adds opacity only.
bool CompositeSpan(FloatWalk &walk, const MixedCell &cell, const VolumeSpan &span, int32_t us,
                   int32_t q) {
    if (walk.shadow) {
        walk.A += span.a;
        if (walk.A > 1.0f) {
            walk.A = 1.0f;
            walk.done = true;
            return false;
        }
        return true;
    }
    walk.CompositeVolumeSegment(span.a, us, q, span.vi, span.kq, span.W, cell.sPrev, cell.shade);
    if (walk.A >= 1.0f) {
        walk.done = true;
        return false;
    }
    return true;
}

// The crossing of the cell's next level, with the colour of its byte; then
// the level after it with the same face values. False when the ray became
// opaque.
bool CompositeLevel(FloatWalk &walk, MixedCell *cell, const MixedLevels &levels) {
    const FloatRenderContext *c = walk.c;
    const IsosurfaceLevel &level = levels.levels[cell->level];
    float wgt = (1.0f - walk.A) * level.Opacity;
    walk.A += wgt;
    if (walk.shadow) {
        if (walk.A > 1.0f) {
            walk.A = 1.0f;
            walk.done = true;
            return false;
        }
    } else {
        int32_t byte = std::clamp(LevelQuarter(level) >> 2, 0, 255);
        float ws = wgt * cell->shade;
        walk.colour[0] += ws * c->Red[byte];
        walk.colour[1] += ws * c->Green[byte];
        walk.colour[2] += ws * c->Blue[byte];
        if (walk.A >= 1.0f) {
            walk.done = true;
            return false;
        }
    }
    SeekLevel(cell, levels, cell->w > cell->u ? cell->level + 1 : cell->level - 1);
    return true;
}

// The cell's events in the order of t, each with the volume span before it,
// up to the exit. False when the walk is over.
bool CompositeCell(FloatWalk &walk, MixedCell *cell, const MixedLevels &levels, bool lit) {
    float ts = cell->t0;
    int32_t us = cell->u;
    for (;;) {
        float te;
        CellEvent event = NextEvent(walk, *cell, &te);
        int32_t q = Quarter(walk.Trilinear(te));
        VolumeSpan span = {0.0f, 0.0f, 0.0f, 0};
        if (cell->vol) span = SpanOpacity(walk, ts, te, us, q);
        bool spanShows = cell->vol && span.a > 0.0f;
        if (!walk.shadow && (spanShows || event == LevelEvent)) {
            cell->sPrev = cell->shade;
            cell->shade = lit ? walk.ShadeAt(te) : 1.0f;
        }
        if (spanShows && !CompositeSpan(walk, *cell, span, us, q)) return false;
        if (event == LevelEvent) {
            if (!CompositeLevel(walk, cell, levels)) return false;
        } else if (event == PlaneEvent) {
            walk.CompositePlane(q >> 2);
            if (walk.done) return false;
            cell->plane = cell->t1 > walk.V;
        }
        ts = te;
        us = q;
        if (event == NoEvent) return true;
    }
}

}  // namespace

void FloatWalk::WalkCells() {
    const View *view = c->View;
    MixedLevels levels = {view->Isosurfaces,
                          (c->Mode & IsosurfaceMode) ? view->IsosurfaceCount : 0};
    bool lit = !shadow && (c->Flags & LightingFlag) != 0;
    CellEntry entry;
    if (!EnterFirstCell(&entry)) return;
    bool haveExit = false;  // the previous cell computed its exit value
    int32_t wPrev = 0;
    for (;;) {
        MixedCell cell = ClassifyCell(*this, entry, levels, haveExit, wPrev);
        ShadeCell(*this, &cell, lit);
        SeekFirstLevel(&cell, levels);
        if ((cell.vol || cell.plane || cell.iso) && !CompositeCell(*this, &cell, levels, lit))
            return;
        if (!EnterNextCell(&entry)) return;
        haveExit = cell.computedExit && !entry.jumped;
        wPrev = cell.w;
    }
}
