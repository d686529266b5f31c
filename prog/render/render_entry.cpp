#include "render/render_entry.h"

#include <chrono>
#include <vector>

#include "core/error_box.h"
#include "core/seams.h"
#include "imaging/pixmap_buffer.h"
#include "render/accel_arrays.h"
#include "render/render_drivers.h"
#include "render/shading.h"
#include "scene/volume_list.h"
#include "view.h"
#include "volume.h"

namespace {

uint32_t SteadyTicks() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

// Axis planes lying on the volume's low face would vanish behind the volume
// they are drawn with; they are moved in a little for the render and put
// back exactly as they were afterwards.
constexpr float kRaisedPlaneOffset = 0.003f;

struct RaisedPlane {
    int Index;
    float Offset;
};

// With nothing else left to show, the volume is shown.
uint32_t PrunedModes(const View *view) {
    uint32_t modes = ShownRenderModes(view);
    if (!(modes & (VolumeMode | SliceMode | IsosurfaceMode))) modes = VolumeMode;
    return modes;
}

uint32_t RebuiltFlags(const View *view, uint32_t modes) {
    uint32_t flags = (modes & (SliceMode | IsosurfaceMode)) ? FloatingPoint : 0;
    if (view->SliceValid) flags |= CutoutFlag;
    if (view->WallsActive) flags |= WallsFlag;
    if (view->BackgroundRGB != 0) flags |= BackgroundFlag;
    if (view->Lighting) flags |= LightingFlag;
    if (view->Interpolate) flags |= InterpolateFlag;
    if (view->OverSample) flags |= OverSampleFlag;
    if (view->Perspective > 0) flags |= PerspectiveFlag;
    if (view->Refine) flags |= RefineFlag;
    return flags;
}

std::vector<RaisedPlane> RaiseLowAxisPlanes(View *view, uint32_t modes) {
    std::vector<RaisedPlane> raised;
    if (!(modes & SliceMode) || modes == SliceMode || !view->SectionPlanes) return raised;
    for (int i = 0; i < view->SectionPlaneCount; i++) {
        SectionPlane &plane = view->SectionPlanes[i];
        if (plane.Kind < PlaneKindUser1 && plane.Offset < kRaisedPlaneOffset) {
            raised.push_back({i, plane.Offset});
            plane.Offset = kRaisedPlaneOffset;
        }
    }
    return raised;
}

void RestorePlanes(View *view, const SectionPlane *planes, const std::vector<RaisedPlane> &raised) {
    if (view->SectionPlanes != planes) return;
    for (const RaisedPlane &r : raised)
        if (r.Index < view->SectionPlaneCount) view->SectionPlanes[r.Index].Offset = r.Offset;
}

// Every voxel a kernel reads lies inside the crop box or in the guard
// bytes around the volume: a crop box outside the volume (or kept from a
// larger volume the view showed before) would read out of bounds.
bool CropBoxInsideVolume(const View *view) {
    const Volume *v = view->Volume;
    const int32_t n[3] = {v->Nx, v->Ny, v->Nz};
    for (int i = 0; i < 3; i++)
        if (view->CropMin[i] < 0 || view->CropMin[i] > view->CropMax[i] ||
            view->CropMax[i] > n[i] - 1)
            return false;
    return true;
}

// The voxels must be the volume's own allocation, whose guard bytes the
// walks read past the volume's faces.
bool VoxelsGuarded(const Volume *v) { return v->VoxelGuard >= VolumeGuardBytes(v->Nx, v->Ny); }

bool PixmapFitsImage(const View *view) {
    const Pixmap *p = view->Pixmap;
    return p && p->Image && p->Width == view->ImageWidth && p->Height == view->ImageHeight;
}

}  // namespace

uint32_t ShownRenderModes(const View *view) {
    uint32_t modes = view->RenderModes;
    if (view->SectionPlaneCount <= 0) modes &= ~SliceMode;
    if (view->IsosurfaceCount <= 0) modes &= ~IsosurfaceMode;
    return modes;
}

RenderSeams RenderSeamsDefault() {
    return {RenderVolumeFixed, RenderSceneFloat, BusyPoll, SteadyTicks};
}

RenderSeams RenderCalls = RenderSeamsDefault();

int RenderThreads = 0;

namespace {

// Set for the time of one RenderViewThreads call: renders run on the
// user-interface thread, one at a time.
int threadsOfThisRender = -1;

int RenderOnce(HDC dc, View *view);

}  // namespace

int RenderThreadsOfThisRender() {
    return threadsOfThisRender >= 0 ? threadsOfThisRender : RenderThreads;
}

int RenderView(HDC dc, View *view) { return RenderViewThreads(dc, view, RenderThreads); }

int RenderViewThreads(HDC dc, View *view, int threads) {
    int outer = threadsOfThisRender;
    threadsOfThisRender = threads < 0 ? 0 : threads;
    int result = RenderOnce(dc, view);
    threadsOfThisRender = outer;
    return result;
}

namespace {

int RenderOnce(HDC dc, View *view) {
    // The drivers write ImageWidth x ImageHeight pixels into the Pixmap, so
    // the two must agree.
    if (!view || !view->Volume || !view->Volume->Voxels || !PixmapFitsImage(view))
        return RenderFailed;
    if (!CropBoxInsideVolume(view)) {
        ErrorBox("The crop box lies outside the volume.", "Error");
        return RenderFailed;
    }
    if (!VoxelsGuarded(view->Volume)) {
        ErrorBox("Couldn't render: the volume's data lacks the room the renderer reads around it.",
                 "Error");
        return RenderFailed;
    }
    DiscardCachesOfOtherVolume(view);

    uint32_t savedModes = view->RenderModes;
    uint32_t modes = PrunedModes(view);
    view->RenderModes = modes;
    const SectionPlane *planes = view->SectionPlanes;
    std::vector<RaisedPlane> raised = RaiseLowAxisPlanes(view, modes);
    view->RenderFlags = RebuiltFlags(view, modes);

    int result = RenderDone;
    if (!view->Volume->MinMax && BuildMinMaxArray(view) != 0)
        result = RenderFailed;
    else if ((!view->EmptyArray || !view->VoxelMask) && BuildEmptyArrayAndMask(view) != 0)
        result = RenderFailed;
    if (result == RenderDone) {
        if (view->Lighting) InitShadingTables();
        if (!view->Refine) {
            RECT all = {0, 0, view->Pixmap->Width, view->Pixmap->Height};
            PixmapFillRect(view->Pixmap, &all, 0);
        }
        if (view->RenderFlags & FloatingPoint)
            result = RenderCalls.FloatDriver(dc, view);
        else
            result = RenderCalls.FixedDriver(dc, view);
    }

    view->RenderModes = savedModes;
    RestorePlanes(view, planes, raised);
    return result;
}

}  // namespace

void RenderRefreshView(HDC dc, View *view) {
    if (view->Pixmap) PixmapPaletteReset(&view->Pixmap->Palette);
    RenderPaint(dc, view);
}
