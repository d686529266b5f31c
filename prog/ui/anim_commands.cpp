/*
 * Runs the Animate commands on a view's key-frame script: checks that there is something to make,
 * asks through dialogs, then hands the work to the generator or the key-frame editor. Generation
 * goes through the range dialog and a file name before a frame is rendered, so a Cancel costs
 * nothing. An edit spans two commands, joined by the shared flag KeyFrameEditing: Edit Script
 * raises it and Save or Cancel Edit lowers it.
 */
#include "ui/anim_commands.h"

#include <cstdio>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "pixmap.h"
#include "platform/dialogs.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/frame_files.h"
#include "scene/key_frames.h"
#include "ui/anim_generate.h"
#include "ui/anim_generate_dialog.h"
#include "ui/anim_movie_save.h"
#include "ui/anim_script_dialog.h"
#include "ui/dialog_run.h"
#include "ui/key_frame_edit.h"
#include "ui/save_image_dialog.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

namespace {

// A script whose key frames all stand at frame 1 (a lower rate can bring
// them there) has no frame to make or show.
bool ScriptHasFrames(const View *view, const char *caption) {
    // The last key frame's own number is not made as a frame: key frames at 1 and 5 give frames 1
    // to 4, and a last number of 1 gives none.
    const AnimFrame *last = view->KeyFrames;
    while (last && last->Next) last = last->Next;
    if (last && last->FrameNumber > 1) return true;
    ErrorBox("All key frames are at the first frame, so the animation has no frames.", caption);
    return false;
}

void TitleFromVolume(HWND window, const View *view) {
    // The window may have been destroyed since the edit began.
    if (!window || !IsWindow(window)) return;
    SetWindowText(window, view && view->Volume && view->Volume->Name ? view->Volume->Name : "");
}

}  // namespace

void AddKeyFrameCommand(HWND, View *view, int) { AnimAddKeyFrame(view); }

void EditScriptCommand(HWND window, View *view, int) {
    if (KeyFrameEditing) {
        ErrorBox("Finish editing the current key frame first.", "Edit Script");
        return;
    }
    INT_PTR r = DialogRun(window, DLG_EDIT_SCRIPT, EditScriptDlgProc,
                          reinterpret_cast<LPARAM>(view), "Edit Script");
    // Results below 2 mean the dialog closed without starting an edit.
    if (r < 2) return;
    char title[32];
    std::snprintf(title, sizeof title, "Key Frame #%d", KeyFrameEditIndex());
    SetWindowText(window, title);
    if (view->AutoRender) ViewRenderOrBlink(window, 0);
    KeyFrameEditing = 1;
}

void GenerateAnimationCommand(HWND window, View *view, int) {
    if (!ScriptHasFrames(view, "Generate Animation")) return;
    INT_PTR r = DialogRun(window, DLG_GENERATE_ANIMATION, GenerateAnimationDlgProc,
                          reinterpret_cast<LPARAM>(view), "Generate Animation");
    // Catches both Cancel (0) and a negative result. Past here the dialog has stored the range and
    // the destination in the view, so AnimOutput is read only now.
    if (r <= 0) return;
    char path[512];
    if (view->AnimOutput == AnimOutputMovie) {
        if (!MovieNameAsk(window, path, sizeof path)) return;
        AnimGenerate(window, view, 0);
        MovieSaveAndFree(view, path);
        return;
    }
    if (!SaveImageNameAsk(window, "Generate Animation", false, path, sizeof path)) return;
    // Must come before AnimGenerate, which passes the frame saver nothing but a frame number.
    FrameFileSetTemplate(path, SaveFlags);
    AnimGenerate(window, view, 0);
}

void PreviewAnimationCommand(HWND window, View *view, int) {
    if (!ScriptHasFrames(view, "Preview")) return;
    // A preview draws poses without rendering, so the image is exactly as out of date afterwards
    // as it was before.
    const int stale = view->Pixmap ? view->Pixmap->Stale : 0;
    AnimGenerate(window, view, 1);
    if (view->Pixmap) view->Pixmap->Stale = stale;
}

// The edit belongs to the view it began on, whichever window the command
// reached.
void KeyFrameEditEndCommand(HWND, View *, int id) {
    if (!KeyFrameEditing) return;
    View *edited = KeyFrameEditView();
    if (edited) TitleFromVolume(edited->Window, edited);
    // Any id but Save Edit ends the edit as a cancel.
    KeyFrameEditEnd(edited, id == IDM_SAVE_EDIT);
    KeyFrameEditing = 0;
}

void DeleteScriptCommand(HWND window, View *view, int) {
    if (MessageBox(window, "Do you really want to delete the current script?", "Delete Script",
                   MB_OKCANCEL) == IDOK)
        AnimDeleteScript(view);
}
