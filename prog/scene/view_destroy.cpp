#include <cstdlib>

#include "core/seams.h"
#include "globals.h"
#include "imaging/axes_defaults.h"
#include "imaging/pixmap_buffer.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "scene/view_alloc.h"
#include "scene/view_lifecycle.h"
#include "scene/volume_list.h"
#include "view.h"
#include "volume.h"

namespace {

// The view leaves its volume; with the last view the volume goes too.
void VolumeRelease(View *view) {
    Volume *volume = view->Volume;
    if (view->HasVolume != 1 || !volume) return;
    if (volume->ViewCount > 1) {
        ViewUnlinkFromVolume(view);
        return;
    }
    ViewUnlinkFromVolume(view);
    // The volume has no views left for VolumeClose to close.
    volume->Views = nullptr;
    volume->ViewCount = 0;
    VolumeClose(volume);
    view->Volume = nullptr;
}

void OwnedFree(View *view) {
    PixmapFree(view->Pixmap);
    view->Pixmap = nullptr;
    AnimDeleteScript(view);
    ViewTablesFree(view);
    // The render caches and probe arrays are plain malloc blocks.
    std::free(view->EmptyArray);
    std::free(view->VoxelMask);
    std::free(view->ProbeT);
    std::free(view->ProbeValue);
    view->EmptyArray = nullptr;
    view->VoxelMask = nullptr;
    view->ProbeT = view->ProbeValue = nullptr;
    PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
    IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
    view->SectionPlanes = nullptr;
    view->Isosurfaces = nullptr;
    view->SectionPlaneCount = view->IsosurfaceCount = 0;
    AnnotationsFreeTexts(view);
    AxesFreeLabels(view);
}

}  // namespace

void ViewDestroy(View *view) {
    if (!view) return;
    // The probe window shows this view's volume: it goes while both exist.
    if (view->ProbeWindow) ViewProbeWindowClose(view);
    view->ProbeWindow = nullptr;
    VolumeRelease(view);
    if (CurrentView == view) CurrentView = nullptr;
    OwnedFree(view);
    if (view->Window) ViewWindowDetach(view);
    std::free(view);
}
