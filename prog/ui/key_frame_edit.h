// Editing one key frame in its view: the view becomes that key frame (pose,
// cut-out, planes, isosurfaces, oblique directions) while the user works in
// it, and afterwards gets back the state it had before. The script being
// edited (the Edit Script dialog's working copy) waits meanwhile and is
// installed when the edit ends. One edit at a time in the whole program.
#ifndef TESMAR_UI_KEY_FRAME_EDIT_H
#define TESMAR_UI_KEY_FRAME_EDIT_H

struct AnimFrame;
struct View;

// A copy of a key frame with its own plane and isosurface lists (a list
// that cannot be copied leaves the copy without it; the copy has said so)
// and no links; none when the record cannot be allocated.
AnimFrame *KeyFrameCopy(const AnimFrame *frame);
// Frees every frame of a script from head on.
void ScriptFree(AnimFrame *head);

// Puts a key frame's state into the view: its Transform, cut-out, copies
// of its lists and its oblique directions. Each list is copied before the
// view's old one is freed; a failed copy leaves the view without that list.
void KeyFrameApply(View *view, const AnimFrame *frame);

// Starts the edit of current, a key frame of the working script, in the
// view: the view's state is kept aside and then replaced by the key
// frame's. The edit takes the script and rate. False, with a message and
// nothing taken or changed, when the view's lists cannot be kept aside.
bool KeyFrameEditBegin(View *view, AnimFrame *script, AnimFrame *current, int rate);
// The view being edited, or none.
View *KeyFrameEditView();
// The Index of the key frame being edited; 0 when none is.
int KeyFrameEditIndex();
// Ends the edit of the view: the working script becomes its script with
// the rate (whether saving or not), the edited key frame takes the view's
// state when save is non-zero, and the view returns to its state before
// the edit. Nothing for any other view.
void KeyFrameEditEnd(View *view, int save);
// The view is going away during its edit: the working script and the kept
// state are dropped and KeyFrameEditing is cleared. Nothing for any other
// view.
void KeyFrameEditForget(View *view);

#endif
