/*
 * Keeps the forms of a Transform in step and projects volume points to window pixels. Quat and
 * Rotation can each be derived from the other, Matrix combines Rotation, Scale and Translation,
 * and Flags tells which are current. A change clears the flags of what it outdates, and the Ensure
 * helpers rebuild Rotation or Matrix at the next use, so code that writes a field directly must
 * also clear the flags that depend on it. Points are row vectors, with the translation in the
 * fourth row.
 */
#include "core/transform_math.h"

#include <cmath>

#include "view.h"

namespace {

// Projected coordinates are clamped to this magnitude before conversion to
// int, so that a point far off screen (or behind the eye) stays a defined,
// off-window integer and the window-centre offset cannot overflow.
constexpr float kPixelLimit = 1073741824.0f;  // 2^30

// For example -2.7 gives -2 and 1e12 gives 1073741824. NaN needs its own test because it passes
// both limit checks and casting it is undefined.
int TruncToPixel(float v) {
    if (!(v == v)) return 0;  // NaN
    if (v > kPixelLimit) v = kPixelLimit;
    if (v < -kPixelLimit) v = -kPixelLimit;
    return static_cast<int>(v);  // cuts towards zero
}

// R from the quaternion, without touching the record.
void QuatRotation(const float q[4], float r[3][3]) {
    // The formulas hold for a unit quaternion. With w = z = 0.707 and x = y = 0, r[0][1] is 1 and
    // r[1][0] is -1, a quarter turn taking the x axis to the y axis.
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    r[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r[0][1] = 2.0f * x * y + 2.0f * w * z;
    r[0][2] = 2.0f * x * z - 2.0f * w * y;
    r[1][0] = 2.0f * x * y - 2.0f * w * z;
    r[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r[1][2] = 2.0f * y * z + 2.0f * w * x;
    r[2][0] = 2.0f * x * z + 2.0f * w * y;
    r[2][1] = 2.0f * y * z - 2.0f * w * x;
    r[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

// With RotationValid clear, Quat is taken as the source, so one of the two must be current at any
// time.
void EnsureRotation(Transform *xf) {
    if (!(xf->Flags & RotationValid)) XformQuatToMatrix(xf);
}

void EnsureMatrix(Transform *xf) {
    if (!(xf->Flags & MatrixValid)) XformComposeMatrix(xf);
}

}  // namespace

void XformQuatToMatrix(Transform *xf) {
    float r[3][3];
    QuatRotation(xf->Quat, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) xf->Rotation[i][j] = r[i][j];
    xf->Flags = (xf->Flags | RotationValid) & ~MatrixValid;
}

void XformMatrixToQuat(Transform *xf) {
    if (!(xf->Flags & RotationValid)) {
        // Only the quaternion is current; there is nothing to derive it from.
        xf->Flags |= QuatValid;
        return;
    }
    const float(*r)[4] = xf->Rotation;
    float w, x, y, z;
    // The diagonal sum plus 1 is 4w² for a unit quaternion, so f is w². Near a half turn w is
    // almost 0 and cannot serve as a divisor, so the other branches start from x, y or z.
    const float f = (r[0][0] + r[1][1] + r[2][2] + 1.0f) / 4.0f;
    if (f > 1e-7) {
        w = std::sqrt(f);
        x = (r[1][2] - r[2][1]) / (4.0f * w);
        y = (r[2][0] - r[0][2]) / (4.0f * w);
        z = (r[0][1] - r[1][0]) / (4.0f * w);
    } else {
        w = 0.0f;
        // With w = 0, r[1][1] + r[2][2] equals -2x², so g is x².
        const float g = -(r[1][1] + r[2][2]) / 2.0f;
        if (g > 1e-7) {
            x = std::sqrt(g);
            y = r[0][1] / (2.0f * x);
            z = r[0][2] / (2.0f * x);
        } else {
            x = 0.0f;
            // With w and x both 0, r[2][2] is 1 - 2y², so h is y².
            const float h = (1.0f - r[2][2]) / 2.0f;
            if (h > 1e-7) {
                y = std::sqrt(h);
                z = r[1][2] / (2.0f * y);
            } else {
                y = 0.0f;
                // Only z is left, and unit length makes it 1: a half turn about the z axis.
                z = 1.0f;
            }
        }
    }
    // q and -q are the same rotation; pick the one whose last non-zero
    // vector component is positive so that equal rotations compare equal.
    if (z < 0.0f || (z == 0.0f && y < 0.0f) || (z == 0.0f && y == 0.0f && x < 0.0f)) {
        // This can make w negative: w = 0.707, z = -0.707 becomes w = -0.707, z = 0.707.
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    xf->Quat[0] = w;
    xf->Quat[1] = x;
    xf->Quat[2] = y;
    xf->Quat[3] = z;
    xf->Flags |= QuatValid;
}

void XformComposeMatrix(Transform *xf) {
    EnsureRotation(xf);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) xf->Matrix[i][j] = xf->Scale * xf->Rotation[i][j];
        xf->Matrix[i][3] = 0.0f;
    }
    // The translation goes in unscaled, so a point is rotated and scaled first and then moved.
    for (int j = 0; j < 3; ++j) xf->Matrix[3][j] = xf->Translation[j];
    xf->Matrix[3][3] = 1.0f;
    xf->Flags |= MatrixValid;
}

void XformRotate(const float m[3][4], Transform *xf) {
    EnsureRotation(xf);
    // Built aside, since each new row needs all three old values of that row.
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = xf->Rotation[i][0] * m[0][j] + xf->Rotation[i][1] * m[1][j] +
                      xf->Rotation[i][2] * m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) xf->Rotation[i][j] = r[i][j];
    // RotationValid stays set, as Rotation is now the only source. Matrix is rebuilt when next
    // needed, Quat only by a call to XformMatrixToQuat.
    xf->Flags &= ~(MatrixValid | QuatValid);
}

void XformScale(float factor, Transform *xf) {
    xf->Scale *= factor;
    xf->Flags &= ~MatrixValid;
}

void XformTranslate(const float v[3], Transform *xf) {
    for (int i = 0; i < 3; ++i) xf->Translation[i] += v[i];
    xf->Flags &= ~MatrixValid;
}

void XformInverse(float out[4][4], const Transform *xf) {
    float r[3][3];
    if (xf->Flags & RotationValid) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = xf->Rotation[i][j];
    } else {
        // The record is const, so a stale rotation is rebuilt in the local copy.
        QuatRotation(xf->Quat, r);
    }
    const float s = xf->Scale == 0.0f ? 1.0f : 1.0f / xf->Scale;
    for (int i = 0; i < 3; ++i) {
        // A rotation's inverse is its transpose; a scale of 2 also halves every entry.
        for (int j = 0; j < 3; ++j) out[i][j] = s * r[j][i];
        out[i][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j)
        out[3][j] = -(xf->Translation[0] * out[0][j] + xf->Translation[1] * out[1][j] +
                      xf->Translation[2] * out[2][j]);
    out[3][3] = 1.0f;
}

float *XformRotateVector(float out[3], const float in[3], Transform *xf) {
    EnsureRotation(xf);
    // This copy is what lets out and in be the same array.
    const float v[3] = {in[0], in[1], in[2]};
    for (int i = 0; i < 3; ++i)
        out[i] = xf->Rotation[i][0] * v[0] + xf->Rotation[i][1] * v[1] + xf->Rotation[i][2] * v[2];
    return out;
}

void ViewProjectPointDepth(const float p[3], int *x, int *y, int *z, float *denominator,
                           View *view) {
    Transform *xf = &view->Transform;
    EnsureMatrix(xf);
    float v[3];
    for (int j = 0; j < 3; ++j)
        v[j] = p[0] * xf->Matrix[0][j] + p[1] * xf->Matrix[1][j] + p[2] * xf->Matrix[2][j] +
               xf->Matrix[3][j];
    float d = 1.0f;
    if (view->Perspective != 0.0f) {
        // With Perspective 0.5, a point at depth 1 gives d = 0.5 and its coordinates double, while
        // depth 0 keeps its size.
        d = 1.0f - view->Perspective * v[2];
        // A point in the eye's plane has no image; it goes to the centre.
        const float f = d == 0.0f ? 0.0f : 1.0f / d;
        for (float &c : v) c *= f;
    }
    // Window y grows downwards, hence the minus sign below. At 100 pixels per unit in a 400 by 300
    // window, (0.5, 0.25) lands on x = 50 + 200 = 250 and y = -25 + 150 = 125.
    const float s = view->PixelsPerUnit;
    *x = TruncToPixel(s * v[0]) + view->WindowWidth / 2;
    *y = TruncToPixel(-(s * v[1])) + view->WindowHeight / 2;
    *z = TruncToPixel(s * v[2]);
    // A value of 0 or less marks a point in or behind the eye's plane.
    if (denominator) *denominator = d;
}

void ViewProjectPoint(const float p[3], int *x, int *y, int *z, View *view) {
    ViewProjectPointDepth(p, x, y, z, nullptr, view);
}
