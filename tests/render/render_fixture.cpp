/*
 * Supplies renderer tests with small computed volumes, views that show them, and ray contexts for
 * calling kernels without a full render. A volume comes first, since a view borrows it and takes
 * its crop box, slices and wall planes from its size; teardown runs in reverse. A test then
 * adjusts the view's settings and tables. From there it either renders and compares the image
 * bytes, or prepares a bench, which copies the settings into a context, and aims rays through
 * that.
 */
#include "render_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/transform_math.h"
#include "globals.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/accel_arrays.h"
#include "render/fixed_point.h"
#include "render/ray_setup.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render/shading.h"
#include "render/slice_lists.h"
#include "scene/color_tables.h"
#include "scene/volume_list.h"

// Calls fill once per voxel, x fastest, and keeps the low 8 bits of its result: 256 is stored as
// 0, -20 as 236. Returns null, without calling fill, when the volume can't be created.
Volume *FixtureVolume(int nx, int ny, int nz, const VoxelFunction &fill) {
    Volume *volume = VolumeCreate(nx, ny, nz, "fixture.vol");
    if (!volume) return nullptr;
    for (int z = 0; z < nz; z++)
        for (int y = 0; y < ny; y++)
            for (int x = 0; x < nx; x++)
                volume->Voxels[x + static_cast<int64_t>(nx) * (y + static_cast<int64_t>(ny) * z)] =
                    static_cast<unsigned char>(fill(x, y, z));
    return volume;
}

void FixtureVolumeFree(Volume *volume) {
    // Unlink from VolumeList first; VolumeFree does not.
    if (volume->Prev)
        volume->Prev->Next = volume->Next;
    else if (VolumeList == volume)
        VolumeList = volume->Next;
    if (volume->Next) volume->Next->Prev = volume->Prev;
    VolumeFree(volume);
}

// The matrix is computed from Quat, so all four parts must be stored first. Flags is replaced, not
// added to, which drops whatever other bits were set.
void FixtureSetRotation(View *view, float w, float x, float y, float z) {
    Transform &t = view->Transform;
    t.Quat[0] = w;
    t.Quat[1] = x;
    t.Quat[2] = y;
    t.Quat[3] = z;
    XformQuatToMatrix(&t);
    t.Flags = RotationValid | QuatValid;
}

// The volume must not be null and must outlive the view. Zeroed memory leaves each field not set
// below at 0 or null, which FixtureViewFree relies on for the optional arrays.
View *FixtureView(Volume *volume, int width, int height) {
    View *view = static_cast<View *>(std::calloc(1, sizeof(View)));
    view->Volume = volume;
    view->HasVolume = 1;
    view->ImageWidth = width;
    view->ImageHeight = height;
    view->PixmapBlockSize = 1;
    view->WindowWidth = width;
    view->WindowHeight = height;
    // Half the shorter side spans one unit: a 48 x 40 image gives 20 pixels per unit and 0.05
    // units per pixel.
    view->PixelsPerUnit = static_cast<float>(std::min(width, height)) * 0.5f;
    view->UnitsPerPixel = 1.0f / view->PixelsPerUnit;
    view->ImageUnitsPerPixel = view->UnitsPerPixel * view->PixmapBlockSize;
    view->ImagePixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;

    // Euler angles X 45, Y -22.5, Z 90 degrees, from their half-angle sines and cosines.
    const double pi = 3.14159265358979323846;
    double sx = std::sin(22.5 * pi / 180), cx = std::cos(22.5 * pi / 180);
    double sy = std::sin(-11.25 * pi / 180), cy = std::cos(-11.25 * pi / 180);
    double sz = std::sin(45.0 * pi / 180), cz = std::cos(45.0 * pi / 180);
    FixtureSetRotation(view, static_cast<float>(sx * sy * sz + cx * cy * cz),
                       static_cast<float>(sx * cy * cz - cx * sy * sz),
                       static_cast<float>(sx * cy * sz + cx * sy * cz),
                       static_cast<float>(cx * cy * sz - sx * sy * cz));
    view->Transform.Scale = 0.5f;
    // Leaves RotationValid alone, without the QuatValid that FixtureSetRotation has just set. The
    // undo copy follows so that it starts out equal to the finished transform.
    view->Transform.Flags = RotationValid;
    view->UndoTransform = view->Transform;

    view->WallRGB = 0xFFFFFF;
    for (int i = 0; i < 3; i++) view->WallColor[i] = 1.0f;
    view->Pixmap = PixmapCreate(width, height, width, height);
    view->Lighting = 1;
    view->Ambient = 0.4f;
    view->Light[0] = 0.25f;
    view->Light[1] = 0.433f;
    view->Light[2] = 0.866f;
    view->RayTrace = 1;
    view->FramesPerSecond = 5;
    view->AnimOutput = 2;
    view->FramesPerDataset = 1;
    const int n[3] = {volume->Nx, volume->Ny, volume->Nz};
    for (int i = 0; i < 3; i++) {
        view->CropMin[i] = 0;
        view->CropMax[i] = n[i] - 1;
        view->VolumeBoxMax[i] = static_cast<float>(n[i] - 1);
        // All three walls get the mean of the last voxel indices, cut to a whole number: 1 x 24 x
        // 24 gives 46 / 3, so 15.
        view->WallPlanes[i] =
            std::trunc(static_cast<float>((n[0] - 1) + (n[1] - 1) + (n[2] - 1)) / 3.0f);
        view->SlicePlanes[i] = n[i] / 2;
        view->SliceDir[i] = 1;
    }
    view->AlphaTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->RedTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->GreenTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->BlueTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    for (int i = 0; i < 256; i++) view->AlphaTable[i] = 1.0f;
    ColorTablesLoad(4364, view->RedTable, view->GreenTable, view->BlueTable);
    view->AlphaScale = 1.0f;
    view->WallOpacity = 0.75f;
    view->WallsActive = 1;
    view->RenderFlags = RenderPending | ImageInvalid;
    view->RenderModes = VolumeMode;
    view->MouseTool = 4241;
    return view;
}

