#include "scene/key_frames.h"

#include <cstdlib>

#include "core/error_box.h"
#include "scene/movie_frames.h"
#include "scene/surface_lists.h"
#include "view.h"

namespace {

AnimFrame *SnapshotOfView(const View *view) {
    AnimFrame *frame = static_cast<AnimFrame *>(std::calloc(1, sizeof(AnimFrame)));
    if (!frame) return nullptr;
    frame->Transform = view->Transform;
    frame->SliceValid = view->SliceValid;
    for (int k = 0; k < 3; ++k) {
        frame->SlicePlanes[k] = view->SlicePlanes[k];
        for (int i = 0; i < 3; ++i)
            frame->UserSliceDirection[k][i] = view->UserSliceDirection[k][i];
    }
    // A list that cannot be copied (the copy has said so) leaves the frame
    // without that list.
    if (view->SectionPlaneCount > 0) {
        frame->SectionPlanes = PlaneListDup(view->SectionPlanes, view->SectionPlaneCount);
        frame->SectionPlaneCount = frame->SectionPlanes ? view->SectionPlaneCount : 0;
    }
    if (view->IsosurfaceCount > 0) {
        frame->Isosurfaces = IsoListDup(view->Isosurfaces, view->IsosurfaceCount);
        frame->IsosurfaceCount = frame->Isosurfaces ? view->IsosurfaceCount : 0;
    }
    return frame;
}

// The frame after which a new key frame goes: the last one, or with Loop
// the one before the last, since a looped script's last frame is the
// closing frame that returns to the first pose.
AnimFrame *InsertionPoint(AnimFrame *head, bool loop) {
    AnimFrame *last = head;
    while (last->Next) last = last->Next;
    if (loop && last->Prev) return last->Prev;
    return last;
}

// A snapshot of the view linked in after `after` (none: as the first
// frame of an empty script); none after the message.
AnimFrame *LinkedSnapshot(View *view, AnimFrame *after) {
    AnimFrame *frame = SnapshotOfView(view);
    if (!frame) {
        ErrorBox("Could not malloc AnimFrame", nullptr);
        return nullptr;
    }
    if (!after) {
        view->KeyFrames = frame;
        return frame;
    }
    frame->Prev = after;
    frame->Next = after->Next;
    if (after->Next) after->Next->Prev = frame;
    after->Next = frame;
    return frame;
}

}  // namespace

void AnimFrameFree(AnimFrame *frame) {
    if (!frame) return;
    PlaneListFree(frame->SectionPlanes, frame->SectionPlaneCount);
    IsoListFree(frame->Isosurfaces, frame->IsosurfaceCount);
    std::free(frame);
}

void AnimAddKeyFrame(View *view) {
    AnimFrame *after = view->KeyFrames ? InsertionPoint(view->KeyFrames, view->Loop != 0) : nullptr;
    AnimFrame *frame = LinkedSnapshot(view, after);
    if (!frame) return;
    if (!after) {
        frame->FrameNumber = 1;
        return;
    }
    frame->FrameNumber = after->FrameNumber + view->FramesPerSecond;
    if (view->Loop && frame->Next) frame->Next->FrameNumber += view->FramesPerSecond;
}

AnimFrame *AnimAppendKeyFrame(View *view, AnimFrame *last, int32_t number) {
    AnimFrame *frame = LinkedSnapshot(view, last);
    if (frame) frame->FrameNumber = number;
    return frame;
}

void AnimDeleteScript(View *view) {
    AnimFrame *frame = view->KeyFrames;
    while (frame) {
        AnimFrame *next = frame->Next;
        AnimFrameFree(frame);
        frame = next;
    }
    view->KeyFrames = nullptr;
    MovieFree(view->Movie);
    view->Movie = nullptr;
}
