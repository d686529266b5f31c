// The steps of a render driver, alike for both number forms: set-up of the
// context, the geometry and the ray, the choice of kernel, the pixel loops
// with their progress polls, and the end of the render. Form is a record of
// static members that supplies what differs between the forms:
//   Context, Ray, Kernel   the render context, the ray and the kernel type
//   Point                  FixPoint or FloatPoint, the form of ray origins
//   Casting                the kernel chosen for the render (Kernel) and
//                          whatever else the form makes for it
//   Prepare(context, view, voxels, ray)  fills the context
//   SetupRay(context, ray)               the ray set-up after a new direction
//   ToPoint(v)                           voxel coordinates as a ray origin
//   SetOrigin(ray, origin)
//   Choose(context, view, casting)       picks the kernel; false when the
//                                        scene has none
//   Acquire(context, ray, casting)       makes what the kernel reads besides
//                                        the context; false when it cannot
//   Release(context, casting)            frees what Acquire made
// Internal to the renderer.
#ifndef TESMAR_RENDER_RENDER_DRIVER_H
#define TESMAR_RENDER_RENDER_DRIVER_H

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/transform_math.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/accel_arrays.h"
#include "render/pixel_loops.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render/render_setup.h"
#include "render/render_workers.h"
#include "render/shading.h"
#include "view.h"
#include "volume.h"

// The fields of a render context that both forms hold alike: the view,
// its volume and voxels, the ray, the flags, the crop box and cut-out sides
// in voxels, and what the kernels' empty-space skipping reads.
template <typename Context, typename Ray>
void ContextFillCommon(Context *c, View *view, const uint8_t *voxels, Ray *ray) {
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
        c->CropMin[i] = view->CropMin[i];
        c->CropMax[i] = view->CropMax[i];
        c->CutSide[i] = view->SliceDir[i];
    }
    BlockGrid grid = BlockGridOf(volume);
    c->EmptyArray = view->EmptyArray;
    c->VoxelMask = view->VoxelMask;
    c->BlocksX = grid.X;
    c->BlocksY = grid.Y;
    c->BlocksZ = grid.Z;
    if constexpr (std::is_same_v<Context, FixedRenderContext>) {
        BlockGrid coarse = CoarseGridOf(volume);
        c->CoarseMask = view->VoxelMask ? view->VoxelMask + VoxelMaskWords(volume) : nullptr;
        c->CoarseX = coarse.X;
        c->CoarseY = coarse.Y;
        c->CoarseZ = coarse.Z;
    }
    c->GradMethod = view->GradMethod;
    c->CheckReported = 0;
    c->CheckMessage = nullptr;
    c->Shades = nullptr;
    c->Walls = WallEdges{};
}

// One ray of the pixel loops: its origin, and with perspective its own
// direction, ray set-up and wall edges; then the kernel. Each worker has its
// own sampler, context and ray.
template <typename Form> struct FormSampler {
    typedef typename Form::Point Point;
    typename Form::Context *Context;
    typename Form::Ray *Ray;
    typename Form::Kernel Kernel;
    bool Perspective;
    bool Walls;
    float PixelsPerUnit;
    const RenderGeometry *Geometry;
    int64_t Order;        // of the work item being cast, in the order of one pass over the image
    int64_t ReportOrder;  // of the item in which the kernel's check fired; -1 none

    void Begin(int64_t order) { Order = order; }

    uint32_t Sample(const Point &origin, const FloatPoint &dir) {
        Form::SetOrigin(Ray, origin);
        if (Perspective) {
            for (int i = 0; i < 3; i++) Ray->Dir[i] = dir.Coords[i];
            Form::SetupRay(Context, Ray);
            if (Walls && WallEdgeSetup)
                WallEdgeSetup(&Context->Walls, Ray->Dir, Ray->InvDir, PixelsPerUnit,
                              Geometry->Scale, Geometry->Inverse);
        }
        uint32_t colour = Kernel(Ray, Context, 0, 0);
        if (Context->CheckReported && ReportOrder < 0) ReportOrder = Order;
        return colour;
    }
};

inline FloatPoint DirectionPoint(const float v[3]) { return {{v[0], v[1], v[2]}}; }

// The origins in the form's numbers, converted once; the loops only add.
template <typename Form> LoopSteps<typename Form::Point> FormLoopSteps(const RenderGeometry &g) {
    LoopSteps<typename Form::Point> steps;
    steps.Origin = Form::ToPoint(g.Origin);
    steps.Column = Form::ToPoint(g.ColumnStep);
    steps.Row = Form::ToPoint(g.RowStep);
    steps.Dir = DirectionPoint(g.Dir);
    steps.DirColumn = DirectionPoint(g.DirColumnStep);
    steps.DirRow = DirectionPoint(g.DirRowStep);
    return steps;
}

// The context, the volume-to-view geometry and the ray of a parallel
// projection, whose direction and set-up serve every ray without perspective.
template <typename Form>
void PrepareRender(View *view, const uint8_t *voxels, typename Form::Context *context,
                   typename Form::Ray *ray, RenderGeometry *g) {
    GeometryScaleCentre(view, g);
    Form::Prepare(context, view, voxels, ray);
    XformInverse(g->Inverse, &view->Transform);
    for (int i = 0; i < 3; i++) ray->Dir[i] = -g->Inverse[2][i];
    Form::SetupRay(context, ray);
}

