/*
 * Fills a floating-point render context from a View and runs the shared render driver for scenes
 * with section planes or isosurfaces. RenderSceneFloat instantiates RenderDriver with FloatForm,
 * which picks a kernel from FloatKernels by the scene's parts. When that kernel needs slice lists,
 * Acquire makes them in the driver's context before the workers copy it, and Release frees them
 * through that same context after the casting has ended.
 */
#include <algorithm>

#include "core/transform_math.h"
#include "render/ray_kernels_float.h"
#include "render/ray_setup.h"
#include "render/render_driver.h"
#include "render/render_drivers.h"
#include "render/render_setup.h"
#include "render/slice_lists.h"
#include "view.h"
#include "volume.h"

// The values are matched to the fields by position, and the first five share one type, so a
// swapped pair would still compile and cast the wrong kernel.
FloatKernelSet FloatKernels = {
    CastRaySlicesFloat, CastRayOneIsosurfaceFloat, CastRayIsosurfacesFloat, CastRaySlicesIsoFloat,
    CastRayMixedFloat,  PrepareSliceLists,         FreeSliceLists};

namespace {

void FloatContextFill(FloatRenderContext *c, View *view, const uint8_t *voxels, FloatRay *ray) {
    ContextFillCommon(c, view, voxels, ray);
    // RenderView has pruned the word to the parts the scene holds.
    c->Mode = view->RenderModes;
    for (int i = 0; i < 3; i++) {
        c->BackgroundColor[i] = view->BackgroundColor[i];
        c->WallColor[i] = view->WallColor[i];
        c->CropLow[i] = static_cast<float>(view->CropMin[i]);
        c->CropHigh[i] = static_cast<float>(view->CropMax[i]);
        c->Spacing[i] = view->Volume->Spacing[i];
        c->InvSpacing[i] = 1.0f / view->Volume->Spacing[i];
        // With n = 3 the factors are 0.75 and about 1.333, each the inverse of the other. n must
        // not be 0, as NearestGrow divides by it.
        float n = static_cast<float>(CropIntervals(view, i));
        c->NearestShrink[i] = n / (1.0f + n);
        c->NearestGrow[i] = (1.0f + n) / n;
    }
    c->Ambient = std::clamp(view->Ambient, 0.0f, 1.0f);
    for (int i = 0; i < 256; i++) {
        // The scale is applied here once, so an opacity of 0.25 with a scale of 2 is stored as
        // 0.5.
        c->Alpha[i] = view->AlphaTable[i] * view->AlphaScale;
        c->Red[i] = view->RedTable[i];
        c->Green[i] = view->GreenTable[i];
        c->Blue[i] = view->BlueTable[i];
    }
    c->SurfaceScale = view->SurfaceScale;
    for (int i = 0; i < 3; i++) c->CutCorner[i] = static_cast<float>(view->SlicePlanes[i]);
    // The context borrows the global tables; FloatRenderPrepare fills them after this function
    // returns.
    for (int t = 0; t < kPreintegratedTableCount; t++) c->Tables[t] = PreintegratedTablesFloat[t];
    for (int i = 0; i < 3; i++) {
        c->WallHigh[i] = static_cast<float>(view->CropMax[i]) + view->WallPlanes[i];
        c->WallLow[i] = static_cast<float>(view->CropMin[i]) - view->WallPlanes[i];
    }
    c->WallOpacity = view->WallOpacity;
    c->WallReflectance = view->WallReflectance;
    // The lists start out empty, because Release hands them to FreeSliceLists even when their
    // preparation failed. Nothing is freed here, so lists already made in this context must be
    // released first.
    for (SliceList &list : c->SliceLists) list = SliceList{};
    c->SliceCenter[0] = c->SliceCenter[1] = c->SliceCenter[2] = 0.0f;
}

void FloatLightFill(FloatRenderContext *c, View *view) {
    float light[3];
    XformRotateVector(light, view->Light, &view->Transform);
    for (int i = 0; i < 3; i++) {
        c->LightDir[i] = light[i];
        // A large finite number stands for infinity: 0 times 1e10 is 0, whereas 0 times a true
        // infinity would be NaN.
        c->InvLightDir[i] = light[i] == 0.0f ? 1e10f : 1.0f / light[i];
    }
}

// Float origins; the kernel follows the scene's parts, and the section
// planes' lists are made for the render and freed at its end.
struct FloatForm {
    using Context = FloatRenderContext;
    using Ray = FloatRay;
    using Kernel = FloatRayKernel;
    using Point = FloatPoint;
    using ShadeCache = ShadeCacheFloat;
    struct Casting {
        FloatRayKernel Kernel;
        bool NeedsLists;
        bool ListsMade;
    };

