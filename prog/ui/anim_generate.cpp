#include "ui/anim_generate.h"

#include <cstring>

#include "core/busy.h"
#include "core/error_box.h"
#include "formats/frame_file_save.h"
#include "formats/movie_compress.h"
#include "formats/movie_frame_files.h"
#include "globals.h"
#include "imaging/color_reduce.h"
#include "pixmap.h"
#include "scene/key_frame_walk.h"
#include "ui/feedback_box.h"
#include "ui/view_window.h"
#include "view.h"

const char kFrameWriteError[] = "Error writing frame file (the disk may be full)";

namespace {

// What a preview gives back: it only shows poses, so the view must be left
// as the image on the screen shows it.
struct PoseKept {
    Transform Xform;
    int32_t SliceValid;
    int32_t SlicePlanes[3];
    float Directions[3][3];
};

PoseKept PoseOf(const View *view) {
    PoseKept p;
    p.Xform = view->Transform;
    p.SliceValid = view->SliceValid;
    std::memcpy(p.SlicePlanes, view->SlicePlanes, sizeof p.SlicePlanes);
    std::memcpy(p.Directions, view->UserSliceDirection, sizeof p.Directions);
    return p;
}

void PoseRestore(View *view, const PoseKept &p) {
    view->Transform = p.Xform;
    view->SliceValid = p.SliceValid;
    std::memcpy(view->SlicePlanes, p.SlicePlanes, sizeof p.SlicePlanes);
    std::memcpy(view->UserSliceDirection, p.Directions, sizeof p.Directions);
}

void BoxOnWindow(HWND window, Pixmap *pixmap, bool begin) {
    HDC dc = GetDC(window);
    if (!dc) return;
    if (begin)
        BoxBegin(dc, pixmap);
    else
        BoxEnd(dc);
    ReleaseDC(window, dc);
}

void Preview(HWND window, View *view) {
    const PoseKept kept = PoseOf(view);
    // Nothing is painted while the poses are shown: the menu just closed
    // must not stay on the screen over them.
    if (FrameWindow) UpdateWindow(FrameWindow);
    BoxOnWindow(window, view->Pixmap, true);
    BusyPreviewBegin();
    AnimScriptWalk(view, [&](int) {
        ViewRenderOrBlink(window, 1);
        return true;
    });
    PoseRestore(view, kept);
    BoxOnWindow(window, view->Pixmap, false);
    BusyAnimEnd();
}

}  // namespace

void AnimGenerate(HWND window, View *view, int preview) {
    if (!view || !view->KeyFrames || !view->KeyFrames->Next) return;
    if (preview) {
        Preview(window, view);
        return;
    }
    const bool movie = view->AnimOutput != AnimOutputFrameFiles;
    if (movie) MovieFrameReset(view->Pixmap);
    const AnimFrameSpan span = AnimFrameRange(view);
    BusyAnimBegin(span.End > span.First ? span.End - span.First : 0);
    const DWORD start = GetTickCount();
    AnimScriptWalk(view, [&](int frame) {
        if (ViewRenderOrBlink(window, 0) != 0) return false;
        if (IsWindow(window)) UpdateWindow(window);
        BusyAnimSaving();
        if (!(movie ? MovieFrameWrite(view, frame) : FrameFileSave(frame))) {
            ErrorBox(kFrameWriteError, nullptr);
            return false;
        }
        return true;
    });
    view->RenderTime = static_cast<int32_t>(GetTickCount() - start);
    BusyAnimEnd();
    // The frames written before a stop or a failed frame still make a movie.
    if (movie) MovieCompress(view);
    if (view->Pixmap) {
        view->Pixmap->Stale = 1;
        OctTreeClear(&view->Pixmap->Palette);
    }
}
