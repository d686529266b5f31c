// The frames of a view's key-frame script, one after another: for each
// frame the pose on a spline through the key frames, the cut-out, the
// section planes with the oblique directions and the isosurfaces are put
// into the view, and a caller's step shows or writes it.
#ifndef TESMAR_SCENE_KEY_FRAME_WALK_H
#define TESMAR_SCENE_KEY_FRAME_WALK_H

#include <functional>

struct View;

// The frames a generation makes: First up to but not including End.
struct AnimFrameSpan {
    int First, End;
};

// AnimFirstFrame..AnimEndFrame, or with AnimFirstFrame 0 the whole script:
// 1 up to the last key frame's number.
AnimFrameSpan AnimFrameRange(const View *view);

// Walks the script of two or more key frames over AnimFrameRange. Before
// each frame made the view holds that frame's Transform, cut-out and, with
// the planes or isosurfaces on show, the interpolated lists; step(frame)
// answers whether to go on. Afterwards the view has its own plane and
// isosurface lists back (the interpolated ones freed) and keeps the last
// frame's pose, cut-out and directions. Key frames without a quaternion get
// one, and their quaternions may be negated onto one hemisphere.
void AnimScriptWalk(View *view, const std::function<bool(int frame)> &step);

#endif
