// The transform steps of the mouse drags and the Euler-angle conversions.
#include "ui/mouse_manipulation.h"

#include <cmath>

#include "core/transform_math.h"
#include "globals.h"
#include "view.h"

namespace {

// The program's own roundings of pi and of the degree factors.
const double kHalfTurn = 3.1415926535;
const double kHalfRadiansPerDegree = 0.008726646259722222;
const double kDegreesPerRadian = 57.29577951471995;
// Below this |cos(ay)| the X and Z axes coincide (gimbal lock) and only
// their combined angle is defined.
const double kGimbalTolerance = 1e-6;

void LiftToSphere(float x, float y, double p[3]) {
    double n = std::sqrt((double)x * x + (double)y * y + 1.0);
    p[0] = x / n;
    p[1] = y / n;
    p[2] = 1.0 / n;
}

}  // namespace

void ViewScreenToUnit(int x, int y, float *ux, float *uy) {
    View *view = CurrentView;
    if (!view) return;
    *ux = (float)(x - view->WindowWidth / 2) * view->UnitsPerPixel;
    *uy = (float)(view->WindowHeight / 2 - y) * view->UnitsPerPixel;
}

void ViewZoomDrag(float ax, float /*ay*/, float bx, float /*by*/) {
    if (!CurrentView) return;
    float f;
    if (bx > ax)
        f = 1.0f + 0.1f * (bx - ax);
    else
        f = 1.0f / (1.0f + 0.1f * (ax - bx));
    XformScale(f, &CurrentView->Transform);
}

void ViewTrackball(float ax, float ay, float bx, float by) {
    if (!CurrentView) return;
    double pa[3], pb[3];
    LiftToSphere(ax, ay, pa);
    LiftToSphere(bx, by, pb);
    double c[3] = {pa[1] * pb[2] - pa[2] * pb[1], pa[2] * pb[0] - pa[0] * pb[2],
                   pa[0] * pb[1] - pa[1] * pb[0]};
    double s2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (s2 < 0.00001) return;
    double s = std::sqrt(s2);
    if (s > 0.9999) return;
    double theta = std::asin(s);
    // asin gives the acute angle; an obtuse pair (both points more than a
    // view radius out, on opposite sides) turns by the supplement.
    if (pa[0] * pb[0] + pa[1] * pb[1] + pa[2] * pb[2] < 0) theta = kHalfTurn - theta;
    double ux = c[0] / s, uy = c[1] / s, uz = c[2] / s;
    double k = std::cos(theta), n = std::sin(theta), v = 1.0 - k;
    float m[3][4] = {
        {(float)(k + v * ux * ux), (float)(v * ux * uy + n * uz), (float)(v * ux * uz - n * uy), 0},
        {(float)(v * ux * uy - n * uz), (float)(k + v * uy * uy), (float)(v * uy * uz + n * ux), 0},
        {(float)(v * ux * uz + n * uy), (float)(v * uy * uz - n * ux), (float)(k + v * uz * uz), 0},
    };
    XformRotate(m, &CurrentView->Transform);
}

void ViewPan(float ax, float ay, float bx, float by) {
    if (!CurrentView || (ax == bx && ay == by)) return;
    const float d[3] = {bx - ax, by - ay, 0.0f};
    XformTranslate(d, &CurrentView->Transform);
}

void TransformSaveUndo(View *view) {
    if (view) view->UndoTransform = view->Transform;
}

void TransformFromEuler(Transform *t, float ax, float ay, float az) {
    double hx = ax * kHalfRadiansPerDegree, hy = ay * kHalfRadiansPerDegree,
           hz = az * kHalfRadiansPerDegree;
    double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy),
           sz = std::sin(hz), cz = std::cos(hz);
    t->Quat[0] = (float)(sx * sy * sz + cx * cy * cz);
    t->Quat[1] = (float)(sx * cy * cz - cx * sy * sz);
    t->Quat[2] = (float)(sx * cy * sz + cx * sy * cz);
    t->Quat[3] = (float)(cx * cy * sz - sx * sy * cz);
    t->Flags = QuatValid;
    XformQuatToMatrix(t);
}

void TransformToEuler(Transform *t, float *ax, float *ay, float *az) {
    if (!(t->Flags & RotationValid)) XformQuatToMatrix(t);
    const float(*r)[4] = t->Rotation;
    // Rounding can carry |R[0][2]| just past 1, where asin has no value.
    double sinY = -(double)r[0][2];
    if (sinY > 1.0) sinY = 1.0;
    if (sinY < -1.0) sinY = -1.0;
    double y = std::asin(sinY), x, z;
    if (std::fabs(std::cos(y)) < kGimbalTolerance) {
        x = std::atan2((double)r[1][0], (double)r[2][0]);
        z = 0.0;
    } else {
        x = std::atan2((double)r[1][2], (double)r[2][2]);
        z = std::atan2((double)r[0][1], (double)r[0][0]);
    }
    *ax = (float)(x * kDegreesPerRadian);
    *ay = (float)(y * kDegreesPerRadian);
    *az = (float)(z * kDegreesPerRadian);
}
