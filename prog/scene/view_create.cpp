/*
 * Builds a new view of a volume with default settings, a pixmap, colour tables and a crop box,
 * then lets the default view file override them. ViewCreate runs the steps in an order that
 * counts: the view joins the volume's list before the pixmap and tables are made, so both of those
 * failure paths undo the link, and the window is set after the file has been read. The other
 * functions fill fields of what they are given and report no failure.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error_box.h"
#include "core/transform_math.h"
#include "core/view_settings.h"
#include "dlgdefs.h"
#include "imaging/axes_defaults.h"
#include "imaging/pixmap_buffer.h"
#include "scene/color_tables.h"
#include "scene/paths.h"
#include "scene/remembered_dirs.h"
#include "scene/view_alloc.h"
#include "scene/view_file_read.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "volume.h"

namespace {

constexpr int32_t kDefaultImageSize = 256;
constexpr int32_t kToolRotate = IDM_TOOLSTRIP_FIRST + 1;

void SizesInit(View *view) {
    view->ImageWidth = kDefaultImageSize;
    view->ImageHeight = kDefaultImageSize;
    view->PixmapBlockSize = 1;
    view->WindowWidth = view->ImageWidth * view->PixmapBlockSize;
    view->WindowHeight = view->ImageHeight * view->PixmapBlockSize;
    // Half the window width is one unit: 256 pixels give 128 pixels per unit and 1/128 unit per
    // pixel. With a block size of 1 the image figures equal the window's.
    view->PixelsPerUnit = static_cast<float>(view->WindowWidth) * 0.5f;
    view->UnitsPerPixel = 1.0f / view->PixelsPerUnit;
    view->ImageUnitsPerPixel = view->UnitsPerPixel * static_cast<float>(view->PixmapBlockSize);
    view->ImagePixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;
}

// The first look at a volume: Euler angles X 45, Y -22.5, Z 90 degrees as a
// quaternion, from the sines and cosines of the half angles.
void TransformInit(Transform *xf) {
    const double halfDegree = 3.14159265358979323846 / 360.0;
    double sx = std::sin(45.0 * halfDegree), cx = std::cos(45.0 * halfDegree);
    double sy = std::sin(-22.5 * halfDegree), cy = std::cos(-22.5 * halfDegree);
    double sz = std::sin(90.0 * halfDegree), cz = std::cos(90.0 * halfDegree);
    *xf = Transform{};
    xf->Quat[0] = static_cast<float>(sx * sy * sz + cx * cy * cz);
    xf->Quat[1] = static_cast<float>(sx * cy * cz - cx * sy * sz);
    xf->Quat[2] = static_cast<float>(sx * cy * sz + cx * sy * cz);
    xf->Quat[3] = static_cast<float>(cx * cy * sz - sx * sy * cz);
    xf->Flags = QuatValid;
    // The matrix is derived from the quaternion, so Quat is filled and marked valid first.
    XformQuatToMatrix(xf);
    xf->Scale = 0.5f;
    // The composed matrix is rebuilt when first needed.
    xf->Flags = RotationValid;
}

void ScalarsInit(View *view) {
    view->Perspective = 0.0f;
    view->BackgroundRGB = 0;
    // Packed and float forms of a colour must agree: 0xFFFFFF goes with three channels of 1.0, and
    // 0 with three of 0.0.
    view->WallRGB = 0xFFFFFF;
    for (int i = 0; i < 3; ++i) {
        view->BackgroundColor[i] = 0.0f;
        view->WallColor[i] = 1.0f;
    }
    view->Lighting = 1;
    view->Ambient = 0.4f;
    view->Light[0] = 0.25f;
    view->Light[1] = 0.433f;
    view->Light[2] = 0.866f;
    view->AutoRender = 0;
    view->Interpolate = 0;
    view->OverSample = 0;
    view->Refine = Progressive;
    view->RayTrace = 1;
    view->FramesPerSecond = 5;
    view->AnimFirstFrame = 0;
    view->AnimEndFrame = 0;
    view->AnimOutput = AnimOutputMovie;
    view->Loop = 0;
    view->Bounce = 0;
    view->AnimateDataset = 0;
    view->FramesPerDataset = 1;
    view->BounceData = 0;
    view->RenderTime = 0;
    view->WallOpacity = 0.75f;
    view->WallReflectance = 0.0f;
    view->WallsActive = 1;
    view->SliceValid = 0;
    view->GradMethod = 0;
    view->SurfaceScale = 0.0f;
    view->RenderFlags = 0;
    view->RenderModes = VolumeMode;
}

void VolumeDefaultsInit(View *view, const Volume *volume) {
    const int32_t n[3] = {volume->Nx, volume->Ny, volume->Nz};
    for (int i = 0; i < 3; ++i) {
        view->VolumeBoxMin[i] = 0.0f;
        view->VolumeBoxMax[i] = static_cast<float>(n[i] - 1);
    }
    // Walls stand a third of the summed largest indexes beyond the crop box.
    float wall = std::trunc(static_cast<float>((n[0] - 1) + (n[1] - 1) + (n[2] - 1)) / 3.0f);
    // For 256 x 256 x 100 samples the walls stand at (255 + 255 + 99) / 3 = 203, and the slices at
    // 128, 128 and 50.
    for (int i = 0; i < 3; ++i) {
        view->WallPlanes[i] = wall;
        view->SlicePlanes[i] = n[i] / 2;
        view->SliceDir[i] = 1;
    }
    static const float kDirections[3][3] = {
        {0.866f, 0.25f, 0.433f}, {-0.7071f, 0.0f, 0.7071f}, {-0.433f, -0.866f, 0.25f}};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) view->UserSliceDirection[k][i] = kDirections[k][i];
    view->MouseTool = kToolRotate;
    view->AlphaScale = 1.0f;
}

void CropBoxWhole(View *view, const Volume *volume) {
    const int32_t n[3] = {volume->Nx, volume->Ny, volume->Nz};
    for (int i = 0; i < 3; ++i) {
        view->CropMin[i] = 0;
        view->CropMax[i] = n[i] - 1;
    }
}

void DefaultViewApply(View *view) {
    std::string path = PathJoin(ViewDirGet(), "default.tvw");
    // A missing default view changes nothing.
    ViewFileRead(path.c_str(), view);
}

}  // namespace

View *ViewCreate(Volume *volume, HWND window) {
    if (!volume) {
        ErrorBox("Please open a volume or image", nullptr);
        return nullptr;
    }
    View *view = static_cast<View *>(ViewAlloc(sizeof(View)));
    if (!view) {
        ErrorBox("Couldn't allocate view.", nullptr);
        return nullptr;
    }
    view->Volume = volume;
    view->HasVolume = 1;
    // ViewUnlinkFromVolume reverses this in the failure paths below; freeing the view while linked
    // would leave the volume's list pointing at freed memory.
    ViewLinkToVolume(view);
    view->Window = nullptr;
    view->ProbeWindow = nullptr;

    SizesInit(view);
    TransformInit(&view->Transform);
    // The undo copy starts equal to the first look, not as zeroed memory.
    view->UndoTransform = view->Transform;
    ScalarsInit(view);

    view->Pixmap = ViewPixmapCreate(view->ImageWidth, view->ImageHeight, view->WindowWidth,
                                    view->WindowHeight);
    if (!view->Pixmap) {
        ViewUnlinkFromVolume(view);
        std::free(view);
        return nullptr;
    }
    VolumeDefaultsInit(view, volume);
    if (!ViewTablesAlloc(view)) {
        // Tables need no release here, as ViewTablesAlloc frees what it made before it returns 0.
        PixmapFree(view->Pixmap);
        ViewUnlinkFromVolume(view);
        std::free(view);
        return nullptr;
    }
    // ViewAlloc zeroes the tables, so an alpha of 1 has to be written out.
    for (int k = 0; k < ViewTableSize; ++k) view->AlphaTable[k] = 1.0f;
    ColorTablesLoad(IDM_COLORTABLE_RAINBOW, view->RedTable, view->GreenTable, view->BlueTable);
    // Needed before the default view is read: its end checks cap SlicePlanes at CropMax, and a
    // CropMax still 0 from the zeroed memory would pull the slices to 0.
    CropBoxWhole(view, volume);
    AnnotationsInit(view);
    AxesInit(view);

    // Window is still none, so the read resizes no window.
    DefaultViewApply(view);

    view->Window = window;
    // A default view serves every volume; its crop box fits none in
    // particular, so a new view always shows the whole volume, and its axes
    // span it.
    CropBoxWhole(view, volume);
    AxesUpdateRanges(view);
    // Or-ed in, so that flags the default view has set, such as ResizePending, stay.
    view->RenderFlags |= RenderPending | ImageInvalid;
    return view;
}
