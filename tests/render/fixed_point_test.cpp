/*
 * Checks the fixed-point helpers at the limits of 32 bits, where wrapping, truncating and
 * saturating give different answers. Most of the tests run a table of inputs through a helper and
 * add the inputs to the failure message, so a broken row can be told from its neighbours. The
 * tests share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/fixed_point.h"

namespace {

// One input pair with both answers, because the two products part ways on large values. 0x40000000
// * 0x20000 is 2^47: bits 16..47 read as INT32_MIN, while the saturating form stays at INT32_MAX.
struct MulCase {
    int32_t a, b, mul, mulSat;
};

// Bits 16..47 of the product; saturation once the high word reaches +-16384.
const MulCase kMulCases[] = {
    {0x10000, 0x10000, 0x10000, 0x10000},
    {0x18000, 0x8000, 0xC000, 0xC000},
    {-0x10000, 0x8000, -0x8000, -0x8000},
    {-1, 1, -1, -1},  // the shift floors
    {0x7FFFFFFF, 0x10000, 0x7FFFFFFF, 0x7FFFFFFF},
    // high word exactly 16384: saturates, while the plain product keeps bits 16..47
    {0x40000000, 0x10000, 0x40000000, 0x7FFFFFFF},
    {0x40000000, 0x20000, static_cast<int32_t>(0x80000000u), 0x7FFFFFFF},
    {0x3FFFFFFF, 0x10000, 0x3FFFFFFF, 0x3FFFFFFF},
    {INT32_MIN, 0x10000, INT32_MIN, INT32_MIN},
    {-0x40000000, 0x10000, -0x40000000, INT32_MIN},  // high word -16384
    // the high word is the floor: -0x3FFFFFFF << 16 has high word -16384
    {-0x3FFFFFFF, 0x10000, -0x3FFFFFFF, INT32_MIN},
    {-0x3FFF0000, 0x10000, -0x3FFF0000, -0x3FFF0000},
};

TEST(FixedPointTest, MulKeepsBits16To47AndMulSatSaturates) {
    for (const MulCase &c : kMulCases) {
        EXPECT_EQ(FixMul(c.a, c.b), c.mul) << c.a << " * " << c.b;
        EXPECT_EQ(FixMulSat(c.a, c.b), c.mulSat) << c.a << " * " << c.b;
    }
}

struct ConvertCase {
    double value;
    int32_t expected;
};

// Conversion drops the fraction toward zero, unlike the product, whose shift floors: -0.1 * 65536
// is -6553.6 and must give -6553, not -6554. 40000.0 would need 2621440000, which is above
// INT32_MAX, so it saturates.
TEST(FixedPointTest, FloatConversionsTruncateAndSaturate) {
    const ConvertCase cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, INT32_MAX},
        {3e9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-3e9, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::nan(""), 0},
    };
    for (const ConvertCase &c : cases) EXPECT_EQ(FloatToInt32Sat(c.value), c.expected) << c.value;
    const ConvertCase fixCases[] = {
        {1.0, 0x10000},    {-0.5, -0x8000},      {0.1, 6553},  // 6553.6 truncated
        {-0.1, -6553},     {40000.0, INT32_MAX},               // a near-parallel reciprocal
        {1e10, INT32_MAX},
    };
    for (const ConvertCase &c : fixCases) EXPECT_EQ(FloatToFix(c.value), c.expected) << c.value;
}

// Only FixAbs saturates here. INT32_MIN has no positive counterpart, so FixNeg returns it
// unchanged. The left shift drops what leaves the top: 0x12345 loses its leading 1.
TEST(FixedPointTest, SumsWrapLikeThirtyTwoBitHardware) {
    EXPECT_EQ(FixAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(FixSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(FixNeg(INT32_MIN), INT32_MIN);
    EXPECT_EQ(FixShiftLeft(0x12345, 16), 0x23450000);
    EXPECT_EQ(FixShiftLeft(-1, 16), -0x10000);
    EXPECT_EQ(FixAbs(INT32_MIN), INT32_MAX);
}

TEST(FixedPointTest, RayParameterSumsSaturateOnTheSideTheyLeave) {
    struct SumCase {
        int32_t a, b, expected;
    };
    const SumCase cases[] = {
        {INT32_MAX - 5, 10, INT32_MAX},
        {INT32_MIN + 5, -10, INT32_MIN},
        {INT32_MAX - 5, 5, INT32_MAX},  // reaching a bound exactly is no overflow
        {INT32_MIN + 5, -5, INT32_MIN},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MIN, -1},  // opposite signs never overflow
        {INT32_MIN, INT32_MAX, -1},
        {-0x30000, 0x10000, -0x20000},
    };
    for (const SumCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(FixAddSat(c.a, c.b), c.expected);
    }
}

}  // namespace
