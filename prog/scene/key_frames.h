// A view's key-frame script: adding a snapshot of the view, freeing a
// frame, deleting the script.
#ifndef TESMAR_SCENE_KEY_FRAMES_H
#define TESMAR_SCENE_KEY_FRAMES_H

#include <cstdint>

#include "surfaces.h"

struct View;

// Frees the frame's plane and isosurface arrays and the frame; none is a no-op.
void AnimFrameFree(AnimFrame *frame);
// Appends a snapshot of the view's pose, cut-out, oblique directions and
// lists, FramesPerSecond frames after the last key frame; with Loop the new
// frame goes before the closing frame, which moves on by FramesPerSecond.
void AnimAddKeyFrame(View *view);
// Appends a snapshot of the view after last, which is the script's last
// frame (none for an empty script), numbered number: for readers that build
// a script front to back and keep its tail, so that a long script is read
// in time linear in its length. The new frame, or none after the message.
AnimFrame *AnimAppendKeyFrame(View *view, AnimFrame *last, int32_t number);
// Frees every frame of the view's script; KeyFrames becomes none.
void AnimDeleteScript(View *view);

#endif
