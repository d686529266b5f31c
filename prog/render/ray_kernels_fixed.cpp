#include "render/ray_kernels_fixed.h"

#include "core/error_box.h"
#include "render/fixed_axis_walk.h"
#include "render/ray_tail_fixed.h"
#include "render/trilinear_walk_fixed.h"

void KernelCheckReport(FixedRenderContext *context, const char *message) {
    if (context->CheckReported) return;
    context->CheckReported = 1;
    ErrorBox(message, "Error");
}

namespace {

// The voxel-by-voxel walk of the nearest-voxel kernels. Indices are voxel
// indices k: on an axis with s = -1 the voxel behind plane p is p - 1.
template <bool Lit> struct NearestWalkFixed : FixedAxisWalk {
    NearestWalkFixed(const FixedRay *r, FixedRenderContext *context, int d)
        : FixedAxisWalk(r, context, d) {}

    bool Passed(int i) const {
        if (s[i] > 0) return k[i] > c->CropMax[i];
        if (s[i] < 0) return k[i] < c->CropMin[i];
        return false;
    }

    bool PlaceEntryVoxel(int entryAxis) {
        for (int i = 0; i < 3; i++) {
            if (s[i] == 0) continue;
            int32_t p;
            if (i == entryAxis) {
                p = s[i] > 0 ? c->CropMin[i] : c->CropMax[i] + 1;
                last[i] = t;
            } else {
                PlaceAxis(ray, i, s[i], t, tpv[i], &p, &last[i]);
            }
            k[i] = s[i] < 0 ? p - 1 : p;
            next[i] = FixAddSat(last[i], tpv[i]);
        }
        for (int i = 0; i < 3; i++) {
            if (entryAxis < 0 && (k[i] < c->CropMin[i] || k[i] > c->CropMax[i])) return false;
            // Further out only a numerically broken ray lands.
            if (k[i] < c->CropMin[i] - 1 || k[i] > c->CropMax[i] + 1) return false;
        }
        const int32_t stride[3] = {1, c->Nx, c->SliceSize};
        for (int i = 0; i < 3; i++) stepOff[i] = s[i] * stride[i];
        address = k[0] + c->Nx * (k[1] + c->Ny * k[2]);
        return true;
    }

    bool JumpBlocks() {
        return FixedAxisWalk::JumpBlocks([this](int i) { return Passed(i); });
    }

    bool Advance() {
        int i = NextAxis(next);
        if (s[i] == 0) return false;
        k[i] += s[i];
        if (Passed(i)) return false;
        last[i] = next[i];
        if (tOut < last[i]) return false;
        t = last[i];
        address += stepOff[i];
        next[i] = FixAddSat(next[i], tpv[i]);
        bool newBlock = s[i] > 0 ? (k[i] & 3) == 0 : (k[i] & 3) == 3;
        if (newBlock && !BlockVisible(c, k[0], k[1], k[2])) return JumpBlocks();
        return true;
    }

    int32_t Shade() const {
        if constexpr (Lit) return ShadeVoxelFixed(address, c, k[0], k[1], k[2], depth);
        return kFixOne;
    }

    void Run(int secondary) {
        ResultsClear(0);
        if (!ClipToCropBox<true>(secondary)) return;
        int32_t normal[3] = {0, 0, 0};
        int face = 0;
        if (!ClipToCutout<Lit>(normal, &face)) return;
        int entryAxis = EntryAxis();
        if (!PlaceEntryVoxel(entryAxis)) return;
        const int32_t *K[3] = {c->Red, c->Green, c->Blue};
        int32_t v = c->Voxels[address];
        int32_t alpha = c->Alpha[v];
        int32_t S = c->SurfaceScale;
        if (S != 0 || alpha > 0) {
            A = FixAdd(S, FixMul(kFixOne - S, alpha));
            int32_t w = A;
            if constexpr (Lit)
                w = FixMul(A, std::max(EntryLight(entryAxis, face, normal), c->Ambient));
            for (int ch = 0; ch < 3; ch++) colour[ch] = FixMul(w, K[ch][v]);
            if (A >= kFixOne) {
                opaque = true;
                return;
            }
        }
        if (!BlockVisible(c, k[0], k[1], k[2]) && !JumpBlocks()) return;
        for (;;) {
            v = c->Voxels[address];
            alpha = c->Alpha[v];
            if (alpha > 0) {
                int32_t tExit = std::min(next[0], std::min(next[1], next[2]));
                int32_t a = FixMul(FixSub(tExit, t), alpha);
                int32_t shade = Shade();
                if (static_cast<int64_t>(A) + a >= kFixOne) {
                    for (int ch = 0; ch < 3; ch++)
                        colour[ch] = FixAdd(
                            colour[ch], FixMul(WeightByShade<Lit>(kFixOne - A, shade), K[ch][v]));
                    A = kFixOne;
                    opaque = true;
                    return;
                }
                A += a;
                for (int ch = 0; ch < 3; ch++)
                    colour[ch] = FixAdd(colour[ch], FixMul(WeightByShade<Lit>(a, shade), K[ch][v]));
            }
            if (!Advance()) return;
        }
    }
};

template <typename Walk>
uint32_t FinishRay(Walk &walk, const FixedRay *ray, FixedRenderContext *c, int depth,
                   FixedRayKernel self) {
    if (!walk.opaque && walk.A < kFixOne)
        RayTailFixed(ray, c, depth, self, walk.restart, walk.restartT, walk.A, walk.colour);
    return RayPackFixed(walk.colour);
}

}  // namespace

uint32_t CastRayNearestFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth) {
    NearestWalkFixed<false> walk(ray, context, depth);
    walk.Run(secondary);
    return FinishRay(walk, ray, context, depth, CastRayNearestFixed);
}

uint32_t CastRayNearestLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                                int depth) {
    NearestWalkFixed<true> walk(ray, context, depth);
    walk.Run(secondary);
    return FinishRay(walk, ray, context, depth, CastRayNearestLitFixed);
}

uint32_t CastRayTrilinearFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                               int depth) {
    TrilinearWalkFixed<WalkMode::Unlit> walk(ray, context, depth);
    walk.Run(secondary, 0);
    return FinishRay(walk, ray, context, depth, CastRayTrilinearFixed);
}

uint32_t CastRayTrilinearLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary,
                                  int depth) {
    TrilinearWalkFixed<WalkMode::Lit> walk(ray, context, depth);
    walk.Run(secondary, 0);
    return FinishRay(walk, ray, context, depth, CastRayTrilinearLitFixed);
}
