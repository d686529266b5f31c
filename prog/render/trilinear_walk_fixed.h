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

// The eight corner values of a cell as 16-bit lanes, corner (x, y, z) in
// lane x * 4 + y * 2 + z: a step moves a face in one shuffle, and the range
// of all eight takes three rounds of lane-wise minima and maxima.
typedef int16_t CornerLanes __attribute__((vector_size(16)));

// The lane every lane loses to under pick(a, b), lane-wise the one of a
// and b to keep: halves, then quarters, then neighbours against each other.
template <typename Pick> inline int32_t LanesFold(CornerLanes v, Pick pick) {
    v = pick(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3));
    v = pick(v, __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5));
    v = pick(v, __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6));
    return v[0];
}

inline int32_t LanesLowest(CornerLanes v) {
    return LanesFold(v, [](CornerLanes a, CornerLanes b) { return a < b ? a : b; });
}

inline int32_t LanesHighest(CornerLanes v) {
    return LanesFold(v, [](CornerLanes a, CornerLanes b) { return a > b ? a : b; });
}

// Index is the last plane crossed on each axis, Left the cell steps before
// the crop box ends and Address the voxel index of the cell's corner 0.
struct CellCursor : AxisCursor {
    int32_t Left[3];
};

template <WalkMode M> struct TrilinearWalkFixed : FixedAxisWalk {
    static constexpr bool kLit = M == WalkMode::Lit;
    static constexpr bool kShadow = M == WalkMode::Shadow;

    int32_t InCellAdvance[3];  // magnitudes of the ray's in-cell advance per unit of t
    // The fraction on axis i at u is FractionClamp((u - Last_i) x
    // FractionAdvance_i) + ParallelFraction_i: a parallel axis has no
    // advance and its constant fraction, any other axis no constant.
    int32_t FractionAdvance[3];
    int32_t ParallelFraction[3];
    int32_t StepsLeft[3];     // cell steps on each axis before the crop box ends
    int32_t BlockPhase[3];    // Index & 3 on entering a new block along each axis
    int32_t CornerStep[3];    // address offset of a cell's far corner on each axis
    int32_t CornerOffset[8];  // address offsets of the eight corners, x slowest
    int32_t PrefetchOffset;   // address offset of the cell about kPrefetchCells ahead
    CornerLanes Lanes;        // the cell's values
    // The lit walk's shades of the cell's corners, laid out as CornerOffset,
    // and a bit per corner whose shade is held. A shade depends only on the
    // voxel and the ray, so the face a step keeps keeps its shades.
    int32_t CornerShades[8];
    uint32_t ShadesHeld;

    int32_t QuarterIn, QuarterOut;
    int32_t ShadeIn, ShadeOut;
    bool ValueStale, ShadeStale;
    int32_t CellMin, CellMax;

    TrilinearWalkFixed(const FixedRay *r, FixedRenderContext *context, int d)
        : FixedAxisWalk(r, context, d) {}

    // StepsLeft and BlockPhase from Index, after the walk placed or moved it
    // other than by one step.
    void StepsCount() {
        for (int i = 0; i < 3; i++) {
            StepsLeft[i] = Step[i] > 0   ? Context->CropMax[i] - Index[i]
                           : Step[i] < 0 ? Index[i] - Context->CropMin[i]
                                         : 0;
            BlockPhase[i] = Step[i] > 0 ? 0 : 3;
        }
    }

    int32_t Fraction(int i, int32_t u, int32_t last) const {
        return FractionClamp(FixMul(FixSub(u, last), FractionAdvance[i])) + ParallelFraction[i];
    }

    void CursorLoad(CellCursor *c) const {
        FixedAxisWalk::CursorLoad(c);
        for (int i = 0; i < 3; i++) c->Left[i] = StepsLeft[i];
    }

    void CursorStore(const CellCursor &c) {
        FixedAxisWalk::CursorStore(c);
        for (int i = 0; i < 3; i++) StepsLeft[i] = c.Left[i];
    }

    void ReadCorners() {
        const uint8_t *p = Context->Voxels + Address;
        for (int i = 0; i < 8; i++) Lanes[i] = p[CornerOffset[i]];
        CellMin = LanesLowest(Lanes);
        CellMax = LanesHighest(Lanes);
        ShadesHeld = 0;
    }

    // The shades of the face a step along `axis` keeps move to the entry
    // side, as ShiftCorners moves the values (x is the corners' high bit).
    TESMAR_WALK_STEP void ShiftShades(int axis) {
        ShadesKeepFace(CornerShades, &ShadesHeld, 4 >> axis);
    }

    // The step into the next cell along A: the exit face's four corners
    // become the entry face's in one shuffle, and only the four beyond are
    // read.
    template <int A> TESMAR_WALK_STEP void ShiftCorners(int32_t address) {
        const uint8_t *p = Context->Voxels + address;
        CornerLanes v = Lanes;
        if constexpr (A == 0) {
            v = __builtin_shufflevector(v, v, 4, 5, 6, 7, 4, 5, 6, 7);
            v[4] = p[CornerOffset[4]];
            v[5] = p[CornerOffset[5]];
            v[6] = p[CornerOffset[6]];
            v[7] = p[CornerOffset[7]];
        } else if constexpr (A == 1) {
            v = __builtin_shufflevector(v, v, 2, 3, 2, 3, 6, 7, 6, 7);
            v[2] = p[CornerOffset[2]];
            v[3] = p[CornerOffset[3]];
            v[6] = p[CornerOffset[6]];
            v[7] = p[CornerOffset[7]];
        } else {
            v = __builtin_shufflevector(v, v, 1, 1, 3, 3, 5, 5, 7, 7);
            v[1] = p[CornerOffset[1]];
            v[3] = p[CornerOffset[3]];
            v[5] = p[CornerOffset[5]];
            v[7] = p[CornerOffset[7]];
        }
        Lanes = v;
        CellMin = LanesLowest(v);
        CellMax = LanesHighest(v);
    }

    // The lit and shadow walks wait on memory: the rows of the cells some
    // way ahead along the ray are fetched while this one is composited.
    TESMAR_WALK_STEP void PrefetchAhead(int32_t address) const {
        const uint8_t *p = Context->Voxels + address + PrefetchOffset;
        __builtin_prefetch(p);
        __builtin_prefetch(p + CornerStep[1]);
        __builtin_prefetch(p + CornerStep[2]);
        __builtin_prefetch(p + CornerStep[1] + CornerStep[2]);
    }

    // Bilinear value (16.16) on the face of `axis` at side 0 (through Index)
    // or 1 (through Index + Step), with the fractions of the two free axes at u.
    TESMAR_WALK_STEP int32_t FaceValue(int axis, int side, int32_t u, const int32_t last[3]) const {
        int32_t c00, c10, c01, c11, f1, f2;
        if (axis == 0) {
            c00 = Lanes[side * 4];
            c10 = Lanes[side * 4 + 2];
            c01 = Lanes[side * 4 + 1];
            c11 = Lanes[side * 4 + 3];
            f1 = Fraction(1, u, last[1]);
            f2 = Fraction(2, u, last[2]);
        } else if (axis == 1) {
            c00 = Lanes[side * 2];
            c10 = Lanes[4 + side * 2];
            c01 = Lanes[side * 2 + 1];
            c11 = Lanes[4 + side * 2 + 1];
            f1 = Fraction(0, u, last[0]);
            f2 = Fraction(2, u, last[2]);
        } else {
            c00 = Lanes[side];
            c10 = Lanes[4 + side];
            c01 = Lanes[2 + side];
            c11 = Lanes[6 + side];
            f1 = Fraction(0, u, last[0]);
            f2 = Fraction(1, u, last[1]);
        }
        int32_t v0 = (c00 << 16) + (c10 - c00) * f1;
        int32_t v1 = (c01 << 16) + (c11 - c01) * f1;
        return ValueClamp(v0 + FixMul(v1 - v0, f2));
    }

    int32_t CornerShade(const CellCursor &c, int dx, int dy, int dz) {
        int k = dx * 4 + dy * 2 + dz;
        if (ShadesHeld >> k & 1u) return CornerShades[k];
        int32_t a = c.Address + dx * CornerStep[0] + dy * CornerStep[1] + dz * CornerStep[2];
        int x = c.Index[0] + dx * (Step[0] != 0 ? Step[0] : 1);
        int y = c.Index[1] + dy * (Step[1] != 0 ? Step[1] : 1);
        int z = c.Index[2] + dz * (Step[2] != 0 ? Step[2] : 1);
        CornerShades[k] = ShadeVoxelFixed(a, Context, x, y, z, Depth);
        ShadesHeld |= 1u << k;
        return CornerShades[k];
    }

    int32_t FaceShade(const CellCursor &c, int axis, int side, int32_t u) {
        const int32_t *last = c.Last;
        int32_t h00, h10, h01, h11, f1, f2;
        if (axis == 0) {
            h00 = CornerShade(c, side, 0, 0);
            h10 = CornerShade(c, side, 1, 0);
            h01 = CornerShade(c, side, 0, 1);
            h11 = CornerShade(c, side, 1, 1);
            f1 = Fraction(1, u, last[1]);
            f2 = Fraction(2, u, last[2]);
        } else if (axis == 1) {
            h00 = CornerShade(c, 0, side, 0);
            h10 = CornerShade(c, 1, side, 0);
            h01 = CornerShade(c, 0, side, 1);
            h11 = CornerShade(c, 1, side, 1);
            f1 = Fraction(0, u, last[0]);
            f2 = Fraction(2, u, last[2]);
        } else {
            h00 = CornerShade(c, 0, 0, side);
            h10 = CornerShade(c, 1, 0, side);
            h01 = CornerShade(c, 0, 1, side);
            h11 = CornerShade(c, 1, 1, side);
            f1 = Fraction(0, u, last[0]);
            f2 = Fraction(1, u, last[1]);
        }
        int32_t v0 = h00 + FixMul(h10 - h00, f1);
        int32_t v1 = h01 + FixMul(h11 - h01, f1);
        return v0 + FixMul(v1 - v0, f2);
    }

    // Clips the ray to the crop-box slabs. False when the ray misses.
    bool ClipToCells(int secondary) {
        for (int i = 0; i < 3; i++) {
            int32_t a = FixAbs(Ray->AdvanceFx[i]);
            // One unit less keeps a fraction computed within a cell below 1.0.
            InCellAdvance[i] = a != 0 ? a - 1 : 0;
        }
        if (!ClipToCropBox<false>(secondary)) return false;
        for (int i = 0; i < 3; i++) {
            FractionAdvance[i] = Step[i] != 0 ? InCellAdvance[i] : 0;
            ParallelFraction[i] = Step[i] == 0 ? Ray->OriginFx[i] & 0xFFFF : 0;
        }
        return true;
    }

    // The cell the walk starts in, on the entry face of the crop box. False
    // sends the ray to its tail.
    bool PlaceEntryCell(int entryAxis) {
        for (int i = 0; i < 3; i++) {
            if (Step[i] == 0) continue;
            if (i == entryAxis) {
                Index[i] = Step[i] > 0 ? Context->CropMin[i] : Context->CropMax[i];
                Last[i] = TNow;
            } else {
                PlaceAxis(Ray, i, Step[i], TNow, TPerVoxel[i], &Index[i], &Last[i]);
            }
        }
        if (entryAxis < 0) {
            for (int i = 0; i < 3; i++) {
                bool ok =
                    Step[i] >= 0 ? Index[i] < Context->CropMax[i] : Index[i] > Context->CropMin[i];
                if (!ok) return false;
            }
        }
        for (int i = 0; i < 3; i++)
            if (Step[i] != 0) Next[i] = FixAddSat(Last[i], TPerVoxel[i]);
        if constexpr (kLit) {
            static const char *const kMessages[3] = {"x out of range", "y out of range",
                                                     "z out of range"};
            for (int i = 0; i < 3; i++) {
                if (Index[i] < Context->CropMin[i] || Index[i] > Context->CropMax[i]) {
                    KernelCheckReport(Context, kMessages[i]);
                    Index[i] = std::clamp(Index[i], Context->CropMin[i], Context->CropMax[i]);
                }
            }
        }
        // Only a numerically broken ray lands further out; its cell would
        // lie beyond the guard bytes.
        for (int i = 0; i < 3; i++)
            if (Index[i] < Context->CropMin[i] - 1 || Index[i] > Context->CropMax[i] + 1)
                return false;
        const int32_t stride[3] = {1, Context->Nx, Context->SliceSize};
        for (int i = 0; i < 3; i++) {
            CornerStep[i] = Step[i] != 0 ? Step[i] * stride[i] : stride[i];
            StepOffset[i] = Step[i] * stride[i];
        }
        for (int dx = 0; dx < 2; dx++)
            for (int dy = 0; dy < 2; dy++)
                for (int dz = 0; dz < 2; dz++)
                    CornerOffset[dx * 4 + dy * 2 + dz] =
                        dx * CornerStep[0] + dy * CornerStep[1] + dz * CornerStep[2];
        // Each cell step crosses one plane; over n steps axis i takes the
        // share |InCellAdvance_i| / sum |InCellAdvance| of them.
        int64_t advSum =
            static_cast<int64_t>(InCellAdvance[0]) + InCellAdvance[1] + InCellAdvance[2];
        PrefetchOffset = 0;
        for (int i = 0; i < 3 && advSum > 0; i++)
            PrefetchOffset +=
                static_cast<int32_t>(kPrefetchCells * InCellAdvance[i] / advSum) * StepOffset[i];
        Address = Index[0] + Context->Nx * (Index[1] + Context->Ny * Index[2]);
        return true;
    }

    // Crosses invisible 4 x 4 x 4 blocks one boundary at a time.
    // False when the walk is over.
    bool JumpBlocks() {
        if (!FixedAxisWalk::JumpBlocks<false>()) return false;
        StepsCount();
        ReadCorners();
        ValueStale = ShadeStale = true;
        return true;
    }

    // Steps into the next cell along axis A, over the invisible blocks
    // beyond a block boundary. False when the walk is over.
    template <int A> TESMAR_WALK_STEP bool StepAlong(CellCursor *c) {
        // A parallel axis has no steps left, so it ends the walk here.
        if (--c->Left[A] <= 0) return false;
        c->Index[A] += Step[A];
        c->Last[A] = c->Next[A];
        if (TOut < c->Last[A]) return false;
        c->TNow = c->Last[A];
        c->Address += StepOffset[A];
        c->Next[A] = FixAddSat(c->Next[A], TPerVoxel[A]);
        bool newBlock = (c->Index[A] & 3) == BlockPhase[A];
        if (newBlock && !BlockVisible(Context, c->Index[0], c->Index[1], c->Index[2])) {
            ValueStale = ShadeStale = true;
            CursorStore(*c);
            bool going = JumpBlocks();
            CursorLoad(c);
            return going;
        }
        ShiftCorners<A>(c->Address);
        if constexpr (kLit) ShiftShades(A);
        // The unlit walk does too little per cell for the fetches to pay.
        if constexpr (M != WalkMode::Unlit) PrefetchAhead(c->Address);
        // A stale value is taken anew before it is read.
        QuarterIn = QuarterOut;
        if constexpr (kLit)
            if (!ShadeStale) ShadeIn = ShadeOut;
        return true;
    }

    // The cell the cursor is in, then the step out of it along A, the axis
    // NextAxis chooses. False when the walk is over.
    template <int A> TESMAR_WALK_STEP bool CellStep(CellCursor *c) {
        if (CellMax < Context->EmptyArray[CellMin]) {
            ValueStale = ShadeStale = true;
        } else if (CompositeCell<A>(*c)) {
            Opaque = true;
            return false;
        }
        return StepAlong<A>(c);
    }

    // The saturating segment: the quarter index where the opacity reaches
    // 1.0 is found by bisection; colour is integrated up to there plus the
    // fraction q of the following quarter step.
    void CompositeSaturating(int32_t a, int32_t r, int32_t rho, int32_t hInS, int32_t hOutS) {
        const int32_t *T0 = Context->Tables[OpacityIntegral];
        int32_t need = kFixOne - Opacity;
        int32_t lo = QuarterIn, hi = QuarterOut;
        int32_t aLo = 0, aHi = a;
        int32_t mid = (lo + hi) >> 1;
        if (mid != lo) {
            while (mid != hi) {
                int32_t aMid = FixMul(rho, T0[mid] - T0[QuarterIn]);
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
        int32_t e = QuarterIn < QuarterOut ? 1 : -1;
        int32_t p = hi - e;
        int32_t beta, sigma;
        if constexpr (kLit) {
            int32_t phi = ((hi - QuarterIn) * r) >> 2;
            sigma = FixMul(FixMul(hOutS - hInS, phi), r);
            beta = hInS - ((QuarterIn * sigma) >> 2);
        } else {
            beta = kFixOne;
            sigma = 0;
        }
        if (aHi == aLo) aHi += 1;
        uint32_t q = (static_cast<uint32_t>(need - aLo) << 16) / static_cast<uint32_t>(aHi - aLo);
        int32_t qf = static_cast<int32_t>(q);
        for (int ch = 0; ch < 3; ch++) {
            const int32_t *I = Context->Tables[RedIntegral + ch];
            const int32_t *Mt = Context->Tables[RedMoment + ch];
            int32_t part = FixMul(beta, I[p] - I[QuarterIn]);
            part = FixAdd(part, FixMul(FixMul(qf, beta), I[hi] - I[p]));
            if constexpr (kLit) {
                part = FixAdd(part, FixMul(sigma, Mt[p] - Mt[QuarterIn]));
                part = FixAdd(part, FixMul(FixMul(sigma, qf), Mt[hi] - Mt[p]));
            }
            Colour[ch] = FixAdd(Colour[ch], FixMul(rho, part));
        }
        Opacity = kFixOne;
    }

    // Composites a visible cell: its entry and exit values, the segment's
    // opacity and shaded colour from the pre-integrated tables, saturating
    // inside the cell where the opacity reaches 1. True when the ray became
    // opaque. The ray leaves the cell where it crosses the plane of A, the
    // step's axis, and through A's face but for a tie of y with x: the face
    // then goes to x, the step to y.
    template <int A> TESMAR_WALK_STEP bool CompositeCell(const CellCursor &c) {
        const int32_t TNow = c.TNow, *Last = c.Last, *Next = c.Next;
        int32_t tExit = Next[A];
        bool faceX = A == 1 && Next[0] == Next[1];
        int32_t L = FixSub(tExit, TNow);
        if (ValueStale) {
            int entryFace = TNow == Last[0] ? 0 : TNow == Last[1] ? 1 : 2;
            QuarterIn = FaceValue(entryFace, 0, TNow, Last) >> 14;
            ValueStale = false;
        }
        QuarterOut = (faceX ? FaceValue(0, 1, tExit, Last) : FaceValue(A, 1, tExit, Last)) >> 14;

        int32_t a, r = 0, rho = 0, idx = 0;
        const int32_t *T0 = Context->Tables[OpacityIntegral];
        if (QuarterIn == QuarterOut) {
            idx = std::clamp(QuarterIn >> 2, CellMin, CellMax);
            a = FixMul(L, Context->Alpha[idx]);
        } else {
            r = RecipTable[1023 + QuarterOut - QuarterIn];
            rho = FixMul(L, r);
            a = FixMul(rho, T0[QuarterOut] - T0[QuarterIn]);
        }
        if constexpr (kShadow) {
            Opacity = FixAdd(Opacity, a);
            if (Opacity > kFixOne) {
                Opacity = kFixOne;
                return true;
            }
            return false;
        }
        if (a <= 0) {
            ShadeStale = true;
            return false;
        }
        int32_t h = kFixOne;
        if constexpr (kLit) {
            int entryFace = TNow == Last[0] ? 0 : TNow == Last[1] ? 1 : 2;
            if (ShadeStale) ShadeIn = FaceShade(c, entryFace, 0, TNow);
            ShadeOut = faceX ? FaceShade(c, 0, 1, tExit) : FaceShade(c, A, 1, tExit);
            ShadeStale = false;
        }
        const int32_t *K[3] = {Context->Red, Context->Green, Context->Blue};
        int64_t total = static_cast<int64_t>(Opacity) + a;
        if (QuarterIn == QuarterOut) {
            if constexpr (kLit) h = (ShadeIn + ShadeOut) >> 1;
            if (total > kFixOne) {
                for (int ch = 0; ch < 3; ch++)
                    Colour[ch] = FixAdd(
                        Colour[ch], FixMul(WeightByShade<kLit>(kFixOne - Opacity, h), K[ch][idx]));
                Opacity = kFixOne;
                return true;
            }
            Opacity += a;
            for (int ch = 0; ch < 3; ch++)
                Colour[ch] = FixAdd(Colour[ch], FixMul(WeightByShade<kLit>(a, h), K[ch][idx]));
            return false;
        }
        if (total < kFixOne) {
            if constexpr (kLit) {
                int32_t sigma = FixMul(ShadeOut - ShadeIn, r);
                int32_t beta = ShadeIn - ((QuarterIn * sigma) >> 2);
                for (int ch = 0; ch < 3; ch++) {
                    const int32_t *I = Context->Tables[RedIntegral + ch];
                    const int32_t *Mt = Context->Tables[RedMoment + ch];
                    int32_t part = FixAdd(FixMul(beta, I[QuarterOut] - I[QuarterIn]),
                                          FixMul(sigma, Mt[QuarterOut] - Mt[QuarterIn]));
                    Colour[ch] = FixAdd(Colour[ch], FixMul(rho, part));
                }
            } else {
                for (int ch = 0; ch < 3; ch++) {
                    const int32_t *I = Context->Tables[RedIntegral + ch];
                    Colour[ch] = FixAdd(Colour[ch], FixMul(rho, I[QuarterOut] - I[QuarterIn]));
                }
            }
            Opacity += a;
            return false;
        }
        CompositeSaturating(a, r, rho, ShadeIn, ShadeOut);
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
        int32_t f[3] = {Fraction(0, TNow, Last[0]), Fraction(1, TNow, Last[1]),
                        Fraction(2, TNow, Last[2])};
        int32_t cell[2][2][2];
        for (int i = 0; i < 8; i++) (&cell[0][0][0])[i] = Lanes[i];
        int32_t v = TrilinearValue(cell, f);
        QuarterIn = v >> 14;
        int32_t alpha = EntryOpacity(Context->Alpha, v);
        int32_t S = Context->SurfaceScale;
        if constexpr (kShadow) {
            if (S != 0 || alpha != 0) {
                int32_t e = FixAdd(S, FixMul(kFixOne - S, alpha));
                Opacity = FixAdd(Opacity, FixMul(kFixOne - Opacity, e));
                if (Opacity >= kFixOne) {
                    Opacity = kFixOne;
                    Opaque = true;
                    return;
                }
            }
        } else if (S != 0 || alpha > 0) {
            Opacity = FixAdd(S, FixMul(kFixOne - S, alpha));
            int32_t w = Opacity;
            if constexpr (kLit) w = FixMul(Opacity, std::max(d, Context->Ambient));
            int32_t index = QuarterIn >> 2;
            Colour[0] = FixMul(w, Context->Red[index]);
            Colour[1] = FixMul(w, Context->Green[index]);
            Colour[2] = FixMul(w, Context->Blue[index]);
            if (Opacity >= kFixOne) {
                Opaque = true;
                return;
            }
        }
        if constexpr (kLit) {
            static const char *const kMessages[3] = {"NextX < t", "NextY < t", "NextZ < t"};
            for (int i = 0; i < 3; i++) {
                if (Step[i] != 0 && Next[i] < TNow) {
                    KernelCheckReport(Context, kMessages[i]);
                    Last[i] = Next[i];
                    Next[i] = FixAddSat(Next[i], TPerVoxel[i]);
                }
            }
        }
        ValueStale = false;
        ShadeStale = true;
        StepsCount();
        if (!BlockVisible(Context, Index[0], Index[1], Index[2]) && !JumpBlocks()) return;
        CellCursor c;
        CursorLoad(&c);
        // NextAxis' choice, by comparisons on the cursor's own scalars
        // rather than an index into it.
        for (;;) {
            bool going;
            if (c.Next[2] < c.Next[0] && c.Next[2] < c.Next[1])
                going = CellStep<2>(&c);
            else if (c.Next[0] < c.Next[1])
                going = CellStep<0>(&c);
            else
                going = CellStep<1>(&c);
            if (!going) break;
        }
        CursorStore(c);
    }
};

#endif
