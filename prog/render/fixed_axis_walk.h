// The state and set-up every 16.16 ray walk shares, whether over voxels or
// over the cells between voxel centres: the crop-box slabs, the cut-out
// clip, the entry surface and the jumps over invisible 4 x 4 x 4 blocks.
// Each walk keeps its own plane-by-plane step: it is the innermost loop.
// Internal to the renderer.
#ifndef TESMAR_RENDER_FIXED_AXIS_WALK_H
#define TESMAR_RENDER_FIXED_AXIS_WALK_H

#include <algorithm>
#include <cstdint>

#include "render/cutout_clip.h"
#include "render/fixed_point.h"
#include "render/kernel_support_fixed.h"
#include "render/render_context.h"
#include "render/shading.h"

// The steps of a walk's inner loop, kept inside it.
#define TESMAR_WALK_STEP inline __attribute__((always_inline))

// The part of a walk's state every step changes, held apart from the walk
// so that the inner loop keeps it in registers: it is only ever indexed by a
// constant axis there.
struct AxisCursor {
    int32_t Next[3], Last[3], Index[3];
    int32_t TNow, Address;
};

struct FixedAxisWalk {
    const FixedRay *Ray;
    FixedRenderContext *Context;
    int Depth;

    // Per axis: step sign, index, parameters of the last and next plane
    // crossings, the magnitude of the ray's step per plane and the
    // parameter where the ray enters the axis' slab.
    int Step[3];
    int32_t Index[3], Last[3], Next[3], TPerVoxel[3], EntryT[3];
    int32_t StepOffset[3];  // address change when Index moves by Step
    int32_t Address;
    int32_t TNow, TOut;  // the parameter the walk has reached, and its end

    // Results: opacity and colour gathered, whether the ray became opaque
    // (no tail then), and the cut-out's restart.
    int32_t Opacity;
    int32_t Colour[3];
    bool Opaque;
    int Restart;
    int32_t RestartT;

    FixedAxisWalk(const FixedRay *r, FixedRenderContext *context, int d)
        : Ray(r), Context(context), Depth(d) {}

    void CursorLoad(AxisCursor *c) const {
        for (int i = 0; i < 3; i++) {
            c->Next[i] = Next[i];
            c->Last[i] = Last[i];
            c->Index[i] = Index[i];
        }
        c->TNow = TNow;
        c->Address = Address;
    }

    void CursorStore(const AxisCursor &c) {
        for (int i = 0; i < 3; i++) {
            Next[i] = c.Next[i];
            Last[i] = c.Last[i];
            Index[i] = c.Index[i];
        }
        TNow = c.TNow;
        Address = c.Address;
    }

    void ResultsClear(int32_t startOpacity) {
        Opacity = startOpacity;
        Colour[0] = Colour[1] = Colour[2] = 0;
        Opaque = false;
        Restart = 0;
        RestartT = 0;
    }

    // The crop-box slabs; false when the ray misses. A walk over voxels
    // reaches one voxel past CropHigh; one over cells ends at CropHigh, and
    // its last cell on a parallel axis starts at CropMax - 1.
    template <bool OverVoxels> bool ClipToCropBox(int secondary) {
        bool inside = true;
        constexpr int32_t lastIndexDrop = OverVoxels ? 0 : 1;
        for (int i = 0; i < 3; i++) {
            int32_t d = Ray->DirFx[i], o = Ray->OriginFx[i], tp = Ray->TPerVoxelFx[i];
            int32_t high =
                OverVoxels ? FixAdd(Context->CropHigh[i], kFixOne) : Context->CropHigh[i];
            TPerVoxel[i] = FixAbs(tp);
            int32_t outI;
            if (d > 2) {
                Step[i] = 1;
                EntryT[i] = FixMulSat(FixSub(Context->CropLow[i], o), tp);
                outI = FixMulSat(FixSub(high, o), tp);
            } else if (d < -2) {
                Step[i] = -1;
                EntryT[i] = FixMulSat(FixSub(high, o), tp);
                outI = FixMulSat(FixSub(Context->CropLow[i], o), tp);
            } else {
                Step[i] = 0;
                Index[i] = o >> 16;
                if (Index[i] < Context->CropMin[i] ||
                    Index[i] > Context->CropMax[i] - lastIndexDrop)
                    inside = false;
                EntryT[i] = kFixMinusInfinity;
                outI = kFixInfinity;
                Last[i] = Next[i] = kParallelCrossing;
            }
            if (i == 0) {
                TNow = EntryT[0];
                TOut = outI;
            } else {
                TNow = std::max(TNow, EntryT[i]);
                TOut = std::min(TOut, outI);
            }
        }
        if (!inside || TNow >= TOut) return false;
        if (secondary && TNow < 0) TNow = 0;
        return true;
    }

