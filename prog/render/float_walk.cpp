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
    return std::clamp(Trunc(4.0f * value), 0, PreintegratedTableSize - 1);
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Trilinear blend of eight corners (bit 0 x, bit 1 y, bit 2 z).
float Blend8(const float v[8], float fx, float fy, float fz) {
    float x00 = Lerp(v[0], v[1], fx), x10 = Lerp(v[2], v[3], fx);
    float x01 = Lerp(v[4], v[5], fx), x11 = Lerp(v[6], v[7], fx);
    return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}

// z only when strictly least, else x when strictly less than y, else y.
int NextAxis(const float v[3]) {
    if (v[2] < v[0] && v[2] < v[1]) return 2;
    return v[0] < v[1] ? 0 : 1;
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
    V = FarParameter;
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
            entryT[a] = -FarParameter;
            exitT[a] = FarParameter;
            s[a] = 0;
            fixedPos[a] = o - static_cast<float>(index);
            p[a] = 0.0f;
            last[a] = next[a] = FarParameter;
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
    V = FarParameter;
    K = 0;
    for (int l = 0; l < SliceListCount; l++) {
        listActive[l] = false;
        NextIndex[l] = -1;
        NextT[l] = tOut + 1.0f;
    }
    if (!planes) return;
    for (int l = 3; l < SliceListCount; l++) {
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
    for (int l = 0; l < SliceListCount; l++) {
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
    for (int l = 0; l < SliceListCount; l++) {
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
        L0 = Trunc(view->Isosurfaces[0].Value * IsoQuarterScale);
        L1 = Trunc(view->Isosurfaces[view->IsosurfaceCount - 1].Value * IsoQuarterScale);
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
            b[a] = FarParameter;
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
        int a = NextAxis(b);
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

void FloatWalk::WalkCells() {
    const View *view = c->View;
    const IsosurfaceLevel *levels = view->Isosurfaces;
    int levelCount = (c->Mode & IsosurfaceMode) ? view->IsosurfaceCount : 0;
    const float *T0 = c->Tables[OpacityIntegral];
    const int32_t *empty = c->EmptyArray;
    bool lit = !shadow && (c->Flags & LightingFlag) != 0;
    int entryFace = E < 3 ? E : 2;
    bool haveExit = false;  // the previous cell computed its exit value
    int32_t wPrev = 0;
    float t0 = tIn;

    if (!BlockVisible()) {
        if (!BlockWalk(&entryFace)) return;
        t0 = last[entryFace];
        haveExit = false;
    } else {
        LoadCell();
    }

    for (;;) {
        // Sub-steps 1 and 2: exit and flags.
        int exitAxis = next[2] <= next[0] ? 2 : 0;
        if (next[1] < next[exitAxis]) exitAxis = 1;
        float t1 = next[exitAxis];
        bool vol = (c->Mode & VolumeMode) && empty && cMax >= empty[cMin];
        bool plane = planes && t1 > V;
        bool iso = levelCount > 0 && cMin <= l1 && cMax >= l0;
        int32_t u = 0, w = 0;
        bool computedExit = false;
        if (vol || iso) {
            u = haveExit ? wPrev : Quarter(FaceValue(entryFace, 0, t0));
            w = Quarter(FaceValue(exitAxis, 1, t1));
            computedExit = true;
            float a0 = u == w ? c->Alpha[std::clamp(u >> 2, cMin, cMax)] : T0[w] - T0[u];
            if (a0 == 0.0f || t1 == t0) vol = false;
            if (u == w || L1 < std::min(u, w) || std::max(u, w) < L0) iso = false;
        }
        float shade = 1.0f, sPrev = 1.0f;
        if ((vol || iso) && lit) {
            ShadeCellCornersFloat(address, s[0] != 0 ? s[0] : 1, s[1] != 0 ? s[1] : 1,
                                  s[2] != 0 ? s[2] : 1, c, k[0], k[1], k[2], depth, shades);
            shade = ShadeAt(t0);
        } else if (vol || iso) {
            for (float &h : shades) h = 1.0f;
        }
        float tIso = FarParameter;
        int j = -1;
        float slope = 0.0f;
        if (iso) {
            slope = (t1 - t0) / static_cast<float>(w - u);
            if (w > u) {
                for (int l = 0; l < levelCount; l++) {
                    int32_t Lq = Trunc(levels[l].Value * IsoQuarterScale);
                    if (u <= Lq && Lq < w) {
                        j = l;
                        break;
                    }
                }
            } else {
                for (int l = levelCount - 1; l >= 0; l--) {
                    int32_t Lq = Trunc(levels[l].Value * IsoQuarterScale);
                    if (w < Lq && Lq <= u) {
                        j = l;
                        break;
                    }
                }
            }
            if (j >= 0)
                tIso = t0 + (levels[j].Value * IsoQuarterScale - static_cast<float>(u)) * slope;
        }
        if (vol || plane || iso) {
            float ts = t0;
            int32_t us = u;
            for (;;) {
                // The plane wins a tie with an isosurface.
                int event = 0;  // 0 none, 1 plane, 2 isosurface
                float te = t1;
                float tPlane = plane ? V : FarParameter;
                float tLevel = iso && j >= 0 ? tIso : FarParameter;
                if (plane && tPlane <= tLevel && tPlane < t1) {
                    event = 1;
                    te = tPlane;
                } else if (iso && j >= 0 && tLevel < t1) {
                    event = 2;
                    te = tLevel;
                }
                int32_t q = Quarter(Trilinear(te));
                float a = 0.0f, kq = 0.0f, W = 0.0f;
                int vi = 0;
                if (vol) {
                    float dT = te - ts;
                    if (q == us) {
                        vi = std::clamp(us >> 2, cMin, cMax);
                        a = c->Alpha[vi] * dT;
                    } else {
                        kq = 4.0f / static_cast<float>(q - us);
                        W = kq * dT;
                        a = (T0[q] - T0[us]) * W;
                    }
                }
                if (!shadow && ((vol && a > 0.0f) || event == 2)) {
                    sPrev = shade;
                    shade = lit ? ShadeAt(te) : 1.0f;
                }
                if (vol && a > 0.0f) {
                    if (shadow) {
                        A += a;
                        if (A > 1.0f) {
                            A = 1.0f;
                            done = true;
                            return;
                        }
                    } else {
                        CompositeVolumeSegment(a, us, q, vi, kq, W, sPrev, shade);
                        if (A >= 1.0f) {
                            done = true;
                            return;
                        }
                    }
                }
                if (event == 2) {
                    float op = levels[j].Opacity;
                    float wgt = (1.0f - A) * op;
                    A += wgt;
                    if (shadow) {
                        if (A > 1.0f) {
                            A = 1.0f;
                            done = true;
                            return;
                        }
                    } else {
                        int32_t byte = Trunc(levels[j].Value * IsoQuarterScale) >> 2;
                        byte = std::clamp(byte, 0, 255);
                        float ws = wgt * shade;
                        colour[0] += ws * c->Red[byte];
                        colour[1] += ws * c->Green[byte];
                        colour[2] += ws * c->Blue[byte];
                        if (A >= 1.0f) {
                            done = true;
                            return;
                        }
                    }
                    // The next level in the same direction with the same u and w.
                    int found = -1;
                    if (w > u) {
                        for (int l = j + 1; l < levelCount; l++) {
                            int32_t Lq = Trunc(levels[l].Value * IsoQuarterScale);
                            if (u <= Lq && Lq < w) {
                                found = l;
                                break;
                            }
                        }
                    } else {
                        for (int l = j - 1; l >= 0; l--) {
                            int32_t Lq = Trunc(levels[l].Value * IsoQuarterScale);
                            if (w < Lq && Lq <= u) {
                                found = l;
                                break;
                            }
                        }
                    }
                    j = found;
                    tIso = j >= 0
                               ? t0 + (levels[j].Value * IsoQuarterScale - static_cast<float>(u)) *
                                          slope
                               : FarParameter;
                } else if (event == 1) {
                    CompositePlane(q >> 2);
                    if (done) return;
                    plane = t1 > V;
                }
                ts = te;
                us = q;
                if (event == 0) break;
            }
        }
        haveExit = computedExit;
        wPrev = w;

        // Sub-step 10: the next cell.
        int a = NextAxis(next);
        if (s[a] == 0) return;
        k[a] += s[a];
        bool inRange = s[a] > 0 ? k[a] < c->CropMax[a] : k[a] > c->CropMin[a];
        if (!inRange || next[a] > tOut) return;
        last[a] = next[a];
        next[a] += tpv[a];
        address += s[a] * stride[a];
        t0 = last[a];
        entryFace = a;
        bool newBlock = s[a] > 0 ? (k[a] & 3) == 0 : (k[a] & 3) == 3;
        if (newBlock && !BlockVisible()) {
            haveExit = false;
            if (!BlockWalk(&entryFace)) return;
            t0 = last[entryFace];
        } else {
            LoadCell();
        }
    }
}
