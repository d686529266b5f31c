#include "ui/key_frame_edit.h"

#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "ui/view_window.h"
#include "view.h"

namespace {

// The edit in progress: the view, the working script with its rate, the
// key frame edited, and the view's state from before the edit.
struct KeyFrameEdit {
    View *EditView;
    AnimFrame *Script;
    AnimFrame *Current;
    int Rate;
    AnimFrame Backup;
};

KeyFrameEdit Edit = {};

// The view's pose, cut-out and directions into a frame, or the frame's
// into the view; the lists are the callers' to handle.
void StateToFrame(AnimFrame *frame, const View *view) {
    frame->Transform = view->Transform;
    frame->SliceValid = view->SliceValid;
    std::memcpy(frame->SlicePlanes, view->SlicePlanes, sizeof frame->SlicePlanes);
    std::memcpy(frame->UserSliceDirection, view->UserSliceDirection,
                sizeof frame->UserSliceDirection);
}

void StateToView(View *view, const AnimFrame *frame) {
    view->Transform = frame->Transform;
    view->SliceValid = frame->SliceValid;
    std::memcpy(view->SlicePlanes, frame->SlicePlanes, sizeof view->SlicePlanes);
    std::memcpy(view->UserSliceDirection, frame->UserSliceDirection,
                sizeof view->UserSliceDirection);
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

// Copies of a list with its count; false when a non-empty list could not
// be copied (the copy has said so).
bool PlanesCopy(const SectionPlane *list, int count, SectionPlane **out, int32_t *outCount) {
    *out = count > 0 ? PlaneListDup(list, count) : nullptr;
    *outCount = *out ? count : 0;
    return count <= 0 || *out;
}

bool IsosCopy(const IsosurfaceLevel *list, int count, IsosurfaceLevel **out, int32_t *outCount) {
    *out = count > 0 ? IsoListDup(list, count) : nullptr;
    *outCount = *out ? count : 0;
    return count <= 0 || *out;
}

void EditClear() {
    PlaneListFree(Edit.Backup.SectionPlanes, Edit.Backup.SectionPlaneCount);
    IsoListFree(Edit.Backup.Isosurfaces, Edit.Backup.IsosurfaceCount);
    Edit = KeyFrameEdit{};
}

}  // namespace

AnimFrame *KeyFrameCopy(const AnimFrame *frame) {
    AnimFrame *copy = static_cast<AnimFrame *>(std::malloc(sizeof(AnimFrame)));
    if (!copy) return nullptr;
    *copy = *frame;
    copy->Prev = copy->Next = nullptr;
    PlanesCopy(frame->SectionPlanes, frame->SectionPlaneCount, &copy->SectionPlanes,
               &copy->SectionPlaneCount);
    IsosCopy(frame->Isosurfaces, frame->IsosurfaceCount, &copy->Isosurfaces,
             &copy->IsosurfaceCount);
    return copy;
}

void ScriptFree(AnimFrame *head) {
    while (head) {
        AnimFrame *next = head->Next;
        AnimFrameFree(head);
        head = next;
    }
}

void KeyFrameApply(View *view, const AnimFrame *frame) {
    SectionPlane *planes;
    int32_t planeCount;
    IsosurfaceLevel *isos;
    int32_t isoCount;
    PlanesCopy(frame->SectionPlanes, frame->SectionPlaneCount, &planes, &planeCount);
    IsosCopy(frame->Isosurfaces, frame->IsosurfaceCount, &isos, &isoCount);
    PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
    IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
    view->SectionPlanes = planes;
    view->SectionPlaneCount = planeCount;
    view->Isosurfaces = isos;
    view->IsosurfaceCount = isoCount;
    StateToView(view, frame);
}

bool KeyFrameEditBegin(View *view, AnimFrame *script, AnimFrame *current, int rate) {
    AnimFrame backup = {};
    StateToFrame(&backup, view);
    // Without a whole copy of the view's lists the end of the edit could
    // not give the view back its planes and isosurfaces.
    bool planesKept = PlanesCopy(view->SectionPlanes, view->SectionPlaneCount,
                                 &backup.SectionPlanes, &backup.SectionPlaneCount);
    bool isosKept = planesKept && IsosCopy(view->Isosurfaces, view->IsosurfaceCount,
                                           &backup.Isosurfaces, &backup.IsosurfaceCount);
    if (!planesKept || !isosKept) {
        PlaneListFree(backup.SectionPlanes, backup.SectionPlaneCount);
        IsoListFree(backup.Isosurfaces, backup.IsosurfaceCount);
        ErrorBox("Couldn't keep a copy of the view to return to after the edit.", "Edit Script");
        return false;
    }
    EditClear();
    Edit.EditView = view;
    Edit.Script = script;
    Edit.Current = current;
    Edit.Rate = rate;
    Edit.Backup = backup;
    ViewKeyFrameEditEnd = KeyFrameEditEnd;
    KeyFrameApply(view, current);
    return true;
}

View *KeyFrameEditView() { return Edit.EditView; }

int KeyFrameEditIndex() { return Edit.Current ? Edit.Current->Index : 0; }

void KeyFrameEditEnd(View *view, int save) {
    if (!view || view != Edit.EditView) return;
    AnimFrame *edited = Edit.Current;
    if (save && edited) {
        SectionPlane *planes;
        int32_t planeCount;
        IsosurfaceLevel *isos;
        int32_t isoCount;
        // A list that cannot be copied leaves the key frame its old one.
        if (PlanesCopy(view->SectionPlanes, view->SectionPlaneCount, &planes, &planeCount)) {
            PlaneListFree(edited->SectionPlanes, edited->SectionPlaneCount);
            edited->SectionPlanes = planes;
            edited->SectionPlaneCount = planeCount;
        }
        if (IsosCopy(view->Isosurfaces, view->IsosurfaceCount, &isos, &isoCount)) {
            IsoListFree(edited->Isosurfaces, edited->IsosurfaceCount);
            edited->Isosurfaces = isos;
            edited->IsosurfaceCount = isoCount;
        }
        StateToFrame(edited, view);
    }
    // The view's Movie is not the script's: only the key frames go.
    ScriptFree(view->KeyFrames);
    view->KeyFrames = Edit.Script;
    view->FramesPerSecond = Edit.Rate;
    // The kept lists go back to the view as they are: nothing to copy, so
    // nothing can fail here.
    PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
    IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
    view->SectionPlanes = Edit.Backup.SectionPlanes;
    view->SectionPlaneCount = Edit.Backup.SectionPlaneCount;
    view->Isosurfaces = Edit.Backup.Isosurfaces;
    view->IsosurfaceCount = Edit.Backup.IsosurfaceCount;
    StateToView(view, &Edit.Backup);
    Edit.Backup.SectionPlanes = nullptr;
    Edit.Backup.Isosurfaces = nullptr;
    Edit.Backup.SectionPlaneCount = Edit.Backup.IsosurfaceCount = 0;
    EditClear();
}

void KeyFrameEditForget(View *view) {
    if (!view || view != Edit.EditView) return;
    ScriptFree(Edit.Script);
    EditClear();
    KeyFrameEditing = 0;
}