    static void Prepare(FloatRenderContext *context, View *view, const uint8_t *voxels,
                        FloatRay *ray) {
        FloatRenderPrepare(context, view, voxels, ray);
    }
    static void SetupRay(FloatRenderContext *context, FloatRay *ray) {
        SetupRayFloat(context, ray);
    }
    static FloatPoint ToPoint(const float v[3]) { return {{v[0], v[1], v[2]}}; }
    static void SetOrigin(FloatRay *ray, const FloatPoint &origin) {
        for (int i = 0; i < 3; i++) ray->Origin[i] = origin.Coords[i];
    }
    // The image keeps what it held while the kernel the scene needs, or the
    // code of its lists, is missing.
    static bool Choose(const FloatRenderContext &context, const View *view, Casting *casting) {
        casting->Kernel = FloatKernelFor(context.Mode, view->IsosurfaceCount);
        // The mixed kernel gets lists even without section planes, as in mode 5 (volume and
        // isosurfaces), where the SliceMode bit is clear. The null test keeps a missing kernel
        // from matching a missing Mixed entry.
        casting->NeedsLists = (view->RenderModes & SliceMode) ||
                              (casting->Kernel && casting->Kernel == FloatKernels.Mixed);
        casting->ListsMade = false;
        // Refusing here makes the driver return RenderFailed before the busy display starts or a
        // pixel is cast.
        return casting->Kernel && (!casting->NeedsLists || FloatKernels.PrepareSliceLists);
    }
    static bool Acquire(FloatRenderContext *context, FloatRay *ray, Casting *casting) {
        if (!casting->NeedsLists) return true;
        // Set before the call, so that Release also runs FreeSliceLists after a failed
        // preparation. A non-zero result ends the render as RenderStopped.
        casting->ListsMade = true;
        return FloatKernels.PrepareSliceLists(context, ray) == 0;
    }
    static void Release(FloatRenderContext *context, const Casting &casting) {
        if (casting.ListsMade && FloatKernels.FreeSliceLists) FloatKernels.FreeSliceLists(context);
    }
};

}  // namespace

void FloatRenderPrepare(FloatRenderContext *context, View *view, const uint8_t *voxels,
                        FloatRay *ray) {
    // The fill must precede the light, which writes the two fields it leaves unset. Slice lists
    // are still empty afterwards; Acquire makes them later, once the ray is set up.
    FloatContextFill(context, view, voxels, ray);
    PreintegratedTablesBuildFloat(view);
    FloatLightFill(context, view);
}

FloatRayKernel FloatKernelFor(uint32_t mode, int isosurfaceCount) {
    // The whole word is compared, so an extra bit would fall through to null and fail the render.
    // Mode 4 with two isosurfaces gives Isosurfaces; with one it gives OneIsosurface.
    switch (mode) {
    case SliceMode: return FloatKernels.Slices;
    case IsosurfaceMode:
        return isosurfaceCount <= 1 ? FloatKernels.OneIsosurface : FloatKernels.Isosurfaces;
    case SliceMode | IsosurfaceMode: return FloatKernels.SlicesIso;
    case VolumeMode | SliceMode:
    case VolumeMode | IsosurfaceMode:
    case VolumeMode | SliceMode | IsosurfaceMode: return FloatKernels.Mixed;
    default: return nullptr;  // the volume alone is the fixed-point driver's
    }
}

int RenderSceneFloat(HDC dc, View *view) { return RenderDriver<FloatForm>(dc, view); }
