#include <algorithm>

#include "core/busy.h"
#include "core/transform_math.h"
#include "imaging/gamma.h"
#include "render/accel_arrays.h"
#include "render/guarded_voxels.h"
#include "render/pixel_loops.h"
#include "render/ray_kernels_float.h"
#include "render/ray_setup.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render/render_setup.h"
#include "render/slice_lists.h"
#include "view.h"
#include "volume.h"

FloatKernelSet FloatKernels = {
    CastRaySlicesFloat, CastRayOneIsosurfaceFloat, CastRayIsosurfacesFloat, CastRaySlicesIsoFloat,
    CastRayMixedFloat,  PrepareSliceLists,         FreeSliceLists};

namespace {

void FloatContextFill(FloatRenderContext *c, View *view, const uint8_t *voxels, FloatRay *ray) {
    Volume *volume = view->Volume;
    c->View = view;
    c->Volume = volume;
    c->Voxels = voxels;
    c->Nx = volume->Nx;
    c->Ny = volume->Ny;
    c->Nz = volume->Nz;
    c->SliceSize = volume->Nx * volume->Ny;
    c->Ray = ray;
    c->Flags = view->RenderFlags;
    c->Mode = 0;
    for (int i = 0; i < 3; i++) {
        c->BackgroundColor[i] = view->BackgroundColor[i];
        c->WallColor[i] = view->WallColor[i];
        c->CropLow[i] = static_cast<float>(view->CropMin[i]);
        c->CropHigh[i] = static_cast<float>(view->CropMax[i]);
        c->CropMin[i] = view->CropMin[i];
        c->CropMax[i] = view->CropMax[i];
        c->Spacing[i] = volume->Spacing[i];
        c->InvSpacing[i] = 1.0f / volume->Spacing[i];
        float n = static_cast<float>(CropIntervals(view, i));
        c->NearestShrink[i] = n / (1.0f + n);
        c->NearestGrow[i] = (1.0f + n) / n;
    }
    c->Ambient = std::clamp(view->Ambient, 0.0f, 1.0f);
    for (int i = 0; i < 256; i++) {
        c->Alpha[i] = view->AlphaTable[i] * view->AlphaScale;
        c->Red[i] = view->RedTable[i];
        c->Green[i] = view->GreenTable[i];
        c->Blue[i] = view->BlueTable[i];
    }
    c->SurfaceScale = view->SurfaceScale;
    for (int i = 0; i < 3; i++) {
        c->CutCorner[i] = static_cast<float>(view->SlicePlanes[i]);
        c->CutSide[i] = view->SliceDir[i];
    }
    for (int t = 0; t < PreintegratedTableCount; t++) c->Tables[t] = PreintegratedTablesFloat[t];
    for (int i = 0; i < 3; i++) {
        c->WallHigh[i] = static_cast<float>(view->CropMax[i]) + view->WallPlanes[i];
        c->WallLow[i] = static_cast<float>(view->CropMin[i]) - view->WallPlanes[i];
    }
    c->WallOpacity = view->WallOpacity;
    c->WallReflectance = view->WallReflectance;
    for (SliceList &list : c->SliceLists) list = SliceList{};
    c->SliceCenter[0] = c->SliceCenter[1] = c->SliceCenter[2] = 0.0f;

    BlockGrid grid = BlockGridOf(volume);
    c->EmptyArray = view->EmptyArray;
    c->VoxelMask = view->VoxelMask;
    c->BlocksX = grid.X;
    c->BlocksY = grid.Y;
    c->BlocksZ = grid.Z;
    c->GradMethod = view->GradMethod;
    c->CheckReported = 0;
}

struct FloatSampler {
    typedef FloatPoint Point;
    FloatRenderContext *context;
    FloatRay *ray;
    FloatRayKernel kernel;
    bool perspective;
    bool walls;
    float pixelsPerUnit;
    const RenderGeometry *geometry;

