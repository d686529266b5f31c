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

struct FixedAxisWalk {
    const FixedRay *ray;
    FixedRenderContext *c;
    int depth;

    // Per axis: step sign, index, parameters of the last and next plane
    // crossings, the magnitude of the ray's step per plane and the
    // parameter where the ray enters the axis' slab.
    int s[3];
    int32_t k[3], last[3], next[3], tpv[3], tIn[3];
    int32_t stepOff[3];  // address change when k moves by s
    int32_t address;
    int32_t t, tOut;

    // Results: opacity and colour gathered, whether the ray became opaque
    // (no tail then), and the cut-out's restart.
    int32_t A;
    int32_t colour[3];
    bool opaque;
    int restart;
    int32_t restartT;

    FixedAxisWalk(const FixedRay *r, FixedRenderContext *context, int d)
        : ray(r), c(context), depth(d) {}

    void ResultsClear(int32_t startOpacity) {
        A = startOpacity;
        colour[0] = colour[1] = colour[2] = 0;
        opaque = false;
        restart = 0;
        restartT = 0;
    }

    // The crop-box slabs; false when the ray misses. A walk over voxels
    // reaches one voxel past CropHigh; one over cells ends at CropHigh, and
    // its last cell on a parallel axis starts at CropMax - 1.
    template <bool OverVoxels> bool ClipToCropBox(int secondary) {
        bool inside = true;
        constexpr int32_t lastIndexDrop = OverVoxels ? 0 : 1;
        for (int i = 0; i < 3; i++) {
            int32_t d = ray->DirFx[i], o = ray->OriginFx[i], tp = ray->TPerVoxelFx[i];
            int32_t high = OverVoxels ? FixAdd(c->CropHigh[i], kFixOne) : c->CropHigh[i];
            tpv[i] = FixAbs(tp);
            int32_t outI;
            if (d > 2) {
                s[i] = 1;
                tIn[i] = FixMulSat(FixSub(c->CropLow[i], o), tp);
                outI = FixMulSat(FixSub(high, o), tp);
            } else if (d < -2) {
                s[i] = -1;
                tIn[i] = FixMulSat(FixSub(high, o), tp);
                outI = FixMulSat(FixSub(c->CropLow[i], o), tp);
            } else {
                s[i] = 0;
                k[i] = o >> 16;
                if (k[i] < c->CropMin[i] || k[i] > c->CropMax[i] - lastIndexDrop) inside = false;
                tIn[i] = kFixMinusInfinity;
                outI = kFixInfinity;
                last[i] = next[i] = kParallelCrossing;
            }
            if (i == 0) {
                t = tIn[0];
                tOut = outI;
            } else {
                t = std::max(t, tIn[i]);
                tOut = std::min(tOut, outI);
            }
        }
        if (!inside || t >= tOut) return false;
        if (secondary && t < 0) t = 0;
        return true;
    }

    // The cut-out's share of [t, tOut]; the lit walks also learn the cut
    // face they enter through. False when nothing is left to walk.
    template <bool Lit> bool ClipToCutout(int32_t normal[3], int *face) {
        if (!(c->Flags & kCutoutFlagBit)) return true;
        if constexpr (Lit)
            restart = ClipCutoutFixedNormal(normal, face, &restartT, &t, &tOut, c, ray);
        else
            restart = ClipCutoutFixed(&restartT, &t, &tOut, c, ray);
        return t < tOut;
    }

    // The axis whose slab the ray enters the box through, -1 when it starts
    // inside or enters through the cut-out.
    int EntryAxis() const {
        for (int i = 0; i < 3; i++)
            if (s[i] != 0 && t == tIn[i]) return i;
        return -1;
    }

    // Diffuse light on the entry surface: the crop face entered, else the
    // cut face, else a start inside the box, which only ambient light reaches.
    int32_t EntryLight(int entryAxis, int face, const int32_t normal[3]) const {
        if (entryAxis >= 0)
            return ray->DirFx[entryAxis] < 0 ? c->LightDir[entryAxis]
                                             : FixNeg(c->LightDir[entryAxis]);
        return face ? DiffuseShadeFixed(normal, c) : c->Ambient;
    }

    // Crosses invisible blocks one boundary at a time and brings the other
    // axes up to the visible block reached. beyond(i) tells that axis i's
    // index has left the crop range, where voxel and cell walks differ.
    // False when the walk is over.
    template <typename Beyond> bool JumpBlocks(Beyond beyond) {
        int32_t b[3], count[3];
        for (int i = 0; i < 3; i++) {
            if (s[i] == 0) {
                b[i] = kFixInfinity;
                count[i] = 0;
                continue;
            }
            count[i] = s[i] > 0 ? 4 - (k[i] & 3) : (k[i] & 3) + 1;
            b[i] = FixAddSat64(last[i], static_cast<int64_t>(count[i]) * tpv[i]);
        }
        for (;;) {
            int i = NextAxis(b);
            if (s[i] == 0) return false;
            k[i] += s[i] * count[i];
            address += stepOff[i] * count[i];
            if (beyond(i) || b[i] > tOut) return false;
            t = b[i];
            last[i] = b[i];
            // An axis that jumped must not be stepped over the same planes
            // again when it is brought up to a later jump's t.
            next[i] = FixAddSat(b[i], tpv[i]);
            if (BlockVisible(c, k[0], k[1], k[2])) {
                for (int m = 0; m < 3; m++) {
                    if (m == i || s[m] == 0) continue;
                    while (next[m] < t) {
                        k[m] += s[m];
                        last[m] = next[m];
                        next[m] = FixAddSat(next[m], tpv[m]);
                        address += stepOff[m];
                        if (beyond(m)) return false;
                    }
                }
                for (int m = 0; m < 3; m++)
                    if (s[m] != 0) next[m] = FixAddSat(last[m], tpv[m]);
                return true;
            }
            count[i] = 4;
            b[i] = FixAddSat64(b[i], 4 * static_cast<int64_t>(tpv[i]));
        }
    }
};

#endif
