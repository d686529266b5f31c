/*
 * Keeps the loaded volumes in a doubly linked list headed by VolumeList and manages their memory,
 * axis scales, histograms and size totals. VolumeCreate builds a volume completely and lists it
 * last, so a failed one is never seen in the list. VolumeClose runs the other way: it unlinks the
 * volume, has its windows destroyed, detaches views that remain and only then frees it.
 * VolumeVoxelCount is the size check shared by allocation, histogram and totals.
 */
#include "scene/volume_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "globals.h"
#include "import_template.h"
#include "pixmap.h"
#include "platform/menus.h"
#include "platform/user.h"
#include "scene/paths.h"
#include "scene/template_name.h"
#include "view.h"

namespace {

// Voxel spacing of one axis before normalising: the coordinate step times
// the zoom. One sample or an empty range has no step of its own: unit step.
float AxisStep(float axisMin, float axisMax, int32_t n, float zoom) {
    // For example, 11 samples from 0 to 5 at zoom 2 give a step of 0.5 and a result of 1. A
    // descending axis keeps its negative sign.
    float step = 1.0f;
    if (n > 1 && axisMax != axisMin) step = (axisMax - axisMin) / static_cast<float>(n - 1);
    if (!std::isfinite(step) || step == 0.0f) step = 1.0f;
    float scaled = step * zoom;
    // Catches a zoom of 0 and a product outside the float range, so the caller can divide by the
    // result.
    if (!std::isfinite(scaled) || scaled == 0.0f) scaled = 1.0f;
    return scaled;
}

// For 3, 1, 2 this is max(1, min(3, 2)) = 2.
float MedianOfThree(float a, float b, float c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Clearing the links at the end makes a second call change nothing: without a Prev, and not being
// the head, the volume leaves VolumeList alone.
void VolumeListUnlink(Volume *v) {
    if (v->Prev)
        v->Prev->Next = v->Next;
    else if (VolumeList == v)
        VolumeList = v->Next;
    if (v->Next) v->Next->Prev = v->Prev;
    v->Next = v->Prev = nullptr;
}

// Bytes of a device-independent bitmap's pixel rows, as its header records.
double DibBytes(const BITMAPINFOHEADER *header) {
    return header ? static_cast<double>(header->biSizeImage) : 0.0;
}

}  // namespace

// Returns 0 for a size that is empty or too large, which includes the -1 sizes set by VolumeAlloc.
// Each factor and the slice are checked before the next product, so the 64-bit arithmetic cannot
// overflow.
int64_t VolumeVoxelCount(int64_t nx, int64_t ny, int64_t nz) {
    if (nx <= 0 || ny <= 0 || nz <= 0) return 0;
    if (nx > VOLUME_MAX_VOXELS || ny > VOLUME_MAX_VOXELS || nz > VOLUME_MAX_VOXELS) return 0;
    int64_t slice = nx * ny;  // both below 2^31: no overflow
    if (slice > VOLUME_MAX_VOXELS) return 0;
    int64_t total = slice * nz;
    if (total > VOLUME_MAX_VOXELS) return 0;
    return total;
}

// A replacement must return memory that std::free accepts, because VolumeFree releases the block
// that way.
void *(*VolumeVoxelsMalloc)(size_t bytes) = std::malloc;

// Three steps of a slice, a row and a voxel taken together, for one side of the data: 10 x 20
// gives 3 * (200 + 10 + 1) = 633 bytes.
int64_t VolumeGuardBytes(int64_t nx, int64_t ny) { return 3 * (nx * ny + nx + 1); }

// Expects a volume without voxels, since an earlier block would not be freed. On failure the
// volume is unchanged.
unsigned char *VolumeVoxelsAllocate(Volume *v) {
    int64_t count = VolumeVoxelCount(v->Nx, v->Ny, v->Nz);
    if (count == 0) return nullptr;
    int64_t guard = VolumeGuardBytes(v->Nx, v->Ny);
    uint64_t bytes = static_cast<uint64_t>(count) + 2 * static_cast<uint64_t>(guard);
    if (bytes > SIZE_MAX) return nullptr;
    auto *block = static_cast<unsigned char *>(VolumeVoxelsMalloc(static_cast<size_t>(bytes)));
    if (!block) return nullptr;
    // Only the guards are cleared; the voxels between them stay uninitialised until the caller
    // fills them.
    std::memset(block, 0, static_cast<size_t>(guard));
    std::memset(block + guard + count, 0, static_cast<size_t>(guard));
    // Voxels points past the front guard, not at the start of the block, so VoxelGuard must be
    // kept with it for VolumeFree.
    v->Voxels = block + guard;
    v->VoxelGuard = guard;
    return v->Voxels;
}

Volume *VolumeAlloc() {
    Volume *v = new (std::nothrow) Volume();
    if (!v) {
        ErrorBox("Volume structure allocation failed.", nullptr);
        return nullptr;
    }
    v->Histogram = static_cast<int32_t *>(std::calloc(256, sizeof(int32_t)));
    if (!v->Histogram) {
        delete v;
        ErrorBox("Histogram allocation failed.", nullptr);
        return nullptr;
    }
    v->Nx = v->Ny = v->Nz = -1;
    for (int i = 0; i < 3; ++i) {
        v->Spacing[i] = 1.0f;
        v->InvSpacing[i] = 1.0f;
        v->AxisMin[i] = 0.0f;
        v->AxisMax[i] = 1.0f;
        v->Zoom[i] = 1.0f;
    }
    v->DataMin = 0.0f;
    v->DataMax = 255.0f;
    return v;
}

// VolumeFree releases the name with std::free. File name Head.RAW with component Density gives
// head.raw(density); only A to Z are lowered, whatever the locale.
char *VolumeNameOf(const char *path, const char *component) {
    std::string name = PathFileName(path);
    if (component) name += "(" + std::string(component) + ")";
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return StrDup(name.c_str());
}

Volume *VolumeCreate(int nx, int ny, int nz, const char *path) {
    Volume *v = VolumeAlloc();
    if (!v) return nullptr;
    v->Nx = nx;
    v->Ny = ny;
    v->Nz = nz;
    if (!VolumeVoxelsAllocate(v)) {
        VolumeFree(v);
        ErrorBox("Volume data allocation failed.", nullptr);
        return nullptr;
    }
    // An upper end of n - 1 makes each step 1: 64 samples run from 0 to 63. A single sample has an
    // empty range, which AxisStep treats as a unit step.
    v->AxisMax[0] = static_cast<float>(nx - 1);
    v->AxisMax[1] = static_cast<float>(ny - 1);
    v->AxisMax[2] = static_cast<float>(nz - 1);
    VolumeComputeAspect(v);
    v->Path = StrDup(path);
    v->Name = VolumeNameOf(path);
    VolumeListAdd(v);
    return v;
}

// The volume becomes the new head. It must not be listed already, or its links would be
// overwritten.
void VolumeListAdd(Volume *v) {
    if (!v) return;
    v->Prev = nullptr;
    v->Next = VolumeList;
    if (VolumeList) VolumeList->Prev = v;
    VolumeList = v;
}

// Does not touch the list, so a listed volume must be unlinked first. Partly built volumes are
// accepted.
void VolumeFree(Volume *v) {
    if (!v) return;
    if (v->Voxels) std::free(v->Voxels - v->VoxelGuard);
    std::free(v->Comment);
    std::free(v->Histogram);
    std::free(v->Name);
    std::free(v->MinMax);
    std::free(v->Path);
    if (v->Template) {
        ImportTemplateFreeName(v->Template);
        std::free(v->Template);
    }
    delete v;
}

void VolumeClose(Volume *v) {
    if (!v) return;
    VolumeListUnlink(v);
    if (CurrentVolume == v) CurrentVolume = nullptr;
    if (v->Views) {
        for (View *view = v->Views; view;) {
            // Read before the message, because the view may be gone when SendMessage returns.
            View *next = view->Next;
            // A count above 1 makes the window's ViewDestroy only unlink its
            // view, so the volume survives until it is freed below.
            v->ViewCount = 2;
            SendMessage(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(view->Window), 0);
            view = next;
        }
        SendMessage(MdiClient, WM_MDIREFRESHMENU, 0, 0);
        DrawMenuBar(FrameWindow);
    }
    // A window whose procedure is running (Close from its own command) is
    // destroyed only once that returns: its view is still listed here and
    // must not reach the freed volume then.
    for (View *view = v->Views; view;) {
        View *next = view->Next;
        view->Next = view->Prev = nullptr;
        view->Volume = nullptr;
        view->HasVolume = 0;
        view = next;
    }
    v->Views = nullptr;
    v->ViewCount = 0;
    VolumeFree(v);
}

void VolumeCloseAll() {
    Volume *v = VolumeList;
    while (v) {
        // VolumeClose frees the volume, so its successor is fetched first.
        Volume *next = v->Next;
        VolumeClose(v);
        v = next;
    }
}

void VolumeComputeAspect(Volume *v) {
    if (!v) return;
    const int32_t n[3] = {v->Nx, v->Ny, v->Nz};
    float s[3];
    for (int i = 0; i < 3; ++i) s[i] = AxisStep(v->AxisMin[i], v->AxisMax[i], n[i], v->Zoom[i]);
    // Every step is finite and non-zero, so the median is too.
    float m = MedianOfThree(s[0], s[1], s[2]);
    for (int i = 0; i < 3; ++i) {
        // The median axis gets spacing 1: steps of 2, 4 and 8 become 0.5, 1 and 2, with inverses
        // 2, 1 and 0.5.
        v->Spacing[i] = s[i] / m;
        v->InvSpacing[i] = 1.0f / v->Spacing[i];
    }
}

void VolumeHistogram(Volume *v) {
    if (!v || !v->Histogram || !v->Voxels) return;
    std::fill(v->Histogram, v->Histogram + 256, 0);
    int64_t count = VolumeVoxelCount(v->Nx, v->Ny, v->Nz);
    // A voxel is an unsigned char, so the index always fits the 256 entries. The guards are not
    // counted.
    for (int64_t i = 0; i < count; ++i) ++v->Histogram[v->Voxels[i]];
}

// One byte per voxel in units of a million bytes, guards left out: 200 x 100 x 50 gives 1.
float VolumeMemoryMB() {
    double total = 0.0;
    for (const Volume *v = VolumeList; v; v = v->Next)
        total += static_cast<double>(VolumeVoxelCount(v->Nx, v->Ny, v->Nz)) * 1e-6;
    return static_cast<float>(total);
}

float ViewMemoryMB() {
    double total = 0.0;
    for (const Volume *v = VolumeList; v; v = v->Next) {
        for (const View *view = v->Views; view; view = view->Next) {
            const Pixmap *p = view->Pixmap;
            if (!p) continue;
            if (p->Image) total += DibBytes(p->Image->Header);
            // The 8-bit image counts only while Has8Bit is set.
            if (p->Has8Bit && p->Display8) total += DibBytes(p->Display8->Header);
        }
    }
    return static_cast<float>(total * 1e-6);
}
