#include "render/shadow_ray_fixed.h"

#include "render/ray_tail_fixed.h"
#include "render/trilinear_walk_fixed.h"

namespace {

int32_t ShadowRayAtDepth(const FixedRay *input, FixedRenderContext *c, int32_t opacity, int depth) {
    // Always trilinear over the cells between voxel centres, whatever the
    // render's sampling: no nearest-voxel rescale here.
    FixedRay ray = *input;
    for (int i = 0; i < 3; i++) {
        ray.TPerVoxelFx[i] = FixMulSat(ray.InvDirFx[i], c->Spacing[i]);
        if (ray.DirFx[i] < -2 || ray.DirFx[i] > 2)
            ray.AdvanceFx[i] = FixMul(ray.DirFx[i], c->InvSpacing[i]);
    }
    TrilinearWalkFixed<WalkMode::Shadow> walk(&ray, c, depth);
    // The ray starts at the wall point: a negative entry is clamped to 0.
    walk.Run(1, opacity);
    if (walk.Opacity >= kFixOne) return kFixOne;
    if (!walk.Restart || depth + 1 >= kMaxRestartDepth) return walk.Opacity;
    FixedRay behind = ray;
    for (int i = 0; i < 3; i++)
        behind.OriginFx[i] = FixAdd(behind.OriginFx[i], FixMul(walk.RestartT, behind.AdvanceFx[i]));
    return ShadowRayAtDepth(&behind, c, walk.Opacity, depth + 1);
}

}  // namespace

int32_t ShadowRayFixed(FixedRay *ray, FixedRenderContext *context, int32_t opacity) {
    return ShadowRayAtDepth(ray, context, opacity, 0);
}
