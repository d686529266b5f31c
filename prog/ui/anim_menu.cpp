/*
 * Derives each command's state afresh from the shared KeyFrameEditing flag and the view's script,
 * then applies it to the menu bar.
 */
#include "ui/anim_menu.h"

#include "dlgdefs.h"
#include "surfaces.h"
#include "ui/view_window.h"
#include "view.h"

namespace {

// A command missing here keeps its old menu state, and one missing from the switch below is
// greyed.
const int kAnimateCommands[] = {IDM_PREVIEW_ANIMATION, IDM_GENERATE_ANIMATION, IDM_ADD_KEY_FRAME,
                                IDM_EDIT_SCRIPT,       IDM_DELETE_SCRIPT,      IDM_SAVE_EDIT,
                                IDM_CANCEL_EDIT};

}  // namespace

bool AnimCommandEnabled(int id, const View *view) {
    if (!view) return false;
    // Tested before the script, so an edit blocks even Delete Script.
    if (KeyFrameEditing) return id == IDM_SAVE_EDIT || id == IDM_CANCEL_EDIT;
    const AnimFrame *script = view->KeyFrames;
    switch (id) {
    case IDM_ADD_KEY_FRAME: return true;
    case IDM_DELETE_SCRIPT: return script != nullptr;
    case IDM_EDIT_SCRIPT:
    case IDM_GENERATE_ANIMATION:
    // A second key frame is needed to have anything to move towards.
    case IDM_PREVIEW_ANIMATION: return script && script->Next;
    default: return false;
    }
}

void AnimMenuUpdate(HMENU bar, const View *view) {
    if (!bar) return;
    for (int id : kAnimateCommands)
        EnableMenuItem(bar, (UINT)id,
                       MF_BYCOMMAND | (AnimCommandEnabled(id, view) ? MF_ENABLED : MF_GRAYED));
}