// Optional arrays that a test hangs on the view, such as SectionPlanes, are freed here too, so
// they must come from malloc or calloc.
void FixtureViewFree(View *view) {
    PixmapFree(view->Pixmap);
    std::free(view->AlphaTable);
    std::free(view->RedTable);
    std::free(view->GreenTable);
    std::free(view->BlueTable);
    std::free(view->EmptyArray);
    std::free(view->VoxelMask);
    std::free(view->SectionPlanes);
    std::free(view->Isosurfaces);
    std::free(view->ProbeT);
    std::free(view->ProbeValue);
    std::free(view);
}

void FixtureSetTables(
    View *view, const std::function<void(int v, float *a, float *r, float *g, float *b)> &fill) {
    for (int v = 0; v < 256; v++)
        fill(v, &view->AlphaTable[v], &view->RedTable[v], &view->GreenTable[v],
             &view->BlueTable[v]);
    // An array built under the former tables must not outlive them; the null keeps FixtureViewFree
    // from freeing it twice.
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

std::vector<uint8_t> FixtureImageBytes(const View *view) {
    const Pixmap *p = view->Pixmap;
    // Rows are padded to a multiple of 4 bytes: width 5 has 15 bytes of pixels in a stride of 16.
    // Only the 15 are copied, so padding can't affect a comparison.
    int64_t stride = (3 * static_cast<int64_t>(p->Width) + 3) & ~int64_t(3);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < p->Height; y++)
        bytes.insert(bytes.end(), p->Image->Bits + stride * y,
                     p->Image->Bits + stride * y + 3 * p->Width);
    return bytes;
}

// Call after the view's settings are final: a later change to the view has to be made in the
// context as well, as the shading tests do with GradMethod.
void KernelBenchPrepare(KernelBench *bench, View *view) {
    bench->view = view;
    view->RenderFlags = (view->Interpolate ? InterpolateFlag : 0) |
                        (view->Lighting ? LightingFlag : 0) | (view->SliceValid ? CutoutFlag : 0) |
                        (view->WallsActive ? WallsFlag : 0) |
                        (view->BackgroundRGB ? BackgroundFlag : 0);
    // The array belongs to the volume, so later benches on the same volume reuse it.
    if (!view->Volume->MinMax) BuildMinMaxArray(view);
    BuildEmptyArrayAndMask(view);
    bench->ray = FixedRay{};
    FixedRenderPrepare(&bench->context, view, view->Volume->Voxels, &bench->ray);
}

// Needs a prepared bench. The origin becomes 16.16 fixed point, 1.5 turning into 0x18000, before
// the set-up reads it.
void KernelBenchAim(KernelBench *bench, const float origin[3], const float dir[3]) {
    for (int i = 0; i < 3; i++) {
        bench->ray.Dir[i] = dir[i];
        bench->ray.OriginFx[i] = FloatToFix(origin[i]);
    }
    SetupRayFixed(&bench->context, &bench->ray);
}

// Red is the lowest byte and the top byte is ignored: 0x00332211 gives 17, 34, 51.
Rgb Unpack(uint32_t packed) {
    return {static_cast<int>(packed & 255), static_cast<int>((packed >> 8) & 255),
            static_cast<int>((packed >> 16) & 255)};
}

void FloatKernelBenchPrepare(FloatKernelBench *bench, View *view) {
    bench->view = view;
    view->RenderFlags = (view->Interpolate ? InterpolateFlag : 0) |
                        (view->Lighting ? LightingFlag : 0) | (view->SliceValid ? CutoutFlag : 0) |
                        (view->WallsActive ? WallsFlag : 0) |
                        (view->BackgroundRGB ? BackgroundFlag : 0) |
                        (view->Perspective > 0 ? PerspectiveFlag : 0) | FloatingPoint;
    if (!view->Volume->MinMax) BuildMinMaxArray(view);
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
    BuildEmptyArrayAndMask(view);
    InitShadingTables();
    bench->ray = FloatRay{};
    // Cleared without freeing, so release a bench that has been aimed before preparing it again.
    bench->lists = false;
    FloatRenderPrepare(&bench->context, view, view->Volume->Voxels, &bench->ray);
    // A render reaches the driver with the modes RenderView pruned; the
    // cases set the word without that step.
    bench->context.Mode = ShownRenderModes(view);
}

void FloatKernelBenchAim(FloatKernelBench *bench, const float origin[3], const float dir[3]) {
    for (int i = 0; i < 3; i++) {
        bench->ray.Dir[i] = dir[i];
        bench->ray.Origin[i] = origin[i];
    }
    SetupRayFloat(&bench->context, &bench->ray);
    // Later rays reuse the lists made for the first one, until a release lets the next aim build
    // new ones.
    if (!bench->lists) {
        bench->lists = true;
        PrepareSliceLists(&bench->context, &bench->ray);
    }
}

// Does nothing for a bench that was prepared but not aimed, or already released.
void FloatKernelBenchRelease(FloatKernelBench *bench) {
    if (bench->lists) FreeSliceLists(&bench->context);
    bench->lists = false;
}