// The wall edges of the parallel ray and the steps from pixel to pixel.
inline void PixelGeometry(View *view, uint32_t flags, const float dir[3], const float invDir[3],
                          float pixelsPerUnit, WallEdges *walls, RenderGeometry *g) {
    if ((flags & WallsFlag) && WallEdgeSetup)
        WallEdgeSetup(walls, dir, invDir, pixelsPerUnit, g->Scale, g->Inverse);
    if (!(flags & InterpolateFlag)) GeometryNearestStretch(view, g);
    GeometryPixelSteps(view, g);
}

// What one worker casts with: its own copy of the context and the ray, its
// shade cache and its sampler.
template <typename Form> struct FormWorker {
    typename Form::Context Context;
    typename Form::Ray Ray;
    std::unique_ptr<typename Form::ShadeCache> Shades;
    FormSampler<Form> Sampler;
};

// Copies of the prepared context and ray for each worker. False when the
// shade caches cannot be had (shown).
template <typename Form>
bool WorkersMake(std::vector<FormWorker<Form>> *workers, int threads, View *view,
                 const typename Form::Context &context, const typename Form::Ray &ray,
                 const typename Form::Casting &casting, float pixelsPerUnit,
                 const RenderGeometry *g) {
    try {
        workers->resize(static_cast<size_t>(threads));
        for (FormWorker<Form> &w : *workers) {
            w.Context = context;
            w.Ray = ray;
            w.Context.Ray = &w.Ray;
            if (context.Flags & LightingFlag) {
                w.Shades.reset(new typename Form::ShadeCache);
                ShadeCacheClear(w.Shades.get());
            }
            w.Context.Shades = w.Shades.get();
            w.Sampler = {&w.Context,
                         &w.Ray,
                         casting.Kernel,
                         (context.Flags & PerspectiveFlag) != 0,
                         view->WallsActive != 0,
                         pixelsPerUnit,
                         g,
                         0,
                         -1};
        }
    } catch (const std::bad_alloc &) {
        workers->clear();
        ErrorBox("Couldn't alloc shading cache.", "Error");
        return false;
    }
    return true;
}

// The first internal check a kernel reported, in the order of one pass over
// the image whatever the number of workers, shown now that they are done.
template <typename Form> void WorkersReport(const std::vector<FormWorker<Form>> &workers) {
    const FormWorker<Form> *first = nullptr;
    for (const FormWorker<Form> &w : workers)
        if (w.Sampler.ReportOrder >= 0 &&
            (!first || w.Sampler.ReportOrder < first->Sampler.ReportOrder))
            first = &w;
    if (first) ErrorBox(first->Context.CheckMessage, "Error");
}

// The pixel loops on the workers; false after a Stop.
template <typename Form>
bool CastImage(HDC dc, View *view, const int gamma[256], std::vector<FormWorker<Form>> *workers,
               const RenderGeometry &g, RenderProgress *progress) {
    std::vector<FormSampler<Form>> samplers;
    for (FormWorker<Form> &w : *workers) samplers.push_back(w.Sampler);
    PixelLoops<FormSampler<Form>> loops(samplers.data(), static_cast<int>(samplers.size()),
                                        FormLoopSteps<Form>(g), gamma, dc, view, progress);
    bool finished = loops.Run();
    for (size_t i = 0; i < samplers.size(); i++) (*workers)[i].Sampler = samplers[i];
    WorkersReport(*workers);
    return finished;
}

// The end of every render that began, stopped or not: its time, the busy
// display ended, what the form made for its kernel freed, and the Pixmap
// marked for a new 8-bit copy and palette from the new image.
template <typename Form>
void FinishRender(View *view, uint32_t startTicks, typename Form::Context *context,
                  const typename Form::Casting &casting) {
    view->RenderTime = static_cast<int32_t>(RenderCalls.Ticks() - startTicks);
    BusyEndRender();
    Form::Release(context, casting);
    view->Pixmap->Stale = 1;
    PixmapPaletteReset(&view->Pixmap->Palette);
}

// RenderDone, RenderStopped, or RenderFailed when the view or its volume is
// missing, the scene has no kernel or the workers' shade caches cannot be
// had; a failed render leaves the image as it was and the busy display
// unstarted. The voxels carry the guard bytes the walks read past the crop
// box (RenderView checks them).
template <typename Form> int RenderDriver(HDC dc, View *view) {
    if (!view || !view->Volume) return RenderFailed;
    int gamma[256];
    GammaBuildTable(GammaGet(), gamma);
    typename Form::Ray ray = {};
    typename Form::Context context;
    RenderGeometry g;
    PrepareRender<Form>(view, view->Volume->Voxels, &context, &ray, &g);
    typename Form::Casting casting;
    if (!Form::Choose(context, view, &casting)) return RenderFailed;
    float pixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;
    PixelGeometry(view, context.Flags, ray.Dir, ray.InvDir, pixelsPerUnit, &context.Walls, &g);
    std::vector<FormWorker<Form>> workers;
    int threads = RenderThreadsResolved(RenderThreadsOfThisRender());

    uint32_t start = RenderCalls.Ticks();
    BusyBeginRender();
    RenderProgress progress;
    ProgressStart(&progress, view, (context.Flags & OverSampleFlag) != 0);
    // A form that cannot make what its kernel reads ends as after a Stop;
    // the workers copy what it made.
    bool finished =
        Form::Acquire(&context, &ray, &casting) &&
        WorkersMake<Form>(&workers, threads, view, context, ray, casting, pixelsPerUnit, &g) &&
        CastImage<Form>(dc, view, gamma, &workers, g, &progress);

    FinishRender<Form>(view, start, &context, casting);
    return finished ? RenderDone : RenderStopped;
}

#endif