    uint32_t Sample(const FloatPoint &origin, const FloatPoint &dir) {
        for (int i = 0; i < 3; i++) ray->Origin[i] = origin.v[i];
        if (perspective) {
            for (int i = 0; i < 3; i++) ray->Dir[i] = dir.v[i];
            SetupRayFloat(context, ray);
            if (walls && WallEdgeSetup)
                WallEdgeSetup(ray->Dir, ray->InvDir, pixelsPerUnit, geometry->Scale,
                              geometry->Inverse);
        }
        return kernel(ray, context, 0, 0);
    }
};

FloatPoint ToPoint(const float v[3]) { return {{v[0], v[1], v[2]}}; }

}  // namespace

void FloatRenderPrepare(FloatRenderContext *context, View *view, const uint8_t *voxels,
                        FloatRay *ray) {
    FloatContextFill(context, view, voxels, ray);
    PreintegratedTablesBuildFloat(view);
    float light[3];
    XformRotateVector(light, view->Light, &view->Transform);
    for (int i = 0; i < 3; i++) {
        context->LightDir[i] = light[i];
        context->InvLightDir[i] = light[i] == 0.0f ? 1e10f : 1.0f / light[i];
    }
    uint32_t mode = view->RenderModes;
    if (view->IsosurfaceCount < 1) mode &= ~IsosurfaceMode;
    if (view->SectionPlaneCount < 1) mode &= ~SliceMode;
    context->Mode = mode;
}

FloatRayKernel FloatKernelFor(uint32_t mode, int isosurfaceCount) {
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

int RenderSceneFloat(HDC dc, View *view) {
    if (!view || !view->Volume) return RenderFailed;
    int gamma[256];
    GammaBuildTable(GammaGet(), gamma);
    RenderGeometry g;
    GeometryScaleCentre(view, &g);

    GuardedVoxels voxels(view->Volume);
    FloatRay ray = {};
    FloatRenderContext context;
    FloatRenderPrepare(&context, view, voxels.Start(), &ray);

    XformInverse(g.Inverse, &view->Transform);
    for (int i = 0; i < 3; i++) ray.Dir[i] = -g.Inverse[2][i];
    SetupRayFloat(&context, &ray);
    uint32_t mode = context.Mode;
    FloatRayKernel kernel = FloatKernelFor(mode, view->IsosurfaceCount);
    bool needsLists = (view->RenderModes & SliceMode) || (kernel && kernel == FloatKernels.Mixed);
    // Without the kernel the scene needs there is nothing to cast; the image
    // keeps what it held.
    if (!kernel || (needsLists && !FloatKernels.PrepareSliceLists)) return RenderFailed;

    uint32_t start = RenderCalls.Ticks();
    BusyBeginRender();
    RenderProgress progress;
    ProgressStart(&progress, view, (context.Flags & OverSampleFlag) != 0);
    float pixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;
    if ((context.Flags & WallsFlag) && WallEdgeSetup)
        WallEdgeSetup(ray.Dir, ray.InvDir, pixelsPerUnit, g.Scale, g.Inverse);
    if (!(context.Flags & InterpolateFlag)) GeometryNearestStretch(view, &g);
    GeometryPixelSteps(view, &g);

    bool finished = false;
    bool listsMade = false;
    if (needsLists) {
        listsMade = true;
        if (FloatKernels.PrepareSliceLists(&context, &ray) != 0) goto end;
    }
    {
        LoopSteps<FloatPoint> steps;
        steps.Origin = ToPoint(g.Origin);
        steps.Column = ToPoint(g.ColumnStep);
        steps.Row = ToPoint(g.RowStep);
        steps.Dir = ToPoint(g.Dir);
        steps.DirColumn = ToPoint(g.DirColumnStep);
        steps.DirRow = ToPoint(g.DirRowStep);
        FloatSampler sampler = {&context,
                                &ray,
                                kernel,
                                (context.Flags & PerspectiveFlag) != 0,
                                view->WallsActive != 0,
                                pixelsPerUnit,
                                &g};
        PixelLoops<FloatSampler> loops(sampler, steps, gamma, dc, view, &progress);
        finished = loops.Run();
    }
end:
    view->RenderTime = static_cast<int32_t>(RenderCalls.Ticks() - start);
    BusyEndRender();
    if (listsMade && FloatKernels.FreeSliceLists) FloatKernels.FreeSliceLists(&context);
    view->Pixmap->Stale = 1;
    PixmapPaletteReset(&view->Pixmap->Palette);
    return finished ? RenderDone : RenderStopped;
}
