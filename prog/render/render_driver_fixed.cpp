#include <algorithm>

#include "core/busy.h"
#include "core/transform_math.h"
#include "imaging/gamma.h"
#include "render/accel_arrays.h"
#include "render/fixed_point.h"
#include "render/guarded_voxels.h"
#include "render/pixel_loops.h"
#include "render/ray_kernels_fixed.h"
#include "render/ray_setup.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render/render_setup.h"
#include "render/shading.h"
#include "render/walls.h"
#include "view.h"
#include "volume.h"

WallEdgeSetupFunction WallEdgeSetup = SetupWallEdges;

namespace {

// Colour fractions become 16-bit: 1.0 gives 65535.
int32_t ColourFix(float fraction) { return FloatToInt32Sat(fraction * 65535.99f); }

void ContextFill(FixedRenderContext *c, View *view, const uint8_t *voxels, FixedRay *ray) {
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
    for (int i = 0; i < 3; i++) {
        c->BackgroundColor[i] = ColourFix(view->BackgroundColor[i]);
        c->WallColor[i] = ColourFix(view->WallColor[i]);
        c->CropLow[i] = FixShiftLeft(view->CropMin[i], 16);
        c->CropHigh[i] = FixShiftLeft(view->CropMax[i], 16);
        c->CropMin[i] = view->CropMin[i];
        c->CropMax[i] = view->CropMax[i];
        c->Spacing[i] = FloatToFix(volume->Spacing[i]);
        c->InvSpacing[i] = FloatToInt32Sat(65536.0f / volume->Spacing[i]);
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
    for (int i = 0; i < 3; i++) {
        c->CutCorner[i] = FixShiftLeft(view->SlicePlanes[i], 16);
        c->CutSide[i] = view->SliceDir[i];
    }
    for (int t = 0; t < PreintegratedTableCount; t++) c->Tables[t] = PreintegratedTablesFixed[t];
    for (int i = 0; i < 3; i++) {
        c->WallHigh[i] = FloatToFix(static_cast<float>(view->CropMax[i]) + view->WallPlanes[i]);
        c->WallLow[i] = FloatToFix(static_cast<float>(view->CropMin[i]) - view->WallPlanes[i]);
    }
    c->WallOpacity = ColourFix(view->WallOpacity);
    c->WallReflectance = ColourFix(view->WallReflectance);

    BlockGrid grid = BlockGridOf(volume);
    c->EmptyArray = view->EmptyArray;
    c->VoxelMask = view->VoxelMask;
    c->BlocksX = grid.X;
    c->BlocksY = grid.Y;
    c->BlocksZ = grid.Z;
    c->GradMethod = view->GradMethod;
    c->CheckReported = 0;
}

void LightFill(FixedRenderContext *c, View *view) {
    float light[3];
    XformRotateVector(light, view->Light, &view->Transform);
    for (int i = 0; i < 3; i++) {
        c->LightDir[i] = FloatToFix(light[i]);
        c->InvLightDir[i] = light[i] == 0.0f ? FixInfinity : FloatToInt32Sat(65536.0f / light[i]);
    }
}

struct FixedSampler {
    typedef FixPoint Point;
    FixedRenderContext *context;
    FixedRay *ray;
    FixedRayKernel kernel;
    bool perspective;
    bool walls;
    float pixelsPerUnit;
    const RenderGeometry *geometry;

    uint32_t Sample(const FixPoint &origin, const FloatPoint &dir) {
        for (int i = 0; i < 3; i++) ray->OriginFx[i] = origin.v[i];
        if (perspective) {
            for (int i = 0; i < 3; i++) ray->Dir[i] = dir.v[i];
            SetupRayFixed(context, ray);
            if (walls && WallEdgeSetup)
                WallEdgeSetup(ray->Dir, ray->InvDir, pixelsPerUnit, geometry->Scale,
                              geometry->Inverse);
        }
        return kernel(ray, context, 0, 0);
    }
};

FixPoint ToFix(const float v[3]) {
    return {{FloatToFix(v[0]), FloatToFix(v[1]), FloatToFix(v[2])}};
}

FloatPoint ToPoint(const float v[3]) { return {{v[0], v[1], v[2]}}; }

}  // namespace

void FixedRenderPrepare(FixedRenderContext *context, View *view, const uint8_t *voxels,
                        FixedRay *ray) {
    ContextFill(context, view, voxels, ray);
    PreintegratedTablesBuildFixed(view);
    RecipTableEnsure();
    LightFill(context, view);
}

FixedRayKernel FixedKernelFor(uint32_t flags) {
    bool lit = (flags & LightingFlag) != 0;
    if (flags & InterpolateFlag) return lit ? CastRayTrilinearLitFixed : CastRayTrilinearFixed;
    return lit ? CastRayNearestLitFixed : CastRayNearestFixed;
}

int RenderVolumeFixed(HDC dc, View *view) {
    if (!view || !view->Volume) return RenderFailed;
    int gamma[256];
    GammaBuildTable(GammaGet(), gamma);
    RenderGeometry g;
    GeometryScaleCentre(view, &g);

    GuardedVoxels voxels(view->Volume);
    FixedRay ray = {};
    FixedRenderContext context;
    FixedRenderPrepare(&context, view, voxels.Start(), &ray);

    XformInverse(g.Inverse, &view->Transform);
    for (int i = 0; i < 3; i++) ray.Dir[i] = -g.Inverse[2][i];
    SetupRayFixed(&context, &ray);
    FixedRayKernel kernel = FixedKernelFor(context.Flags);

    uint32_t start = RenderCalls.Ticks();
    BusyBeginRender();
    RenderProgress progress;
    ProgressStart(&progress, view, (context.Flags & OverSampleFlag) != 0);
    float pixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;
    if ((context.Flags & WallsFlag) && WallEdgeSetup)
        WallEdgeSetup(ray.Dir, ray.InvDir, pixelsPerUnit, g.Scale, g.Inverse);
    if (!(context.Flags & InterpolateFlag)) GeometryNearestStretch(view, &g);
    GeometryPixelSteps(view, &g);

    LoopSteps<FixPoint> steps;
    steps.Origin = ToFix(g.Origin);
    steps.Column = ToFix(g.ColumnStep);
    steps.Row = ToFix(g.RowStep);
    steps.Dir = ToPoint(g.Dir);
    steps.DirColumn = ToPoint(g.DirColumnStep);
    steps.DirRow = ToPoint(g.DirRowStep);
    FixedSampler sampler = {
        &context,      &ray, kernel, (context.Flags & PerspectiveFlag) != 0, view->WallsActive != 0,
        pixelsPerUnit, &g};
    PixelLoops<FixedSampler> loops(sampler, steps, gamma, dc, view, &progress);
    bool finished = loops.Run();

    RenderEnd(view, start);
    return finished ? RenderDone : RenderStopped;
}
