/*
 * Converts a View into 16.16 numbers and runs the shared render driver on them. RenderVolumeFixed
 * instantiates RenderDriver with FixedForm, whose Prepare fills the context, the pre-integrated
 * tables and the light before the first SetupRay. Choose then takes a kernel from the flags, and
 * the pixel loops hand each ray its origin through SetOrigin. Workers get their own copies of the
 * context but share the global tables it points to.
 */
#include <algorithm>

#include "core/transform_math.h"
#include "render/fixed_point.h"
#include "render/ray_kernels_fixed.h"
#include "render/ray_setup.h"
#include "render/render_driver.h"
#include "render/render_drivers.h"
#include "render/render_setup.h"
#include "render/shading.h"
#include "render/walls.h"
#include "view.h"
#include "volume.h"

// The driver tests this pointer before each call, so null leaves the wall edges zeroed.
WallEdgeSetupFunction WallEdgeSetup = SetupWallEdges;

namespace {

// Colour fractions become 16-bit: 1.0 gives 65535.
int32_t ColourFix(float fraction) { return FloatToInt32Sat(fraction * 65535.99f); }

void ContextFill(FixedRenderContext *c, View *view, const uint8_t *voxels, FixedRay *ray) {
    ContextFillCommon(c, view, voxels, ray);
    for (int i = 0; i < 3; i++) {
        c->BackgroundColor[i] = ColourFix(view->BackgroundColor[i]);
        c->WallColor[i] = ColourFix(view->WallColor[i]);
        c->CropLow[i] = FixShiftLeft(view->CropMin[i], 16);
        c->CropHigh[i] = FixShiftLeft(view->CropMax[i], 16);
        c->Spacing[i] = FloatToFix(view->Volume->Spacing[i]);
        c->InvSpacing[i] = FloatToInt32Sat(65536.0f / view->Volume->Spacing[i]);
        // With n = 3 the factors are 49152 (0.75) and 87381 (about 1.333). The products are 64-bit
        // because n * 65536 leaves the int32_t range from n = 32768 on; n must not be 0, since the
        // second factor divides by it.
        int64_t n = CropIntervals(view, i);
        c->NearestShrink[i] = static_cast<int32_t>((n * 65536) / (n + 1));
        c->NearestGrow[i] =
            static_cast<int32_t>(std::min<int64_t>(((n + 1) * 65536) / n, INT32_MAX));
    }
    // A negative ambient share would light the back of every surface below
    // black, and the shade cache holds 16-bit fractions.
    c->Ambient = std::clamp(FloatToFix(view->Ambient), 0, 0xFFFF);
    for (int i = 0; i < 256; i++) {
        c->Alpha[i] = FloatToFix(view->AlphaTable[i] * view->AlphaScale);
        c->Red[i] = ColourFix(view->RedTable[i]);
        c->Green[i] = ColourFix(view->GreenTable[i]);
        c->Blue[i] = ColourFix(view->BlueTable[i]);
    }
    c->SurfaceScale = FloatToFix(view->SurfaceScale);
    for (int i = 0; i < 3; i++) c->CutCorner[i] = FixShiftLeft(view->SlicePlanes[i], 16);
    // Only pointers are stored: the contents are built after this call, and the next fixed-point
    // render overwrites them.
    for (int t = 0; t < kPreintegratedTableCount; t++) c->Tables[t] = PreintegratedTablesFixed[t];
    for (int i = 0; i < 3; i++) {
        // Positive WallPlanes move the walls outward from the crop box: 63 and 0.5 give 63.5,
        // stored as 4161536.
        c->WallHigh[i] = FloatToFix(static_cast<float>(view->CropMax[i]) + view->WallPlanes[i]);
        c->WallLow[i] = FloatToFix(static_cast<float>(view->CropMin[i]) - view->WallPlanes[i]);
    }
    c->WallOpacity = ColourFix(view->WallOpacity);
    c->WallReflectance = ColourFix(view->WallReflectance);
}

void LightFill(FixedRenderContext *c, View *view) {
    float light[3];
    XformRotateVector(light, view->Light, &view->Transform);
    for (int i = 0; i < 3; i++) {
        c->LightDir[i] = FloatToFix(light[i]);
        // A component of 0.5 gives 131072, which is 2.0. Negative zero also compares equal to 0.0f
        // and so gets the same kFixInfinity.
        c->InvLightDir[i] = light[i] == 0.0f ? kFixInfinity : FloatToInt32Sat(65536.0f / light[i]);
    }
}

// 16.16 origins, added with wrap-around; the kernel follows the flags.
struct FixedForm {
    using Context = FixedRenderContext;
    using Ray = FixedRay;
    using Kernel = FixedRayKernel;
    using Point = FixPoint;
    using ShadeCache = ShadeCacheFixed;
    struct Casting {
        FixedRayKernel Kernel;
    };

    static void Prepare(FixedRenderContext *context, View *view, const uint8_t *voxels,
                        FixedRay *ray) {
        FixedRenderPrepare(context, view, voxels, ray);
    }
    static void SetupRay(FixedRenderContext *context, FixedRay *ray) {
        SetupRayFixed(context, ray);
    }
    static FixPoint ToPoint(const float v[3]) {
        return {{FloatToFix(v[0]), FloatToFix(v[1]), FloatToFix(v[2])}};
    }
    static void SetOrigin(FixedRay *ray, const FixPoint &origin) {
        for (int i = 0; i < 3; i++) ray->OriginFx[i] = origin.Coords[i];
    }
    static bool Choose(const FixedRenderContext &context, const View *, Casting *casting) {
        casting->Kernel = FixedKernelFor(context.Flags);
        return true;
    }
    // The template calls Acquire and Release in each render that begins, so both must exist
    // although this form makes nothing.
    static bool Acquire(FixedRenderContext *, FixedRay *, Casting *) { return true; }
    static void Release(FixedRenderContext *, const Casting &) {}
};

}  // namespace

void FixedRenderPrepare(FixedRenderContext *context, View *view, const uint8_t *voxels,
                        FixedRay *ray) {
    // ContextFill leaves LightDir and InvLightDir to LightFill. All four steps run before the
    // workers copy the context, so the shared tables are complete when the first ray is cast.
    ContextFill(context, view, voxels, ray);
    PreintegratedTablesBuildFixed(view);
    RecipTableEnsure();
    LightFill(context, view);
}

FixedRayKernel FixedKernelFor(uint32_t flags) {
    bool lit = (flags & LightingFlag) != 0;
    // Walls, cut-out and perspective do not affect the choice; only interpolation and lighting do.
    if (flags & InterpolateFlag) return lit ? CastRayTrilinearLitFixed : CastRayTrilinearFixed;
    return lit ? CastRayNearestLitFixed : CastRayNearestFixed;
}

int RenderVolumeFixed(HDC dc, View *view) { return RenderDriver<FixedForm>(dc, view); }
