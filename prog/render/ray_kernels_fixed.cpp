/*
 * Traces a ray through the voxel volume in 16.16 arithmetic and returns its packed colour. A walk
 * object built for the ray clips it, then gathers Colour and Opacity front to back until the ray
 * is opaque or leaves the box. FinishRay hands the remaining transparency to the tail together
 * with the kernel itself, so that reflected and restarted rays are sampled the same way. In the
 * nearest-voxel walk, Index, Address, Last, Next and TNow describe one position and have to move
 * together.
 */
#include "render/ray_kernels_fixed.h"

#include "render/fixed_axis_walk.h"
#include "render/ray_tail_fixed.h"
#include "render/trilinear_walk_fixed.h"

// Keeps the first message per context and drops later ones until CheckReported is cleared. The
// pointer is stored, not the text, so the string must outlive its use through the context.
void KernelCheckReport(FixedRenderContext *context, const char *message) {
    if (context->CheckReported) return;
    context->CheckReported = 1;
    context->CheckMessage = message;
}

namespace {

// The voxel-by-voxel walk of the nearest-voxel kernels. Index holds voxel
// indices: on an axis with Step -1 the voxel behind plane p is p - 1.
template <bool Lit> struct NearestWalkFixed : FixedAxisWalk {
    NearestWalkFixed(const FixedRay *r, FixedRenderContext *context, int d)
        : FixedAxisWalk(r, context, d) {}

    bool PlaceEntryVoxel(int entryAxis) {
        for (int i = 0; i < 3; i++) {
            if (Step[i] == 0) continue;
            int32_t p;
            if (i == entryAxis) {
                // The entry plane is the crop face itself, which avoids rounding. With CropMax 63
                // and Step -1, p is 64 and the voxel behind it is 63.
                p = Step[i] > 0 ? Context->CropMin[i] : Context->CropMax[i] + 1;
                Last[i] = TNow;
            } else {
                PlaceAxis(Ray, i, Step[i], TNow, TPerVoxel[i], &p, &Last[i]);
            }
            Index[i] = Step[i] < 0 ? p - 1 : p;
            // The saturating add matters for nearly parallel axes, whose TPerVoxel can be close to
            // the largest value; a wrapped sum would turn negative and pass for the nearest plane.
            Next[i] = FixAddSat(Last[i], TPerVoxel[i]);
        }
        for (int i = 0; i < 3; i++) {
            // Without an entry face the start must lie inside the crop box. With one, the next
            // test still accepts one voxel beyond: a crop range 10..20 admits 9..21.
            if (entryAxis < 0 && (Index[i] < Context->CropMin[i] || Index[i] > Context->CropMax[i]))
                return false;
            // Further out only a numerically broken ray lands.
            if (Index[i] < Context->CropMin[i] - 1 || Index[i] > Context->CropMax[i] + 1)
                return false;
        }
        const int32_t stride[3] = {1, Context->Nx, Context->SliceSize};
        for (int i = 0; i < 3; i++) StepOffset[i] = Step[i] * stride[i];
        // x runs fastest: with Nx 100 and Ny 50, voxel (3, 2, 1) is at 3 + 100 * (2 + 50 * 1) =
        // 5203. Advance adds StepOffset instead of recomputing this, which agrees only while
        // SliceSize equals Nx * Ny.
        Address = Index[0] + Context->Nx * (Index[1] + Context->Ny * Index[2]);
        return true;
    }

    // Crosses the nearest voxel plane; false means the walk is over. The bounds and TOut tests
    // come before Address changes, so the caller never reads a voxel that failed them.
    bool Advance() {
        int i = NextAxis(Next);
        if (Step[i] == 0) return false;
        Index[i] += Step[i];
        if (Beyond<true>(i)) return false;
        Last[i] = Next[i];
        if (TOut < Last[i]) return false;
        TNow = Last[i];
        Address += StepOffset[i];
        Next[i] = FixAddSat(Next[i], TPerVoxel[i]);
        // Visibility is kept for blocks of 4 voxels a side, so it is asked only on crossing into
        // another block: going up at index 4 (4 & 3 is 0), going down at index 3 (3 & 3 is 3).
        bool newBlock = Step[i] > 0 ? (Index[i] & 3) == 0 : (Index[i] & 3) == 3;
        if (newBlock && !BlockVisible(Context, Index[0], Index[1], Index[2]))
            return JumpBlocks<true>();
        return true;
    }

    int32_t Shade() const {
        if constexpr (Lit)
            return ShadeVoxelFixed(Address, Context, Index[0], Index[1], Index[2], Depth);
        return kFixOne;
    }

    void Run(int secondary) {
        // Must precede the early returns, because FinishRay reads the walk's results even when the
        // ray misses the box.
        ResultsClear(0);
        if (!ClipToCropBox<true>(secondary)) return;
        int32_t normal[3] = {0, 0, 0};
        int face = 0;
        if (!ClipToCutout<Lit>(normal, &face)) return;
        int entryAxis = EntryAxis();
        if (!PlaceEntryVoxel(entryAxis)) return;
        const int32_t *K[3] = {Context->Red, Context->Green, Context->Blue};
        int32_t v = Context->Voxels[Address];
        int32_t alpha = Context->Alpha[v];
        int32_t S = Context->SurfaceScale;
        if (S != 0 || alpha > 0) {
            // The surface and the entry voxel's alpha combine as S + (1 - S) * alpha: 0.25 and 0.5
            // give 0.625. No path length enters here; the loop below composites the same voxel
            // again by length.
            Opacity = FixAdd(S, FixMul(kFixOne - S, alpha));
            int32_t w = Opacity;
            if constexpr (Lit)
                w = FixMul(Opacity,
                           std::max(EntryLight(entryAxis, face, normal), Context->Ambient));
            for (int ch = 0; ch < 3; ch++) Colour[ch] = FixMul(w, K[ch][v]);
            if (Opacity >= kFixOne) {
                Opaque = true;
                return;
            }
        }
        // Tested after the entry surface is coloured, so the surface shows even where the first
        // block holds nothing visible.
        if (!BlockVisible(Context, Index[0], Index[1], Index[2]) && !JumpBlocks<true>()) return;
        for (;;) {
            v = Context->Voxels[Address];
            alpha = Context->Alpha[v];
            if (alpha > 0) {
                int32_t tExit = std::min(Next[0], std::min(Next[1], Next[2]));
                // Opacity is path length times alpha and is added without scaling by the remaining
                // transparency: length 0.5 at alpha 0.25 adds 0.125, taking 0.5 to 0.625.
                int32_t a = FixMul(FixSub(tExit, TNow), alpha);
                int32_t shade = Shade();
                // The sum is formed in 64 bits because a long step can overflow 32. On saturation
                // the last voxel gets just the weight still free, kFixOne - Opacity, so the
                // weights never exceed one.
                if (static_cast<int64_t>(Opacity) + a >= kFixOne) {
                    for (int ch = 0; ch < 3; ch++)
                        Colour[ch] =
                            FixAdd(Colour[ch],
                                   FixMul(WeightByShade<Lit>(kFixOne - Opacity, shade), K[ch][v]));
                    Opacity = kFixOne;
                    Opaque = true;
                    return;
                }
                Opacity += a;
                for (int ch = 0; ch < 3; ch++)
                    Colour[ch] = FixAdd(Colour[ch], FixMul(WeightByShade<Lit>(a, shade), K[ch][v]));
            }
            if (!Advance()) return;
        }
    }
};

template <typename Walk>
uint32_t FinishRay(Walk &walk, const FixedRay *ray, FixedRenderContext *c, int depth,
                   FixedRayKernel self) {
    // An opaque ray skips the tail, as nothing behind it could contribute.
    if (!walk.Opaque && walk.Opacity < kFixOne)
        RayTailFixed(ray, c, depth, self, walk.Restart, walk.RestartT, walk.Opacity, walk.Colour);
    return RayPackFixed(walk.Colour);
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
