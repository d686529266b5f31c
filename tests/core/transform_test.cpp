/*
 * Checks the transform, projection and quaternion routines against values worked out by hand. A
 * transform keeps its rotation as a quaternion and as a 3 x 3 matrix, beside a composed 4 x 4
 * matrix, and flag bits say which of these are current. The helpers mark one form as valid, so the
 * routine called next has to derive the others and keep the flags right. Quaternions are stored w,
 * x, y, z, and matrices act on row vectors, with the translation in the last row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/quaternion.h"
#include "core/transform_math.h"
#include "surfaces.h"
#include "view.h"

namespace {

// The rotation every new view starts with, to five places (so its length
// is 1 only to about 2e-6).
const float kDefaultQuat[4] = {0.58794f, 0.39285f, 0.13795f, 0.69352f};

// The same rotation at full precision, for round trips that would show the
// rounding above.
const float *UnitDefaultQuat() {
    // Being static, the array outlives the call and is shared by all callers; it is filled once
    // but normalised again on each call.
    static float q[4] = {kDefaultQuat[0], kDefaultQuat[1], kDefaultQuat[2], kDefaultQuat[3]};
    QuatNormalize(q);
    return q;
}

// Zeroing clears the flags, the translation and both matrices; then only QuatValid is set, so a
// routine that needs the rotation matrix has to rebuild it from q. q is copied as given, not
// normalised.
Transform QuatTransform(const float q[4], float scale = 1.0f) {
    Transform xf;
    std::memset(&xf, 0, sizeof xf);
    std::memcpy(xf.Quat, q, sizeof xf.Quat);
    xf.Flags = QuatValid;
    xf.Scale = scale;
    return xf;
}

Transform RotationTransform(const float r[3][3]) {
    Transform xf;
    std::memset(&xf, 0, sizeof xf);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) xf.Rotation[i][j] = r[i][j];
    xf.Flags = RotationValid;
    xf.Scale = 1.0f;
    return xf;
}

struct QuatMatrixCase {
    const char *What;
    float Quat[4];
    float R[3][3];
};

const float S = 0.70710678f;

// Each quaternion already has its last non-zero vector component positive, so the reverse
// conversion can be compared with it directly. For the default view R[0][1] = 2(xy + wz) =
// 2(0.0542 + 0.4078), about 0.9239. The half turns have w = 0, where dividing by w would fail.
const QuatMatrixCase QuatMatrixCases[] = {
    {"identity", {1, 0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"half turn about x", {0, 1, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
    {"half turn about y", {0, 0, 1, 0}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
    {"half turn about z", {0, 0, 0, 1}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {"quarter turn about z", {S, 0, 0, S}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    {"default view",
     {kDefaultQuat[0], kDefaultQuat[1], kDefaultQuat[2], kDefaultQuat[3]},
     {{0, 0.9239f, 0.3827f}, {-0.7071f, -0.2706f, 0.6533f}, {0.7071f, -0.2706f, 0.6533f}}},
};

TEST(TransformMath, QuaternionGivesRotationMatrix) {
    for (const QuatMatrixCase &c : QuatMatrixCases) {
        SCOPED_TRACE(c.What);
        Transform xf = QuatTransform(c.Quat);
        // The composed matrix is falsely marked current, so that the conversion has a flag to
        // clear.
        xf.Flags |= MatrixValid;
        XformQuatToMatrix(&xf);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(xf.Rotation[i][j], c.R[i][j], 2e-4) << i << "," << j;
        EXPECT_TRUE(xf.Flags & RotationValid);
        EXPECT_TRUE(xf.Flags & QuatValid);
        EXPECT_FALSE(xf.Flags & MatrixValid) << "the old composed matrix no longer matches";
    }
}

TEST(TransformMath, RotationMatrixGivesCanonicalQuaternion) {
    for (const QuatMatrixCase &c : QuatMatrixCases) {
        SCOPED_TRACE(c.What);
        Transform xf = RotationTransform(c.R);
        XformMatrixToQuat(&xf);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(xf.Quat[i], c.Quat[i], 2e-4) << i;
        EXPECT_TRUE(xf.Flags & QuatValid);
    }
}

// q and -q are one rotation; the quaternion read back from a matrix has its
// last non-zero vector component positive whatever sign it was built with.
TEST(TransformMath, MatrixToQuaternionChoosesOneSign) {
    // The first five need their sign turned. The last does not: its z is already positive, so its
    // w stays negative, which shows that w has no say in the choice. (0, S, -S, 0) should come
    // back as (0, -S, S, 0).
    const float cases[][4] = {
        {-UnitDefaultQuat()[0], -UnitDefaultQuat()[1], -UnitDefaultQuat()[2],
         -UnitDefaultQuat()[3]},
        {0, S, -S, 0},  // half turn about (1, -1, 0): z = 0, y < 0
        {0, -1, 0, 0},  // half turn about -x: y = z = 0, x < 0
        {0, 0, -1, 0},  // half turn about -y
        {0, 0, 0, -1},  // half turn about -z
        {-0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const auto &q : cases) {
        Transform xf = QuatTransform(q);
        XformQuatToMatrix(&xf);
        // With this flag cleared the matrix is the only valid form, so the quaternion must be
        // computed from it.
        xf.Flags &= ~QuatValid;
        XformMatrixToQuat(&xf);
        const float *got = xf.Quat;
        // Goes from z back to x and judges by the first component that is not zero.
        const bool flipped =
            got[3] < 0 || (got[3] == 0 && got[2] < 0) || (got[3] == 0 && got[2] == 0 && got[1] < 0);
        EXPECT_FALSE(flipped) << q[0] << " " << q[1] << " " << q[2] << " " << q[3];
        // Same rotation: the matrix rebuilt from the result matches.
        Transform back = QuatTransform(got);
        XformQuatToMatrix(&back);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(back.Rotation[i][j], xf.Rotation[i][j], 1e-5);
    }
}

TEST(TransformMath, MatrixToQuaternionKeepsQuaternionWhenMatrixIsStale) {
    Transform xf = QuatTransform(kDefaultQuat);
    // Rotation holds garbage that must not be read.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) xf.Rotation[i][j] = 9.0f;
    XformMatrixToQuat(&xf);
    // Equality is exact: the five-place quaternion is about 2e-6 too long, so even normalising it
    // would change its digits and fail here.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(xf.Quat[i], kDefaultQuat[i]);
}

// Row by column product. out must not be a or b, since it is written while both are still being
// read.
void Multiply4(float out[4][4], const float a[4][4], const float b[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
            out[i][j] = s;
        }
}

struct InverseCase {
    const char *What;
    float Quat[4];
    float Scale;
    float Translation[3];
};

const InverseCase InverseCases[] = {
    {"identity", {1, 0, 0, 0}, 1.0f, {0, 0, 0}},
    {"new view", {0.58794f, 0.39285f, 0.13795f, 0.69352f}, 0.5f, {0, 0, 0}},
    {"moved and zoomed", {0.58794f, 0.39285f, 0.13795f, 0.69352f}, 2.5f, {0.3f, -1.2f, 4.0f}},
    {"half turn, shrunk", {0, 0, 1, 0}, 0.125f, {-2.0f, 0.5f, 0.25f}},
};

TEST(TransformMath, InverseTimesComposedIsIdentity) {
    for (const InverseCase &c : InverseCases) {
        SCOPED_TRACE(c.What);
        float q[4] = {c.Quat[0], c.Quat[1], c.Quat[2], c.Quat[3]};
        // At unit length the rotation matrix is orthogonal; the five-place table values alone
        // would add their own error to the products below.
        QuatNormalize(q);
        Transform xf = QuatTransform(q, c.Scale);
        std::memcpy(xf.Translation, c.Translation, sizeof xf.Translation);
        float inverse[4][4];
        // Only the quaternion is valid: both must rebuild the rotation.
        XformInverse(inverse, &xf);
        XformComposeMatrix(&xf);
        EXPECT_TRUE(xf.Flags & MatrixValid);
        float product[4][4];
        Multiply4(product, xf.Matrix, inverse);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 2e-5) << i << "," << j;
        Multiply4(product, inverse, xf.Matrix);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 2e-5) << i << "," << j;
    }
}

// A scale of zero has no reciprocal. The upper 3 x 3 part must then be the plain transpose of the
// rotation, as it would be for a scale of 1.
TEST(TransformMath, InverseOfZeroScaleUsesUnscaledTranspose) {
    Transform xf = QuatTransform(kDefaultQuat, 0.0f);
    XformQuatToMatrix(&xf);
    xf.Translation[0] = 1.0f;
    float inverse[4][4];
    XformInverse(inverse, &xf);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(inverse[i][j], xf.Rotation[j][i]);
        EXPECT_EQ(inverse[i][3], 0.0f);
        // The last row is -T times the transpose; T = (1, 0, 0) picks out the transpose's first
        // row, negated.
        EXPECT_FLOAT_EQ(inverse[3][i], -inverse[0][i]);
    }
    EXPECT_EQ(inverse[3][3], 1.0f);
}

TEST(TransformMath, OperationsKeepFlagsHonest) {
    Transform xf = QuatTransform(kDefaultQuat, 0.5f);
    XformComposeMatrix(&xf);
    EXPECT_EQ(xf.Flags, RotationValid | MatrixValid | QuatValid);

    // The factor multiplies the present scale, 0.5 * 2 = 1, exact in floats. The rotation does not
    // depend on it, so only the composed matrix goes stale.
    XformScale(2.0f, &xf);
    EXPECT_EQ(xf.Scale, 1.0f);
    EXPECT_EQ(xf.Flags, RotationValid | QuatValid);
    // Sets MatrixValid again; without it the moves below would have no flag to clear.
    XformComposeMatrix(&xf);

    const float move[3] = {1, 2, 3};
    XformTranslate(move, &xf);
    XformTranslate(move, &xf);
    EXPECT_EQ(xf.Translation[2], 6.0f);
    EXPECT_EQ(xf.Flags, RotationValid | QuatValid);
    XformComposeMatrix(&xf);
    EXPECT_EQ(xf.Matrix[3][1], 4.0f);

    const float turn[3][4] = {{0, 1, 0, 7}, {-1, 0, 0, 7}, {0, 0, 1, 7}};
    XformRotate(turn, &xf);
    EXPECT_EQ(xf.Flags, RotationValid);
}

// Turning the identity by a quarter turn about z and reading the quaternion
// back gives that quarter turn; turning it again gives the half turn.
TEST(TransformMath, RotateComposesOnTheRight) {
    const float identity[4] = {1, 0, 0, 0};
    Transform xf = QuatTransform(identity);
    const float quarter[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
    XformRotate(quarter, &xf);  // rebuilds R from the quaternion first
    XformMatrixToQuat(&xf);
    EXPECT_NEAR(xf.Quat[0], S, 1e-6);
    EXPECT_NEAR(xf.Quat[3], S, 1e-6);
    XformRotate(quarter, &xf);
    XformMatrixToQuat(&xf);
    EXPECT_NEAR(xf.Quat[0], 0.0f, 1e-6);
    EXPECT_NEAR(xf.Quat[3], 1.0f, 1e-6);

    // R * M with a non-symmetric pair tells the order apart.
    const float tilt[3][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}};
    Transform a = QuatTransform(identity);
    XformRotate(quarter, &a);
    XformRotate(tilt, &a);
    // The first row of quarter, (0, 1, 0), picks the second row of tilt, (0, 0, 1). In the other
    // order the first row would be (0, 1, 0).
    const float expected[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(a.Rotation[i][j], expected[i][j]) << i << "," << j;
}

// The row vector is turned by hand as v R, and the routine then multiplies by R from the left.
// That returns v only for an orthogonal R, hence the full-precision quaternion.
TEST(TransformMath, RotateVectorUndoesRotationOfARowVector) {
    Transform xf = QuatTransform(UnitDefaultQuat());
    XformQuatToMatrix(&xf);
    const float v[3] = {0.3f, -0.4f, 0.866f};
    float rotated[3];
    for (int j = 0; j < 3; ++j)
        rotated[j] = v[0] * xf.Rotation[0][j] + v[1] * xf.Rotation[1][j] + v[2] * xf.Rotation[2][j];
    xf.Flags = QuatValid;  // must rebuild R itself
    float *result = XformRotateVector(rotated, rotated, &xf);
    EXPECT_EQ(result, rotated);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rotated[i], v[i], 1e-6) << i;
}

struct ProjectCase {
    const char *What;
    float Perspective;
    float Point[3];
    int X, Y, Z;
    float Denominator;
};

// A 256 x 256 window, 128 pixels per unit, identity rotation and scale 1.
const ProjectCase kProjectCases[] = {
    {"parallel", 0.0f, {0.5f, 0.25f, -0.5f}, 192, 96, -64, 1.0f},
    {"centre", 0.0f, {0, 0, 0}, 128, 128, 0, 1.0f},
    {"truncates towards zero, not down", 0.0f, {-0.0039f, -0.0039f, -0.0039f}, 128, 128, 0, 1.0f},
    {"perspective enlarges near points", 0.5f, {0.5f, 0.5f, 1.0f}, 256, 0, 256, 0.5f},
    {"point in the eye plane goes to the centre", 0.5f, {0.7f, -0.3f, 2.0f}, 128, 128, 0, 0.0f},
};

View ProjectionView(float perspective) {
    View view;
    std::memset(&view, 0, sizeof view);
    const float identity[4] = {1, 0, 0, 0};
    view.Transform = QuatTransform(identity);
    view.WindowWidth = view.WindowHeight = 256;
    view.PixelsPerUnit = 128.0f;
    view.Perspective = perspective;
    return view;
}

TEST(TransformMath, ProjectPointToWindowPixels) {
    for (const ProjectCase &c : kProjectCases) {
        SCOPED_TRACE(c.What);
        View view = ProjectionView(c.Perspective);
        int x = -1, y = -1, z = -1;
        float d = -1.0f;
        ViewProjectPointDepth(c.Point, &x, &y, &z, &d, &view);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(z, c.Z);
        EXPECT_FLOAT_EQ(d, c.Denominator);
        EXPECT_TRUE(view.Transform.Flags & MatrixValid);
        int x2 = -1, y2 = -1, z2 = -1;
        ViewProjectPoint(c.Point, &x2, &y2, &z2, &view);
        EXPECT_EQ(x2, c.X);
        EXPECT_EQ(y2, c.Y);
        EXPECT_EQ(z2, c.Z);
    }
}

// Points far off screen (or just short of the eye plane) stay off the
// window on the correct side instead of wrapping round.
TEST(TransformMath, ProjectFarPointsStayOffWindow) {
    View view = ProjectionView(0.5f);
    // The offsets come to 1.28e32 pixels, far beyond an int, so they must be held at a large value
    // that keeps the sign.
    const float far[3] = {1e30f, -1e30f, 0};
    int x, y, z;
    ViewProjectPoint(far, &x, &y, &z, &view);
    EXPECT_GT(x, 256);
    EXPECT_GT(y, 256);
    // The float nearest 1.9999999 is 2 - 2^-23, so the denominator is 2^-24 and the x offset -128
    // * 2^24 = -2^31, at the very edge of a 32-bit int. The depth is about twice that size.
    const float nearEye[3] = {-1.0f, 1.0f, 1.9999999f};
    ViewProjectPoint(nearEye, &x, &y, &z, &view);
    EXPECT_LT(x, 0);
    EXPECT_LT(y, 0);
    EXPECT_GT(z, 256);
}

// There is no arc between these inputs, and the sine of the angle, by which a slerp normally
// divides, is zero. The result takes its sign from the first input, hence -0.5 in the third case.
TEST(Quaternion, SlerpOfARotationWithItselfOrItsNegationIsTheFirst) {
    const float q[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float minus[4] = {-0.5f, -0.5f, -0.5f, -0.5f};
    const float doubled[4] = {1, 1, 1, 1};
    struct {
        const float *Q0, *Q1;
        float T;
        float Expected;
    } cases[] = {
        {q, q, 0.3f, 0.5f},
        {q, minus, 0.3f, 0.5f},
        {minus, q, 0.7f, -0.5f},
        {doubled, q, 0.5f, 0.5f},  // the result is normalised
    };
    for (const auto &c : cases) {
        float out[4];
        QuatSlerp(out, c.Q0, c.Q1, c.T);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.Expected);
    }
}

TEST(Quaternion, SlerpFollowsTheArc) {
    const float identity[4] = {1, 0, 0, 0};
    const float quarterZ[4] = {S, 0, 0, S};
    const float pi = 3.14159265f;
    const float ts[] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (float t : ts) {
        float out[4];
        QuatSlerp(out, identity, quarterZ, t);
        const float half = t * pi / 4.0f;  // half the angle turned so far
        EXPECT_NEAR(out[0], std::cos(half), 1e-6) << t;
        EXPECT_NEAR(out[1], 0.0f, 1e-6) << t;
        EXPECT_NEAR(out[2], 0.0f, 1e-6) << t;
        EXPECT_NEAR(out[3], std::sin(half), 1e-6) << t;
    }
    float q[4] = {1, 0, 0, 0};
    QuatSlerp(q, q, quarterZ, 0.5f);  // the output may be an input
    EXPECT_NEAR(q[3], std::sin(pi / 8.0f), 1e-6);
}

// (0, 3, 0, 4) has length 5 and is divided by it. A length of 1e-6 already counts as too short, so
// that input comes back unchanged.
TEST(Quaternion, NormaliseLeavesTooShortQuaternionsAlone) {
    struct {
        float In[4];
        float Out[4];
    } cases[] = {
        {{2, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{1e-6f, 0, 0, 0}, {1e-6f, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (auto &c : cases) {
        QuatNormalize(c.In);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.In[i], c.Out[i]);
    }
    float zero[3] = {0, 0, 0};
    Vec3Normalize(zero);
    EXPECT_EQ(zero[0], 0.0f);
    float v[3] = {3, 0, -4};
    Vec3Normalize(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], -0.8f);
}

const float DirsA[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const float kDirsB[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}};

// At t = 0.00005 a true arc would give y = 7.9e-5, well above the tolerance of 1e-6. So close to
// an end, the end direction itself is expected.
TEST(Quaternion, UserDirectionsInterpolateOnTheSphere) {
    struct {
        float T;
        float Expected[3][3];
    } cases[] = {
        {0.00005f, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {0.99995f, {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}}},
        {0.5f, {{S, S, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const auto &c : cases) {
        float out[3][3];
        UserDirsSlerp(out, DirsA, kDirsB, c.T);
        // Directions 0 and 1; direction 2 is checked below.
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(out[k][i], c.Expected[k][i], 1e-6) << c.T << " " << k;
    }
}

// Opposite directions have no arc between them; every t must still give a
// unit vector, never zero or NaN, since planes are cut along it.
TEST(Quaternion, OppositeUserDirectionsStayUnitVectors) {
    const float ts[] = {0.1f, 0.3f, 0.5f, 0.9f};
    for (float t : ts) {
        float out[3][3];
        UserDirsSlerp(out, DirsA, kDirsB, t);
        const float n = out[2][0] * out[2][0] + out[2][1] * out[2][1] + out[2][2] * out[2][2];
        EXPECT_NEAR(n, 1.0f, 1e-5) << t;
    }
    // A dot product pushed past -1 by rounding.
    const float a[3][3] = {{0.6f, 0.8f, 0}, {1, 0, 0}, {1, 0, 0}};
    // The dot product is about -1.00000014, for which the arc cosine is NaN unless the value is
    // first held at -1.
    const float b[3][3] = {{-0.6000001f, -0.8000001f, 0}, {1, 0, 0}, {1, 0, 0}};
    float out[3][3];
    UserDirsSlerp(out, a, b, 0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(out[0][i]));
}

// The second frame is settled before the third is compared with it. In p, n, p the second turns
// into p and the third stays; measured against the unflipped n, the third would be turned too.
TEST(Quaternion, AlignHemisphereFlipsEachToItsPredecessor) {
    const float p[4] = {S, 0, 0, S};
    const float n[4] = {-S, 0, 0, -S};
    struct {
        const char *What;
        const float *Q[3];
        float Sign2, Sign3;  // expected signs of second and third relative to their input
    } cases[] = {
        {"all agree", {p, p, p}, 1, 1},
        {"second away", {p, n, p}, -1, 1},  // after flipping second, third agrees with it
        {"third away", {p, p, n}, 1, -1},
        {"second away, third with it", {p, n, n}, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        AnimFrame frames[3];
        std::memset(frames, 0, sizeof frames);
        for (int k = 0; k < 3; ++k) std::memcpy(frames[k].Transform.Quat, c.Q[k], sizeof(float[4]));
        QuatAlignHemisphere(&frames[0], &frames[1], &frames[2]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(frames[0].Transform.Quat[i], c.Q[0][i]);
            EXPECT_EQ(frames[1].Transform.Quat[i], c.Sign2 * c.Q[1][i]);
            EXPECT_EQ(frames[2].Transform.Quat[i], c.Sign3 * c.Q[2][i]);
        }
    }
    // The same frame as second and third (the end of an open script).
    AnimFrame two[2];
    std::memset(two, 0, sizeof two);
    std::memcpy(two[0].Transform.Quat, p, sizeof p);
    std::memcpy(two[1].Transform.Quat, n, sizeof n);
    // Flipped once as the second frame, it then agrees with itself as the third and must not be
    // flipped back.
    QuatAlignHemisphere(&two[0], &two[1], &two[1]);
    EXPECT_EQ(two[1].Transform.Quat[0], S);
}

}  // namespace
