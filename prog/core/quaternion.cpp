#include "core/quaternion.h"

#include <cmath>

#include "surfaces.h"

namespace {

// acos of a dot product of unit vectors, which rounding can push a hair
// outside [-1, 1] where acos has no value.
float AcosClamped(float m) {
    if (m > 1.0f) m = 1.0f;
    if (m < -1.0f) m = -1.0f;
    return std::acos(m);
}

float QuatDot(const float a[4], const float b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void QuatNegate(float q[4]) {
    for (int i = 0; i < 4; ++i) q[i] = -q[i];
}

}  // namespace

void Vec3Normalize(float v[3]) {
    const float n = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (n > 0.0f) {
        const float k = 1.0f / std::sqrt(n);
        for (int i = 0; i < 3; ++i) v[i] *= k;
    }
}

void QuatNormalize(float q[4]) {
    const float n = QuatDot(q, q);
    if (n > 1e-10) {
        const float k = 1.0f / std::sqrt(n);
        for (int i = 0; i < 4; ++i) q[i] *= k;
    }
}

void QuatSlerp(float out[4], const float q0[4], const float q1[4], float t) {
    const float m = QuatDot(q0, q1);
    float r[4];
    if (m * m > 0.99999) {
        // Equal or opposite rotations: the arc is too short (or undefined)
        // to divide by its sine.
        for (int i = 0; i < 4; ++i) r[i] = q0[i];
    } else {
        const float theta = std::acos(m);
        const float sine = std::sin(theta);
        const float a = std::sin((1.0f - t) * theta) / sine;
        const float b = std::sin(t * theta) / sine;
        for (int i = 0; i < 4; ++i) r[i] = a * q0[i] + b * q1[i];
    }
    QuatNormalize(r);
    for (int i = 0; i < 4; ++i) out[i] = r[i];
}

void UserDirsSlerp(float out[3][3], const float a[3][3], const float b[3][3], float t) {
    float r[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) r[k][i] = t > 0.9999 ? b[k][i] : a[k][i];
        if (t < 0.0001 || t > 0.9999) continue;
        const float m = a[k][0] * b[k][0] + a[k][1] * b[k][1] + a[k][2] * b[k][2];
        if (m > 0.9999) continue;
        const float theta = AcosClamped(m);
        const float sine = std::sin(theta);
        const float wa = std::sin((1.0f - t) * theta);
        const float wb = std::sin(t * theta);
        float d[3];
        for (int i = 0; i < 3; ++i) d[i] = (wa * a[k][i] + wb * b[k][i]) / sine;
        const float n = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // Opposite directions have no arc between them and cancel out; the
        // plane then keeps its first direction rather than losing it.
        if (!(n > 1e-10)) continue;
        const float kn = 1.0f / std::sqrt(n);
        for (int i = 0; i < 3; ++i) r[k][i] = d[i] * kn;
    }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) out[k][i] = r[k][i];
}

void QuatAlignHemisphere(AnimFrame *first, AnimFrame *second, AnimFrame *third) {
    if (QuatDot(first->Transform.Quat, second->Transform.Quat) < 0.0f)
        QuatNegate(second->Transform.Quat);
    if (QuatDot(third->Transform.Quat, second->Transform.Quat) < 0.0f)
        QuatNegate(third->Transform.Quat);
}
