/*
 * Checks the mapping of float and double samples to bytes, the running minimum and maximum of a
 * series, and two small number helpers. A mapping is made from its limits first and then applied
 * value by value; a range must be initialised before values are added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "formats/value_mapping.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(ValueMappingTest, MapsRangeOntoBytes) {
    struct Case {
        float min, max, v;
        int expected;
    } cases[] = {
        {0, 1000, 500, 127},  // 500 * 0.255 = 127.5, truncated
        {0, 1000, 1000, 255},
        {0, 1000, 1001, 255},
        {0, 1000, -1, 0},
        {-10, 10, 0, 127},
        {0, 1, NaN, 0},
        {0, 1, kInf, 255},
        {0, 1, -kInf, 0},
        // A constant volume: the one value and below give 0, above 255.
        {7, 7, 7, 0},
        {7, 7, 6, 0},
        {7, 7, 8, 255},
        {7, 7, NaN, 0},
    };
    // Each case runs through the float and the double mapping, which must agree, also for NaN and
    // a range of zero width.
    for (const Case &c : cases) {
        ValueMapping m = ValueMappingMake(c.min, c.max);
        EXPECT_EQ(ValueMapFloat(m, c.v), c.expected) << c.min << ".." << c.max << " v " << c.v;
        ValueMappingDouble d = ValueMappingDoubleMake(c.min, c.max);
        EXPECT_EQ(ValueMapDouble(d, c.v), c.expected)
            << "double " << c.min << ".." << c.max << " v " << c.v;
    }
}

TEST(ValueMappingTest, DoubleKeepsPrecisionThatFloatLoses) {
    // 1 + 1e-9 is 1 in single precision but lies mid-range in double.
    ValueMappingDouble d = ValueMappingDoubleMake(1.0, 1.0 + 2e-9);
    // The value lies halfway: 1e-9 / 2e-9 * 255 = 127.5, cut to 127.
    EXPECT_EQ(ValueMapDouble(d, 1.0 + 1e-9), 127);
}

TEST(ValueMappingTest, RangeSkipsNaN) {
    struct Case {
        const char *name;
        std::vector<double> values;
        int seen;
        double min, max;
    } cases[] = {
        {"plain", {3, -1, 7}, 1, -1, 7},
        {"NaN first", {std::nan(""), 4, 2}, 1, 2, 4},
        {"NaN between", {1, std::nan(""), 5}, 1, 1, 5},
        {"only NaN", {std::nan("")}, 0, 0, 0},
        {"none", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ValueRange r;
        ValueRangeInit(&r);
        // NaN neither sets Seen nor moves a limit. With nothing counted Min and Max stay 0, so
        // Seen alone tells an empty range from a real 0..0.
        for (double v : c.values) ValueRangeAdd(&r, v);
        EXPECT_EQ(r.Seen, c.seen) << c.name;
        EXPECT_EQ(r.Min, c.min) << c.name;
        EXPECT_EQ(r.Max, c.max) << c.name;
    }
}

TEST(ValueMappingTest, ProgressAndIntegerConversion) {
    // The last index gives 1, so index 1 of 3 is 1 / 2. Counts of 1 and 0 have no such span and
    // must give 0.
    EXPECT_EQ(ProgressFraction(0, 1), 0.0f);
    EXPECT_EQ(ProgressFraction(0, 0), 0.0f);
    EXPECT_EQ(ProgressFraction(1, 3), 0.5f);
    EXPECT_EQ(ProgressFraction(2, 3), 1.0f);

    struct Case {
        double v;
        int ok, out;
    } cases[] = {
        {12.9, 1, 12},
        {-12.9, 1, -12},
        {2147483647.0, 1, 2147483647},
        {-2147483648.0, 1, -2147483647 - 1},
        {2147483648.0, 0, 99},
        {-2147483649.0, 0, 99},
        {1e20, 0, 99},
        {std::nan(""), 0, 99},
    };
    for (const Case &c : cases) {
        // A refused value must leave the output alone, so 99 has to survive the call.
        int out = 99;
        EXPECT_EQ(ValueToInt32(c.v, &out), c.ok) << c.v;
        EXPECT_EQ(out, c.out) << c.v;
    }
}

}  // namespace
