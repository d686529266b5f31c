// Generating an animation: every frame of a view's key-frame script is put
// into the view, rendered through its window and written as a numbered
// frame file; or, as a preview, shown only as the rotation feedback box.
#ifndef TESMAR_UI_ANIM_GENERATE_H
#define TESMAR_UI_ANIM_GENERATE_H

#include "platform/user.h"

struct View;

// The message of a frame that could not be written.
extern const char kFrameWriteError[];

// Makes the frames of AnimFrameRange for the view of window (CurrentView's
// window), or previews them with preview non-zero: each pose's feedback box
// is held 100 ms and nothing is rendered or written, and the view keeps
// its pose, cut-out and directions. A generation stops after a frame whose
// render was stopped or failed, or whose file could not be written (after
// kFrameWriteError); it leaves the view at the last frame's pose with its
// own lists, and RenderTime the whole run's milliseconds. A script of fewer
// than two key frames does nothing. Frame files are named by the frame-file
// template set beforehand; with AnimOutputMovie the frames become the
// view's Movie instead (none when it could not be made, after the message),
// which the caller saves and frees.
void AnimGenerate(HWND window, View *view, int preview);

#endif