    // The cut-out's share of [TNow, TOut]; the lit walks also learn the cut
    // face they enter through. False when nothing is left to walk.
    template <bool Lit> bool ClipToCutout(int32_t normal[3], int *face) {
        if (!(Context->Flags & kCutoutFlagBit)) return true;
        if constexpr (Lit)
            Restart = ClipCutoutFixedNormal(normal, face, &RestartT, &TNow, &TOut, Context, Ray);
        else
            Restart = ClipCutoutFixed(&RestartT, &TNow, &TOut, Context, Ray);
        return TNow < TOut;
    }

    // The axis whose slab the ray enters the box through, -1 when it starts
    // inside or enters through the cut-out.
    int EntryAxis() const {
        for (int i = 0; i < 3; i++)
            if (Step[i] != 0 && TNow == EntryT[i]) return i;
        return -1;
    }

    // Diffuse light on the entry surface: the crop face entered, else the
    // cut face, else a start inside the box, which only ambient light reaches.
    int32_t EntryLight(int entryAxis, int face, const int32_t normal[3]) const {
        if (entryAxis >= 0)
            return Ray->DirFx[entryAxis] < 0 ? Context->LightDir[entryAxis]
                                             : FixNeg(Context->LightDir[entryAxis]);
        return face ? DiffuseShadeFixed(normal, Context) : Context->Ambient;
    }

    // The last index axis i may take inside the crop range. A walk over
    // voxels goes on to CropMax (down to CropMin); one over cells stops a
    // plane earlier, where its last cell begins.
    template <bool OverVoxels> int32_t LastIndex(int i) const {
        constexpr int32_t drop = OverVoxels ? 0 : 1;
        return Step[i] > 0 ? Context->CropMax[i] - drop : Context->CropMin[i] + drop;
    }

    template <bool OverVoxels> bool Beyond(int i) const {
        if (Step[i] > 0) return Index[i] > LastIndex<OverVoxels>(i);
        if (Step[i] < 0) return Index[i] < LastIndex<OverVoxels>(i);
        return false;
    }

    // Crosses invisible blocks one boundary at a time and brings the other
    // axes up to the visible block reached. False when the walk is over.
    template <bool OverVoxels> bool JumpBlocks() {
        // b: t of each axis' next block crossing; count: the planes it crosses.
        int32_t b[3], count[3];
        for (int i = 0; i < 3; i++) {
            if (Step[i] == 0) {
                b[i] = kFixInfinity;
                count[i] = 0;
                continue;
            }
            count[i] = Step[i] > 0 ? 4 - (Index[i] & 3) : (Index[i] & 3) + 1;
            b[i] = FixAddSat64(Last[i], static_cast<int64_t>(count[i]) * TPerVoxel[i]);
        }
        bool coarseEmpty = CoarseEmpty(Context, Index[0], Index[1], Index[2]);
        for (;;) {
            if (coarseEmpty && !CrossEmptyCoarseBlocks<OverVoxels>(b, count)) return false;
            int i = NextAxis(b);
            if (Step[i] == 0) return false;
            Index[i] += Step[i] * count[i];
            Address += StepOffset[i] * count[i];
            if (Beyond<OverVoxels>(i) || b[i] > TOut) return false;
            TNow = b[i];
            Last[i] = b[i];
            // An axis that jumped must not be stepped over the same planes
            // again when it is brought up to a later jump's t.
            Next[i] = FixAddSat(b[i], TPerVoxel[i]);
            if ((Index[i] & 15) == (Step[i] > 0 ? 0 : 15))
                coarseEmpty = CoarseEmpty(Context, Index[0], Index[1], Index[2]);
            if (!coarseEmpty && BlockVisible(Context, Index[0], Index[1], Index[2])) {
                for (int m = 0; m < 3; m++) {
                    if (m == i || Step[m] == 0) continue;
                    while (Next[m] < TNow) {
                        Index[m] += Step[m];
                        Last[m] = Next[m];
                        Next[m] = FixAddSat(Next[m], TPerVoxel[m]);
                        Address += StepOffset[m];
                        if (Beyond<OverVoxels>(m)) return false;
                    }
                }
                for (int m = 0; m < 3; m++)
                    if (Step[m] != 0) Next[m] = FixAddSat(Last[m], TPerVoxel[m]);
                return true;
            }
            count[i] = 4;
            b[i] = FixAddSat64(b[i], 4 * static_cast<int64_t>(TPerVoxel[i]));
        }
    }

