// The number syntax of the fields: what reads as a number, what value it
// gives, and the texts that must fail.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "controls/number_parse.h"

namespace {

// Only Value compares against the number in the row; for the other outcomes that column is a
// filler 0.
enum Expect { Fails, Value, PlusInf, MinusInf, NaN };

struct FloatCase {
    const char *text;
    // Decides whether "nan" is a value or a failure; the table holds the same text both ways.
    bool allowNaN;
    Expect expect;
    float value;
};

// The exponent letter may be d or e in either case, but needs digits after it, so "1e" and "1e+"
// fail. One side of the point may be empty, not both. A minus is allowed before inf, a plus is
// not. With NaN allowed, "NaNxyz" passes too, so text after those three letters is not checked.
const FloatCase kFloatCases[] = {
    {"1.5d2", false, Value, 150.0f},
    {"1.5E2", false, Value, 150.0f},
    {"1.5D+2", false, Value, 150.0f},
    {".5", false, Value, 0.5f},
    {"5.", false, Value, 5.0f},
    {"  12", false, Value, 12.0f},
    {"12  \t\r\n", false, Value, 12.0f},
    {"-0.25", false, Value, -0.25f},
    {"+7", false, Value, 7.0f},
    {"1e-2", false, Value, 0.01f},
    {"0.333333", false, Value, 0.333333f},
    {"123456789012", false, Value, 123456789012.0f},
    {".", false, Fails, 0},
    {"e5", false, Fails, 0},
    {"1e", false, Fails, 0},
    {"1e+", false, Fails, 0},
    {"12 a", false, Fails, 0},
    {"1.2.3", false, Fails, 0},
    {"1,5", false, Fails, 0},
    {"", false, Fails, 0},
    {"   ", false, Fails, 0},
    {"-", false, Fails, 0},
    {"inf", false, PlusInf, 0},
    {"INF", false, PlusInf, 0},
    {"infinity", false, PlusInf, 0},
    {"-Inf", false, MinusInf, 0},
    {"+inf", false, Fails, 0},
    {"nan", false, Fails, 0},
    {"nan", true, NaN, 0},
    {"NaNxyz", true, NaN, 0},
    // Zero stays zero whatever its exponent; a plain product would be NaN.
    {"0e400", false, Value, 0.0f},
    {"0.000e99999999999999999999", false, Value, 0.0f},
    // Beyond the float range: an infinity of the sign, never a bad conversion.
    {"1e39", false, PlusInf, 0},
    {"-1e400", false, MinusInf, 0},
    {"1e99999999999999999999", false, PlusInf, 0},
    {"1e-400", false, Value, 0.0f},
    {"1e-99999999999999999999", false, Value, 0.0f},
    {"3.4028235e38", false, Value, FLT_MAX},
    {"1e38", false, Value, 1e38f},
};

TEST(FloatParse, ReadsTheFieldSyntax) {
    for (const FloatCase &c : kFloatCases) {
        // No row expects 12345, so a parse that returns true without storing a result is caught.
        float v = 12345.0f;
        bool ok = FloatParse(c.text, c.allowNaN, &v);
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        if (c.expect == Fails) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        switch (c.expect) {
        // Exact equality on purpose: the parsed float must be the same one the compiler makes from
        // the literal, with no tolerance.
        case Value: EXPECT_EQ(v, c.value); break;
        case PlusInf: EXPECT_TRUE(FloatIsInfinite(v) && v > 0) << v; break;
        case MinusInf: EXPECT_TRUE(FloatIsInfinite(v) && v < 0) << v; break;
        // NaN is unequal even to itself, so it cannot go through EXPECT_EQ.
        case NaN: EXPECT_TRUE(FloatIsNaN(v)) << v; break;
        default: break;
        }
    }
}

TEST(FloatParse, NegativeZeroKeepsItsSign) {
    float v = 1;
    ASSERT_TRUE(FloatParse("-0e500", false, &v));
    EXPECT_EQ(v, 0.0f);
    // -0.0f == 0.0f holds, so the comparison above cannot see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(v));
}

// FLT_MAX is the largest finite float, right next to infinity, and so the row most likely to
// expose a sloppy test for it.
TEST(FloatBits, TellNaNAndInfinityApart) {
    struct Case {
        float f;
        bool nan, inf;
    } cases[] = {
        {FloatNaN, true, false},
        {FloatPlusInfinity, false, true},
        {FloatMinusInfinity, false, true},
        {FLT_MAX, false, false},
        {0.0f, false, false},
        {-FLT_MIN, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FloatIsNaN(c.f), c.nan) << c.f;
        EXPECT_EQ(FloatIsInfinite(c.f), c.inf) << c.f;
    }
}

struct IntCase {
    const char *text;
    bool ok;
    // 64 bits wide so that a result outside the int range can be told from one at its edge.
    int64_t value;
};

// A lone sign reads as 0. 2147483648, one past INT_MAX, comes back exact, while the 26-digit
// entries stop at plus or minus 4294967296, which is 2^32.
const IntCase kIntCases[] = {
    {"-5", true, -5},
    {"+5", true, 5},
    {"0", true, 0},
    {"-", true, 0},
    {"+", true, 0},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483648LL},
    {"5-", false, 0},
    {"--5", false, 0},
    {"1.0", false, 0},
    {"1e3", false, 0},
    {"1 2", false, 0},
    {"0x10", false, 0},
    // Past 32 bits the value saturates just outside the int32 range, so the
    // range check reports it rather than a wrapped value.
    {"2147483648", true, 2147483648LL},
    {"99999999999999999999999999", true, 4294967296LL},
    {"-99999999999999999999999999", true, -4294967296LL},
};

TEST(IntegerParse, AcceptsOnlyASignAndDigits) {
    for (const IntCase &c : kIntCases) {
        int64_t v = 777;
        bool ok = IntegerParse(c.text, &v);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The 0 in failing rows is a filler: what v holds after a failure is not checked.
        if (ok && c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
