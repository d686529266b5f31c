// The 16.16 walk of a ray through the cells between voxel centres, shared by
// the two trilinear kernels and the shadow ray: slab clip, cut-out clip,
// entry cell, entry surface, block and cell skipping, pre-integrated
// compositing. Internal to the renderer.
#ifndef TESMAR_RENDER_TRILINEAR_WALK_FIXED_H
#define TESMAR_RENDER_TRILINEAR_WALK_FIXED_H

#include <algorithm>
#include <cstdint>

#include "render/cutout_clip.h"
#include "render/fixed_axis_walk.h"
#include "render/fixed_point.h"
#include "render/kernel_support_fixed.h"
#include "render/render_context.h"
#include "render/shading.h"

enum class WalkMode { Unlit, Lit, Shadow };

constexpr int kPrefetchCells = 16;

// k is the last plane crossed on each axis and address the voxel index of
// the cell's corner 0.
template <WalkMode M> struct TrilinearWalkFixed : FixedAxisWalk {
    static constexpr bool kLit = M == WalkMode::Lit;
    static constexpr bool kShadow = M == WalkMode::Shadow;

    int32_t adv[3];  // magnitudes of the ray's in-cell advance per unit of t
    int32_t parallelFraction[3];
    int32_t corner[3];     // address offset of a cell's far corner on each axis
    int32_t cornerOff[8];  // address offsets of the eight corners, x slowest
    int32_t prefetchOff;   // address offset of the cell about kPrefetchCells ahead
    int32_t cell[2][2][2];

    int32_t qIn, qOut;
    int32_t hIn, hOut;
    bool valueStale, shadeStale;
    int32_t cMin, cMax;

    TrilinearWalkFixed(const FixedRay *r, FixedRenderContext *context, int d)
        : FixedAxisWalk(r, context, d) {}

    bool InRange(int i) const {
        if (s[i] > 0) return k[i] < c->CropMax[i];
        if (s[i] < 0) return k[i] > c->CropMin[i];
        return true;
    }

    int32_t Fraction(int i, int32_t u) const {
        if (s[i] == 0) return parallelFraction[i];
        return FractionClamp(FixMul(FixSub(u, last[i]), adv[i]));
    }

    void ReadCorners() {
        const uint8_t *p = c->Voxels + address;
        int32_t *out = &cell[0][0][0];
        for (int i = 0; i < 8; i++) out[i] = p[cornerOff[i]];
    }

    // The walk is bound by memory latency: the rows of the cells some way
    // ahead along the ray are fetched while this one is composited.
    void PrefetchAhead() const {
        const uint8_t *p = c->Voxels + address + prefetchOff;
        __builtin_prefetch(p);
        __builtin_prefetch(p + corner[1]);
        __builtin_prefetch(p + corner[2]);
        __builtin_prefetch(p + corner[1] + corner[2]);
    }

    // Bilinear value (16.16) on the face of `axis` at side 0 (through k) or
    // 1 (through k + s), with the fractions of the two free axes at u.
    int32_t FaceValue(int axis, int side, int32_t u) const {
        int32_t c00, c10, c01, c11, f1, f2;
        if (axis == 0) {
            c00 = cell[side][0][0];
            c10 = cell[side][1][0];
            c01 = cell[side][0][1];
            c11 = cell[side][1][1];
            f1 = Fraction(1, u);
            f2 = Fraction(2, u);
        } else if (axis == 1) {
            c00 = cell[0][side][0];
            c10 = cell[1][side][0];
            c01 = cell[0][side][1];
            c11 = cell[1][side][1];
            f1 = Fraction(0, u);
            f2 = Fraction(2, u);
        } else {
            c00 = cell[0][0][side];
            c10 = cell[1][0][side];
            c01 = cell[0][1][side];
            c11 = cell[1][1][side];
            f1 = Fraction(0, u);
            f2 = Fraction(1, u);
        }
        int32_t v0 = (c00 << 16) + (c10 - c00) * f1;
        int32_t v1 = (c01 << 16) + (c11 - c01) * f1;
        return ValueClamp(v0 + FixMul(v1 - v0, f2));
    }

    int32_t CornerShade(int dx, int dy, int dz) const {
        int32_t a = address + dx * corner[0] + dy * corner[1] + dz * corner[2];
        int x = k[0] + dx * (s[0] != 0 ? s[0] : 1);
        int y = k[1] + dy * (s[1] != 0 ? s[1] : 1);
        int z = k[2] + dz * (s[2] != 0 ? s[2] : 1);
        return ShadeVoxelFixed(a, c, x, y, z, depth);
    }

    int32_t FaceShade(int axis, int side, int32_t u) const {
        int32_t h00, h10, h01, h11, f1, f2;
        if (axis == 0) {
            h00 = CornerShade(side, 0, 0);
            h10 = CornerShade(side, 1, 0);
            h01 = CornerShade(side, 0, 1);
            h11 = CornerShade(side, 1, 1);
            f1 = Fraction(1, u);
            f2 = Fraction(2, u);
        } else if (axis == 1) {
            h00 = CornerShade(0, side, 0);
            h10 = CornerShade(1, side, 0);
            h01 = CornerShade(0, side, 1);
            h11 = CornerShade(1, side, 1);
            f1 = Fraction(0, u);
            f2 = Fraction(2, u);
        } else {
            h00 = CornerShade(0, 0, side);
            h10 = CornerShade(1, 0, side);
            h01 = CornerShade(0, 1, side);
            h11 = CornerShade(1, 1, side);
            f1 = Fraction(0, u);
            f2 = Fraction(1, u);
        }
        int32_t v0 = h00 + FixMul(h10 - h00, f1);
        int32_t v1 = h01 + FixMul(h11 - h01, f1);
        return v0 + FixMul(v1 - v0, f2);
    }

    // Clips the ray to the crop-box slabs. False when the ray misses.
    bool ClipToCells(int secondary) {
        for (int i = 0; i < 3; i++) {
            int32_t a = FixAbs(ray->AdvanceFx[i]);
            // One unit less keeps a fraction computed within a cell below 1.0.
            adv[i] = a != 0 ? a - 1 : 0;
        }
        if (!ClipToCropBox<false>(secondary)) return false;
        for (int i = 0; i < 3; i++)
            if (s[i] == 0) parallelFraction[i] = ray->OriginFx[i] & 0xFFFF;
        return true;
    }

    // The cell the walk starts in, on the entry face of the crop box. False
    // sends the ray to its tail.
    bool PlaceEntryCell(int entryAxis) {
        for (int i = 0; i < 3; i++) {
            if (s[i] == 0) continue;
            if (i == entryAxis) {
                k[i] = s[i] > 0 ? c->CropMin[i] : c->CropMax[i];
                last[i] = t;
            } else {
                PlaceAxis(ray, i, s[i], t, tpv[i], &k[i], &last[i]);
            }
        }
        if (entryAxis < 0) {
            for (int i = 0; i < 3; i++) {
                bool ok = s[i] >= 0 ? k[i] < c->CropMax[i] : k[i] > c->CropMin[i];
                if (!ok) return false;
            }
        }
        for (int i = 0; i < 3; i++)
            if (s[i] != 0) next[i] = FixAddSat(last[i], tpv[i]);
        if constexpr (kLit) {
            static const char *const kMessages[3] = {"x out of range", "y out of range",
                                                     "z out of range"};
            for (int i = 0; i < 3; i++) {
                if (k[i] < c->CropMin[i] || k[i] > c->CropMax[i]) {
                    KernelCheckReport(c, kMessages[i]);
                    k[i] = std::clamp(k[i], c->CropMin[i], c->CropMax[i]);
                }
            }
        }
        // Only a numerically broken ray lands further out; its cell would
        // lie beyond the guard bytes.
        for (int i = 0; i < 3; i++)
            if (k[i] < c->CropMin[i] - 1 || k[i] > c->CropMax[i] + 1) return false;
        const int32_t stride[3] = {1, c->Nx, c->SliceSize};
        for (int i = 0; i < 3; i++) {
            corner[i] = s[i] != 0 ? s[i] * stride[i] : stride[i];
            stepOff[i] = s[i] * stride[i];
        }
        for (int dx = 0; dx < 2; dx++)
            for (int dy = 0; dy < 2; dy++)
                for (int dz = 0; dz < 2; dz++)
                    cornerOff[dx * 4 + dy * 2 + dz] =
                        dx * corner[0] + dy * corner[1] + dz * corner[2];
        // Each cell step crosses one plane; over n steps axis i takes the
        // share |adv_i| / sum |adv| of them.
        int64_t advSum = static_cast<int64_t>(adv[0]) + adv[1] + adv[2];
        prefetchOff = 0;
        for (int i = 0; i < 3 && advSum > 0; i++)
            prefetchOff += static_cast<int32_t>(kPrefetchCells * adv[i] / advSum) * stepOff[i];
        address = k[0] + c->Nx * (k[1] + c->Ny * k[2]);
        return true;
    }

    // Crosses invisible 4 x 4 x 4 blocks one boundary at a time.
    // False when the walk is over.
    bool JumpBlocks() {
        if (!FixedAxisWalk::JumpBlocks([this](int i) { return !InRange(i); })) return false;
        ReadCorners();
        valueStale = shadeStale = true;
        return true;
    }

    // Steps into the next cell along the ray, over the invisible blocks
    // beyond a block boundary. False when the walk is over.
    bool Advance() {
        int i = NextAxis(next);
        if (s[i] == 0) return false;
        k[i] += s[i];
        if (!InRange(i)) return false;
        last[i] = next[i];
        if (tOut < last[i]) return false;
        t = last[i];
        address += stepOff[i];
        next[i] = FixAddSat(next[i], tpv[i]);
        bool newBlock = s[i] > 0 ? (k[i] & 3) == 0 : (k[i] & 3) == 3;
        if (newBlock && !BlockVisible(c, k[0], k[1], k[2])) {
            valueStale = shadeStale = true;
            return JumpBlocks();
        }
        ReadCorners();
        PrefetchAhead();
        if (!valueStale) qIn = qOut;
        if (!shadeStale) hIn = hOut;
        return true;
    }

    // The saturating segment: the quarter index where the opacity reaches
    // 1.0 is found by bisection; colour is integrated up to there plus the
    // fraction q of the following quarter step.
    void CompositeSaturating(int32_t a, int32_t r, int32_t rho, int32_t hInS, int32_t hOutS) {
        const int32_t *T0 = c->Tables[OpacityIntegral];
        int32_t need = kFixOne - A;
        int32_t lo = qIn, hi = qOut;
        int32_t aLo = 0, aHi = a;
        int32_t mid = (lo + hi) >> 1;
        if (mid != lo) {
            while (mid != hi) {
                int32_t aMid = FixMul(rho, T0[mid] - T0[qIn]);
                if (aMid > need) {
                    hi = mid;
                    aHi = aMid;
                } else {
                    lo = mid;
                    aLo = aMid;
                }
                mid = (lo + hi) >> 1;
                if (mid == lo) break;
            }
        }
        int32_t e = qIn < qOut ? 1 : -1;
        int32_t p = hi - e;
        int32_t beta, sigma;
        if constexpr (kLit) {
            int32_t phi = ((hi - qIn) * r) >> 2;
            sigma = FixMul(FixMul(hOutS - hInS, phi), r);
            beta = hInS - ((qIn * sigma) >> 2);
        } else {
            beta = kFixOne;
            sigma = 0;
        }
        if (aHi == aLo) aHi += 1;
        uint32_t q = (static_cast<uint32_t>(need - aLo) << 16) / static_cast<uint32_t>(aHi - aLo);
        int32_t qf = static_cast<int32_t>(q);
        for (int ch = 0; ch < 3; ch++) {
            const int32_t *I = c->Tables[RedIntegral + ch];
            const int32_t *Mt = c->Tables[RedMoment + ch];
            int32_t part = FixMul(beta, I[p] - I[qIn]);
            part = FixAdd(part, FixMul(FixMul(qf, beta), I[hi] - I[p]));
            if constexpr (kLit) {
                part = FixAdd(part, FixMul(sigma, Mt[p] - Mt[qIn]));
                part = FixAdd(part, FixMul(FixMul(sigma, qf), Mt[hi] - Mt[p]));
            }
            colour[ch] = FixAdd(colour[ch], FixMul(rho, part));
        }
        A = kFixOne;
    }

    // Composites a visible cell: its entry and exit values, the segment's
    // opacity and shaded colour from the pre-integrated tables, saturating
    // inside the cell where the opacity reaches 1. True when the ray became
    // opaque.
    bool CompositeCell() {
        int32_t tExit = std::min(next[0], std::min(next[1], next[2]));
        int32_t L = FixSub(tExit, t);
        if (valueStale) {
            int entryFace = t == last[0] ? 0 : t == last[1] ? 1 : 2;
            qIn = FaceValue(entryFace, 0, t) >> 14;
            valueStale = false;
        }
        int exitFace = tExit == next[0] ? 0 : tExit == next[1] ? 1 : 2;
        qOut = FaceValue(exitFace, 1, tExit) >> 14;

        int32_t a, r = 0, rho = 0, idx = 0;
        const int32_t *T0 = c->Tables[OpacityIntegral];
        if (qIn == qOut) {
            idx = std::clamp(qIn >> 2, cMin, cMax);
            a = FixMul(L, c->Alpha[idx]);
        } else {
            int32_t dq = qOut - qIn;
            r = RecipTable[dq < 0 ? -dq : dq];
            if (dq < 0) r = -r;
            rho = FixMul(L, r);
            a = FixMul(rho, T0[qOut] - T0[qIn]);
        }
        if constexpr (kShadow) {
            A = FixAdd(A, a);
            if (A > kFixOne) {
                A = kFixOne;
                return true;
            }
            return false;
        }
        if (a <= 0) {
            shadeStale = true;
            return false;
        }
        int32_t h = kFixOne;
        if constexpr (kLit) {
            int entryFace = t == last[0] ? 0 : t == last[1] ? 1 : 2;
            if (shadeStale) hIn = FaceShade(entryFace, 0, t);
            hOut = FaceShade(exitFace, 1, tExit);
            shadeStale = false;
        }
        const int32_t *K[3] = {c->Red, c->Green, c->Blue};
        int64_t total = static_cast<int64_t>(A) + a;
        if (qIn == qOut) {
            if constexpr (kLit) h = (hIn + hOut) >> 1;
            if (total > kFixOne) {
                for (int ch = 0; ch < 3; ch++)
                    colour[ch] =
                        FixAdd(colour[ch], FixMul(WeightByShade<kLit>(kFixOne - A, h), K[ch][idx]));
                A = kFixOne;
                return true;
            }
            A += a;
            for (int ch = 0; ch < 3; ch++)
                colour[ch] = FixAdd(colour[ch], FixMul(WeightByShade<kLit>(a, h), K[ch][idx]));
            return false;
        }
        if (total < kFixOne) {
            if constexpr (kLit) {
                int32_t sigma = FixMul(hOut - hIn, r);
                int32_t beta = hIn - ((qIn * sigma) >> 2);
                for (int ch = 0; ch < 3; ch++) {
                    const int32_t *I = c->Tables[RedIntegral + ch];
                    const int32_t *Mt = c->Tables[RedMoment + ch];
                    int32_t part =
                        FixAdd(FixMul(beta, I[qOut] - I[qIn]), FixMul(sigma, Mt[qOut] - Mt[qIn]));
                    colour[ch] = FixAdd(colour[ch], FixMul(rho, part));
                }
            } else {
                for (int ch = 0; ch < 3; ch++) {
                    const int32_t *I = c->Tables[RedIntegral + ch];
                    colour[ch] = FixAdd(colour[ch], FixMul(rho, I[qOut] - I[qIn]));
                }
            }
            A += a;
            return false;
        }
        CompositeSaturating(a, r, rho, hIn, hOut);
        return true;
    }

    void Run(int secondary, int32_t startOpacity) {
        ResultsClear(startOpacity);
        if (!ClipToCells(secondary)) return;
        int32_t normal[3] = {0, 0, 0};
        int face = 0;
        if (!ClipToCutout<kLit>(normal, &face)) return;
        int entryAxis = EntryAxis();
        if (!PlaceEntryCell(entryAxis)) return;

        int32_t d = 0;
        if constexpr (kLit) d = EntryLight(entryAxis, face, normal);

        ReadCorners();
        int32_t f[3] = {Fraction(0, t), Fraction(1, t), Fraction(2, t)};
        int32_t v = TrilinearValue(cell, f);
        qIn = v >> 14;
        int32_t alpha = EntryOpacity(c->Alpha, v);
        int32_t S = c->SurfaceScale;
        if constexpr (kShadow) {
            if (S != 0 || alpha != 0) {
                int32_t e = FixAdd(S, FixMul(kFixOne - S, alpha));
                A = FixAdd(A, FixMul(kFixOne - A, e));
                if (A >= kFixOne) {
                    A = kFixOne;
                    opaque = true;
                    return;
                }
            }
        } else if (S != 0 || alpha > 0) {
            A = FixAdd(S, FixMul(kFixOne - S, alpha));
            int32_t w = A;
            if constexpr (kLit) w = FixMul(A, std::max(d, c->Ambient));
            int32_t index = qIn >> 2;
            colour[0] = FixMul(w, c->Red[index]);
            colour[1] = FixMul(w, c->Green[index]);
            colour[2] = FixMul(w, c->Blue[index]);
            if (A >= kFixOne) {
                opaque = true;
                return;
            }
        }
        if constexpr (kLit) {
            static const char *const kMessages[3] = {"NextX < t", "NextY < t", "NextZ < t"};
            for (int i = 0; i < 3; i++) {
                if (s[i] != 0 && next[i] < t) {
                    KernelCheckReport(c, kMessages[i]);
                    last[i] = next[i];
                    next[i] = FixAddSat(next[i], tpv[i]);
                }
            }
        }
        valueStale = false;
        shadeStale = true;
        if (!BlockVisible(c, k[0], k[1], k[2]) && !JumpBlocks()) return;
        const int32_t *empty = c->EmptyArray;
        for (;;) {
            CellRange(cell, &cMin, &cMax);
            if (cMax < empty[cMin]) {
                valueStale = shadeStale = true;
            } else if (CompositeCell()) {
                opaque = true;
                return;
            }
            if (!Advance()) return;
        }
    }
};

#endif