    // Inside a coarse block without a visible block, JumpBlocks' crossings
    // look at nothing until one enters another coarse block. This goes from
    // coarse block to coarse block instead, while they are empty, then makes
    // on each axis at once the block crossings one at a time would have made
    // before the crossing into the first coarse block that is not, and leaves
    // that crossing to JumpBlocks. One at a time, crossings come in the order
    // of their t, ties going to y, then x, then z (NextAxis); every t here
    // is exact, below TOut and so below the saturated end. False when a
    // crossing on the way ends the walk.
    template <bool OverVoxels> bool CrossEmptyCoarseBlocks(int32_t b[3], int32_t count[3]) {
        static constexpr int kTieRank[3] = {1, 0, 2};
        auto before = [](int64_t t, int rank, int64_t u, int rankU) {
            return t < u || (t == u && rank < rankU);
        };
        if (TOut == kFixInfinity) return true;
        int64_t stride[3];  // t between two block crossings
        int64_t exitT[3];   // t of the axis' next crossing into another coarse block
        int32_t exits[3];   // that crossing's number, the next one being 1
        int32_t inside[3];  // an index inside the coarse block reached
        int64_t endT = INT64_MAX;
        int endRank = 3;  // the first crossing that takes an axis out of the crop range
        for (int i = 0; i < 3; i++) {
            inside[i] = Index[i];
            if (Step[i] == 0) {
                exitT[i] = INT64_MAX;
                continue;
            }
            if (TPerVoxel[i] == 0) return true;
            stride[i] = 4 * static_cast<int64_t>(TPerVoxel[i]);
            int32_t reached = Index[i] + Step[i] * count[i];
            int32_t phase = Step[i] > 0 ? (16 - (reached & 15)) & 15 : ((reached & 15) + 1) & 15;
            exits[i] = 1 + (phase >> 2);
            exitT[i] = b[i] + (exits[i] - 1) * stride[i];
            int32_t room = Step[i] * (LastIndex<OverVoxels>(i) - Index[i]);
            int32_t inRange = room >= count[i] ? ((room - count[i]) >> 2) + 1 : 0;
            int64_t t = b[i] + inRange * stride[i];
            if (before(t, kTieRank[i], endT, endRank)) {
                endT = t;
                endRank = kTieRank[i];
            }
        }
        int w;
        for (;;) {
            w = before(exitT[0], kTieRank[0], exitT[1], kTieRank[1]) ? 0 : 1;
            if (before(exitT[2], kTieRank[2], exitT[w], kTieRank[w])) w = 2;
            if (exitT[w] > TOut || !before(exitT[w], kTieRank[w], endT, endRank)) return false;
            inside[w] = Index[w] + Step[w] * (count[w] + 4 * (exits[w] - 1));
            if (!CoarseEmpty(Context, inside[0], inside[1], inside[2])) break;
            exits[w] += 4;
            exitT[w] += 4 * stride[w];
        }
        for (int i = 0; i < 3; i++) {
            if (Step[i] == 0) continue;
            int32_t n = exits[i] - 1;
            if (i != w) {
                // Crossing exits_i - 4, if any, entered the coarse block the
                // axis is in, before w's exit.
                n = std::max(0, exits[i] - 4);
                while (n < exits[i] - 1 &&
                       before(b[i] + n * stride[i], kTieRank[i], exitT[w], kTieRank[w]))
                    n++;
            }
            if (n == 0) continue;
            int32_t planes = count[i] + 4 * (n - 1);
            int32_t t = static_cast<int32_t>(b[i] + (n - 1) * stride[i]);
            Index[i] += Step[i] * planes;
            Address += StepOffset[i] * planes;
            TNow = Last[i] = t;
            Next[i] = FixAddSat(t, TPerVoxel[i]);
            count[i] = 4;
            b[i] = FixAddSat64(t, stride[i]);
        }
        return true;
    }
};

#endif
