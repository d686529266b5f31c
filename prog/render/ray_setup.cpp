/*
 * Normalises a ray's direction and derives the per-axis steps that the walks use, in 16.16 or in
 * floating point. For an axis that is not parallel, TPerVoxel is the ray parameter spent per voxel
 * and Advance the voxels passed per unit of parameter, so they are reciprocal up to rounding and
 * sign-preserving. Normalising comes first, because the parallel thresholds and the steps assume
 * unit length.
 */
#include "render/ray_setup.h"

#include <cmath>

#include "render/fixed_point.h"
#include "view.h"

namespace {

// Scales by the reciprocal length: (3, 0, 4) becomes (0.6, 0, 0.8). A zero vector would divide by
// zero, so callers must not pass one.
void NormaliseDirection(float dir[3]) {
    long double x = dir[0], y = dir[1], z = dir[2];
    long double scale = 1.0L / std::sqrt(x * x + y * y + z * z);
    dir[0] = static_cast<float>(x * scale);
    dir[1] = static_cast<float>(y * scale);
    dir[2] = static_cast<float>(z * scale);
}

bool WithinThreshold(float value, double threshold) {
    double v = value;
    return -threshold < v && v < threshold;
}

}  // namespace

void SetupRayFixed(FixedRenderContext *context, FixedRay *ray) {
    NormaliseDirection(ray->Dir);
    // x counts as parallel sooner than y and z.
    const double parallel[3] = {5e-5, 1e-5, 1e-5};
    bool nearest = context->View->Interpolate == 0;
    for (int i = 0; i < 3; i++) {
        float d = ray->Dir[i];
        ray->DirFx[i] = FloatToFix(d);
        // For direction 0.5 and spacing 2, Advance is 0.25 voxel per unit and TPerVoxel is 2 * 2 =
        // 4.
        ray->AdvanceFx[i] = FixMul(ray->DirFx[i], context->InvSpacing[i]);
        if (WithinThreshold(d, parallel[i])) {
            ray->InvDir[i] = 1e10f;
            // The fixed-point infinity keeps the sign of the direction, whereas the float InvDir
            // is positive for either sign.
            ray->InvDirFx[i] = d < 0 ? kFixMinusInfinity : kFixInfinity;
            ray->TPerVoxelFx[i] = ray->InvDirFx[i];
        } else {
            double quotient = 1.0 / static_cast<double>(d);
            ray->InvDir[i] = static_cast<float>(quotient);
            // 16.16 ends just below 32768, so y or z components between 1e-5 and about 3.05e-5
            // saturate here. x cannot, as its threshold limits the quotient to 20000.
            ray->InvDirFx[i] = FloatToInt32Sat(quotient * 65536.0);
            ray->TPerVoxelFx[i] = FixMulSat(ray->InvDirFx[i], context->Spacing[i]);
        }
        // Nearest-voxel sampling stretches voxel coordinates by (n + 1) / n;
        // this keeps parameter and voxel steps consistent with the stretch.
        if (nearest) {
            // With n = 4 the stretch is 1.25, so a TPerVoxel of 5 shrinks to 4 while an Advance of
            // 0.2 grows to 0.25, and their product stays 1.
            ray->TPerVoxelFx[i] = FixMul(ray->TPerVoxelFx[i], context->NearestShrink[i]);
            ray->AdvanceFx[i] = FixMul(ray->AdvanceFx[i], context->NearestGrow[i]);
        }
    }
}

void SetupRayFloat(FloatRenderContext *context, FloatRay *ray) {
    NormaliseDirection(ray->Dir);
    bool nearest = context->View->Interpolate == 0;
    for (int i = 0; i < 3; i++) {
        float d = ray->Dir[i];
        // One threshold serves the three axes here. Advance still uses the true d, so it stays
        // small but need not be zero.
        ray->InvDir[i] = WithinThreshold(d, 1e-5) ? 1e10f : 1.0f / d;
        ray->TPerVoxel[i] = context->Spacing[i] * ray->InvDir[i];
        ray->Advance[i] = context->InvSpacing[i] * d;
        if (nearest) {
            ray->TPerVoxel[i] *= context->NearestShrink[i];
            ray->Advance[i] *= context->NearestGrow[i];
        }
    }
}
