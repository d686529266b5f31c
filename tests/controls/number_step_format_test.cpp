// Arrow steps and the printing of values with a field's format.
#include <gtest/gtest.h>

#include <locale.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/number_format.h"
#include "controls/number_parse.h"
#include "controls/number_step.h"

namespace {

struct StepCase {
    float x;
    bool up;
    // A step of 0 selects the tenths-or-units rule. Just one bound is used per row: max when going
    // up, min when going down.
    float step, min, max;
    float expected;
};

const float kInf = FloatPlusInfinity;

// With step 0 the value moves to the next multiple, not by a fixed amount: 0.35 goes up to 0.4,
// not 0.45, and 2.5 goes to 3 or 2. At exactly 1 the direction decides: down gives 0.9, while 7
// down gives 6. An explicit step is added as it is and then held: 0.9 + 0.25 = 1.15 becomes 1.
const StepCase kStepCases[] = {
    // Step 0: tenths below 1 in magnitude, whole units above.
    {0.35f, true, 0, -kInf, kInf, 0.4f},
    {0.35f, false, 0, -kInf, kInf, 0.3f},
    {2.5f, true, 0, -kInf, kInf, 3.0f},
    {2.5f, false, 0, -kInf, kInf, 2.0f},
    {0.95f, true, 0, 0, 1, 1.0f},
    {1.0f, true, 0, 0, 1, 1.0f},
    {1.0f, false, 0, 0, 1, 0.9f},
    {0.0f, true, 0, -kInf, kInf, 0.1f},
    {0.0f, false, 0, -kInf, kInf, -0.1f},
    {-0.35f, true, 0, -kInf, kInf, -0.3f},
    {-0.35f, false, 0, -kInf, kInf, -0.4f},
    {-2.5f, true, 0, -kInf, kInf, -2.0f},
    {-2.5f, false, 0, -kInf, kInf, -3.0f},
    {-1.0f, true, 0, -kInf, kInf, -0.9f},
    {7.0f, false, 0, -kInf, kInf, 6.0f},
    {0.05f, false, 0, 0, 1, 0.0f},
    {0.05f, false, 0, -kInf, kInf, 0.0f},
    {-0.05f, true, 0, -kInf, kInf, 0.0f},
    {-1.0f, true, 1, -kInf, kInf, 0.0f},
    // An explicit step, held within the range.
    {0.5f, true, 0.25f, 0, 1, 0.75f},
    {0.9f, true, 0.25f, 0, 1, 1.0f},
    {0.1f, false, 0.25f, 0, 1, 0.0f},
    // Values far beyond the integers stay defined.
    {FLT_MAX, true, 0, -kInf, kInf, FLT_MAX},
    {kInf, true, 0, -kInf, kInf, kInf},
    {-kInf, false, 0, -kInf, kInf, -kInf},
};

TEST(FloatStep, MovesByTenthsOrUnitsWithinTheRange) {
    for (const StepCase &c : kStepCases) {
        float r = c.up ? FloatStepUp(c.x, c.step, c.max) : FloatStepDown(c.x, c.step, c.min);
        // Compared exactly, so 0.35 must land on the very float 0.4f.
        EXPECT_EQ(r, c.expected) << (c.up ? "up from " : "down from ") << c.x << " step " << c.step;
        // 0.0f and -0.0f compare equal, so the sign is checked apart. It matters for -0.05 going
        // up, which must reach plain 0.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << "no negative zero from " << c.x;
    }
}

// Kept out of the table because its EXPECT_EQ would fail for NaN even when the step is right.
TEST(FloatStep, NaNStaysNaN) {
    EXPECT_TRUE(std::isnan(FloatStepUp(FloatNaN, 0, kInf)));
    EXPECT_TRUE(std::isnan(FloatStepDown(FloatNaN, 0, -kInf)));
}

// The INT_MAX and INT_MIN rows need the bound tested before the step is taken, as signed overflow
// is undefined.
TEST(IntegerStep, StopsAtTheBoundsWithoutOverflow) {
    struct Case {
        int x;
        bool up;
        int min, max, expected;
    } cases[] = {
        {5, true, 0, 10, 6},
        {10, true, 0, 10, 10},
        {0, false, 0, 10, 0},
        {INT_MAX, true, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, false, INT_MIN, INT_MAX, INT_MIN},
        {-3, false, INT_MIN, INT_MAX, -4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.up ? IntegerStepUp(c.x, c.max) : IntegerStepDown(c.x, c.min), c.expected)
            << c.x;
}

// The width is kept and the precision dropped: "%6.2f" turns infinity into three spaces and "Inf".
// Left alignment adds no trailing spaces, so "%-6.2f" gives a bare "Inf". A "%%" in the format
// still prints one percent sign.
TEST(FormatFloat, InfinitiesAndNaNTakeTheFormatsWidth) {
    struct Case {
        const char *format;
        float value;
        const char *shown;
    } cases[] = {
        {"%6.2f", FloatPlusInfinity, "   Inf"},
        {"%f", FloatPlusInfinity, "Inf"},
        {"%6.2f", FloatMinusInfinity, "  -Inf"},
        {"%5g", FloatNaN, "  NaN"},
        {"% 4.1f", FloatNaN, " NaN"},
        {"%-6.2f", FloatPlusInfinity, "Inf"},
        {"%4.2f", 0.5f, "0.50"},
        {"%g", 0.1f, "0.1"},
        {"%5.4e", 1234.5f, "1.2345e+03"},
        {"%f", 1.0f / 3, "0.333333"},
        {"%lf", 2.0f, "2.000000"},
        {"%5.2f%%", 12.5f, "12.50%"},
    };
    for (const Case &c : cases) {
        char out[128];
        FormatFloatValue(c.format, c.value, out, sizeof out);
        EXPECT_EQ(std::string(out), c.shown) << c.format;
    }
}

// A printf format that disagrees with its argument is undefined behaviour, which is why these
// checks are strict. "%*f" wants an extra int, "%n" writes through a pointer and "%ld" wants a
// long. Literal text and "%%" around the one conversion are fine, but a format without any
// conversion is not.
TEST(FormatChecks, AFormatMustConvertExactlyTheOneNumber) {
    struct Case {
        const char *format;
        // No row sets both flags, since a single conversion takes either a double or an int.
        bool takesDouble, takesInt;
    } cases[] = {
        {"%f", true, false},    {"%6.3f", true, false},  {"%g", true, false},
        {"%5.4e", true, false}, {"x=%f%%", true, false}, {"%d", false, true},
        {"%4d", false, true},   {"%i", false, true},     {"%s", false, false},
        {"%f%f", false, false}, {"%n", false, false},    {"%*f", false, false},
        {"", false, false},     {"%", false, false},     {"%ld", false, false},
        {"%%", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatTakesOneDouble(c.format), c.takesDouble) << c.format;
        EXPECT_EQ(FormatTakesOneInt(c.format), c.takesInt) << c.format;
    }
}

TEST(FormatFloat, AFormatOfTheWrongKindPrintsAsPlainF) {
    char out[128];
    // "%s" would read the number as a pointer. The fallback prints six decimals here, and a plain
    // integer for the int case below.
    FormatFloatValue("%s", 1.5f, out, sizeof out);
    EXPECT_STREQ(out, "1.500000");
    FormatIntValue("%f", 3, out, sizeof out);
    EXPECT_STREQ(out, "3");
}

// A locale with a decimal comma, made with localedef in a temporary folder
// when none is installed; removed again by the destructor.
struct CommaLocale {
    // Stays empty unless a temporary folder was made; the destructor relies on that to know
    // whether there is anything to remove.
    std::string folder;
    // Copied into a string because a later setlocale may overwrite the buffer it returned. As a
    // member initializer it runs before the constructor body changes the locale.
    std::string previous = setlocale(LC_ALL, nullptr);
    // False means no comma locale could be set, and the test then skips.
    bool active = false;

    CommaLocale() {
        for (const char *n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (setlocale(LC_ALL, n)) {
                active = true;
                return;
            }
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char tmpl[] = "/tmp/tesmar-locale-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        folder = tmpl;
        std::string cmd = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        // The folder name is already stored at this point, so the destructor still deletes the
        // folder after a failed localedef.
        if (std::system(cmd.c_str()) != 0) return;
        // Has to come before setlocale, which looks in LOCPATH for the new locale.
        setenv("LOCPATH", folder.c_str(), 1);
        active = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() {
        setlocale(LC_ALL, previous.c_str());
        if (!folder.empty()) {
            unsetenv("LOCPATH");
            std::system(("rm -rf " + folder).c_str());
        }
    }
};

// A program running in a locale with a decimal comma must still show and
// read '.'.
TEST(FormatFloat, IgnoresTheLocalesDecimalPoint) {
    CommaLocale comma;
    if (!comma.active) GTEST_SKIP() << "no locale with a decimal comma can be made";
    char probe[32];
    // Without this probe, a locale that still printed "1.5" would let the checks below pass and
    // prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale really has a decimal comma";
    char out[128];
    FormatFloatValue("%4.2f", 1.5f, out, sizeof out);
    EXPECT_STREQ(out, "1.50");
    float v = 0;
    EXPECT_TRUE(FloatParse("2.25", false, &v));
    // 2.25 is exact in binary, so equality needs no tolerance.
    EXPECT_EQ(v, 2.25f);
    EXPECT_FALSE(FloatParse("2,25", false, &v));
    // Repeats the first probe to catch a formatter or parser that switches the locale and does not
    // switch it back.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the program's own locale is left as it was";
}

}  // namespace
