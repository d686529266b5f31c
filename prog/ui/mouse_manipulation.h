// The transform steps of the rotate, zoom and pan drags, the conversion of
// pointer positions to view units, and the Euler-angle form of a rotation.
#ifndef TESMAR_UI_MOUSE_MANIPULATION_H
#define TESMAR_UI_MOUSE_MANIPULATION_H

#include "transform.h"

struct View;

// Image-area pixels to view units of CurrentView (x right, y up, origin at
// the window centre); leaves ux and uy alone without a CurrentView.
void ViewScreenToUnit(int x, int y, float *ux, float *uy);
// One event of each drag, from the anchor (ax, ay) to (bx, by), on
// CurrentView's Transform.
void ViewZoomDrag(float ax, float ay, float bx, float by);
void ViewTrackball(float ax, float ay, float bx, float by);
void ViewPan(float ax, float ay, float bx, float by);
void TransformSaveUndo(View *view);

// Rotation from angles about X, Y and Z in degrees, and back.
void TransformFromEuler(Transform *t, float ax, float ay, float az);
void TransformToEuler(Transform *t, float *ax, float *ay, float *az);

#endif
