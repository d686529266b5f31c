// Transform maths: the lazy rebuilding of a Transform's rotation matrix,
// quaternion and composed matrix, the mouse tools' rotate/scale/translate,
// the renderer's inverse, and the projection of volume points to pixels.
#ifndef TESMAR_CORE_TRANSFORM_MATH_H
#define TESMAR_CORE_TRANSFORM_MATH_H

#include "transform.h"

struct View;

// Rotation from Quat; sets RotationValid (and clears MatrixValid, which no
// longer matches the new rotation).
void XformQuatToMatrix(Transform *xf);
// Quat from Rotation, sign-normalised; sets QuatValid. When the rotation is
// stale the quaternion is already the valid one and is kept.
void XformMatrixToQuat(Transform *xf);
// Matrix from Rotation, Scale and Translation; sets MatrixValid.
void XformComposeMatrix(Transform *xf);
// Rotation := Rotation * m, m given as three rows of which the first three
// columns are used; clears MatrixValid and QuatValid.
void XformRotate(const float m[3][4], Transform *xf);
void XformScale(float factor, Transform *xf);          // Scale *= factor
void XformTranslate(const float v[3], Transform *xf);  // Translation += v
// The inverse of the composed transform, from Rotation, Scale and
// Translation (Matrix is not read). A zero Scale counts as 1.
void XformInverse(float out[4][4], const Transform *xf);
// out_i = sum_j R[i][j] * in_j: a view-space direction into volume space.
// out may be in. Returns out.
float *XformRotateVector(float out[3], const float in[3], Transform *xf);

// Window pixel position (right of the tool strip's origin) and depth of a
// volume point, through the view's transform, perspective and scale.
void ViewProjectPoint(const float p[3], int *x, int *y, int *z, View *view);
// As ViewProjectPoint; also stores the perspective denominator (1 without
// perspective).
void ViewProjectPointDepth(const float p[3], int *x, int *y, int *z, float *denominator,
                           View *view);

#endif
