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

    // Crosses invisible blocks one boundary at a time and brings the other
    // axes up to the visible block reached. beyond(i) tells that axis i's
    // index has left the crop range, where voxel and cell walks differ.
    // False when the walk is over.
    template <typename Beyond> bool JumpBlocks(Beyond beyond) {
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
        // Inside a coarse block without a visible block, the crossings go on
        // as they would, but no block of it needs a look: the same planes are
        // crossed and the same block is found visible.
        bool coarseEmpty = CoarseEmpty(Context, Index[0], Index[1], Index[2]);
        for (;;) {
            int i = NextAxis(b);
            if (Step[i] == 0) return false;
            Index[i] += Step[i] * count[i];
            Address += StepOffset[i] * count[i];
            if (beyond(i) || b[i] > TOut) return false;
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
                        if (beyond(m)) return false;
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
};

#endif
