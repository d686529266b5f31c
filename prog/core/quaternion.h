// Vector and quaternion helpers and the interpolation of rotations and
// oblique plane directions between key frames. Quaternions are w, x, y, z.
#ifndef TESMAR_CORE_QUATERNION_H
#define TESMAR_CORE_QUATERNION_H

struct AnimFrame;

// Scales v to unit length when its squared length is > 0.
void Vec3Normalize(float v[3]);
// Scales q to unit length when its squared length exceeds 1e-10; a
// quaternion too short to normalise is left as it is.
void QuatNormalize(float q[4]);
// Spherical interpolation from q0 (t = 0) to q1 (t = 1), normalised. q1 is
// not flipped to q0's hemisphere (QuatAlignHemisphere does that for key
// frames). out may be q0 or q1.
void QuatSlerp(float out[4], const float q0[4], const float q1[4], float t);
// Interpolates each of the three oblique directions on the sphere.
void UserDirsSlerp(float out[3][3], const float a[3][3], const float b[3][3], float t);
// Negates second's quaternion when it points away from first's, then
// third's when it points away from (the possibly negated) second's.
void QuatAlignHemisphere(AnimFrame *first, AnimFrame *second, AnimFrame *third);

#endif
