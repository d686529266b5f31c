/*
 * Checks the built-in colour tables in three layers: their order and names against the menu ids,
 * the bytes they store, and the floats that ColorTablesLoad makes from them. TableIndex is the
 * link between the layers, turning a name into an array index that also serves as an offset from
 * the first menu id. Stored rows 0 and 255 are fixed black and white, so the checks on a table's
 * gradient look at rows 1 to 254. The HueToRgb tests stand apart and use no table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "scene/color_tables.h"

namespace {

// The result is an index into BuiltinColorTables, or -1 for a name that no table has. -1 must not
// be used as an index.
int TableIndex(const char *name) {
    for (int i = 0; i < COLOR_TABLE_COUNT; ++i)
        if (std::strcmp(BuiltinColorTables[i].Name, name) == 0) return i;
    return -1;
}

// Kept as a float factor because the load test compares with EXPECT_EQ: a loader that rounded
// differently, even in the last bit, would fail.
const float Scale = 1.0f / 255.0f;

}  // namespace

TEST(ColorTables, NamesInMenuOrder) {
    // The size comes from COLOR_TABLE_COUNT, so a name too many does not compile, and a table
    // added without a name here leaves a null entry that EXPECT_STREQ reports.
    const char *names[COLOR_TABLE_COUNT] = {
        "Apricot (Blue->Pink)",
        "Carnation (Red->White)",
        "Ether (Blue->Yellow)",
        "GrayScale",
        "GrayScale-Banded",
        "GrayScale-Inverted",
        "Hot Metal",
        "Lava Waves",
        "Malachite (Green->Blue)",
        "Morning Glory (Blue->Tan)",
        "Peanut Butter && Jelly",
        "Purple Haze",
        "Rainbow",
        "Rainbow-Banded",
        "Rainbow-Inverted",
        "Rainbow-Striped",
        "Rose",
        "Saturn (Pastel Yellow->Purple)",
        "Seismic (Blue->White->Red)",
        "Space (Black->Purple->Yellow)",
        "SuperNova (Green->Purple->Yellow)",
    };
    for (int i = 0; i < COLOR_TABLE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(BuiltinColorTables[i].Name, names[i]);
        EXPECT_LE(std::strlen(BuiltinColorTables[i].Name), 34u);
    }
    EXPECT_EQ(IDM_COLORTABLE_RAINBOW, 4364);
    // Menu ids and array positions run in step. Rainbow is at index 12, so with its id at 4364 the
    // first id is 4352. Inserting a table before Rainbow breaks this.
    EXPECT_EQ(TableIndex("Rainbow"), IDM_COLORTABLE_RAINBOW - IDM_COLORTABLE_FIRST);
}

TEST(ColorTables, StoredEndsAreBlackAndWhite) {
    for (int i = 0; i < COLOR_TABLE_COUNT; ++i) {
        SCOPED_TRACE(BuiltinColorTables[i].Name);
        for (int c = 0; c < 3; ++c) {
            // This holds for inverted tables too: inversion leaves the two end rows alone.
            EXPECT_EQ(BuiltinColorTables[i].Rgb[0][c], 0);
            EXPECT_EQ(BuiltinColorTables[i].Rgb[255][c], 255);
        }
    }
}

TEST(ColorTables, TellingRows) {
    struct Case {
        const char *Table;
        int Index;
        int R, G, B;
    };
    // Rows picked where a wrong rounding or a shift by one shows. GrayScale row 2 is 1 * 255 / 253
    // = 1.008, stored as 1. An inverted table agrees with its base read backwards, row k with row
    // 255 - k: GrayScale-Inverted 127 is 128, the value of the ramp at row 128.
    const Case cases[] = {
        {"GrayScale", 1, 0, 0, 0},
        {"GrayScale", 2, 1, 1, 1},
        {"GrayScale", 127, 127, 127, 127},
        {"GrayScale", 254, 255, 255, 255},
        {"GrayScale-Inverted", 1, 255, 255, 255},
        {"GrayScale-Inverted", 127, 128, 128, 128},
        {"GrayScale-Inverted", 254, 0, 0, 0},
        {"Rainbow", 1, 124, 0, 255},
        {"Rainbow", 33, 0, 20, 255},
        {"Rainbow", 81, 0, 236, 255},
        {"Rainbow", 97, 0, 255, 202},
        {"Rainbow", 129, 0, 255, 58},
        {"Rainbow", 161, 86, 255, 0},
        {"Rainbow", 209, 255, 207, 0},
        {"Rainbow", 254, 255, 5, 0},
        {"Rainbow-Inverted", 1, 255, 5, 0},
        {"Rainbow-Inverted", 254, 124, 0, 255},
        {"Hot Metal", 1, 46, 0, 0},
        {"Hot Metal", 127, 220, 0, 0},
        {"Hot Metal", 254, 255, 253, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + std::to_string(c.Index));
        int t = TableIndex(c.Table);
        // Must stop the test here, since the next line would index with -1.
        ASSERT_GE(t, 0);
        const unsigned char *rgb = BuiltinColorTables[t].Rgb[c.Index];
        EXPECT_EQ(rgb[0], c.R);
        EXPECT_EQ(rgb[1], c.G);
        EXPECT_EQ(rgb[2], c.B);
    }
}

TEST(ColorTables, GrayScaleIsALinearRamp) {
    const BuiltinColorTable &gray = BuiltinColorTables[TableIndex("GrayScale")];
    for (int k = 1; k <= 254; ++k) {
        SCOPED_TRACE(k);
        // 254 rows make 253 steps, so row 1 is exactly 0 and row 254 exactly 255.
        double exact = (k - 1) * 255.0 / 253.0;
        // Half a unit is the most that rounding to the nearest byte can be off.
        EXPECT_LE(std::fabs(gray.Rgb[k][0] - exact), 0.5);
        EXPECT_EQ(gray.Rgb[k][0], gray.Rgb[k][1]);
        EXPECT_EQ(gray.Rgb[k][0], gray.Rgb[k][2]);
    }
}

TEST(ColorTables, VariantsKeepTheCharacterOfTheirBase) {
    struct Case {
        const char *Base;
        const char *Banded;
        const char *Striped;  // may be null
    };
    const Case cases[] = {
        {"GrayScale", "GrayScale-Banded", nullptr},
        {"Rainbow", "Rainbow-Banded", "Rainbow-Striped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Base);
        const BuiltinColorTable &base = BuiltinColorTables[TableIndex(c.Base)];
        const BuiltinColorTable &banded = BuiltinColorTables[TableIndex(c.Banded)];
        // Banded: few distinct colours, each one that the base table holds.
        std::set<int> colours;
        for (int k = 1; k <= 254; ++k) {
            // Packs the three bytes into one int, red lowest, so that the set counts whole colours
            // and not channel values.
            int rgb = banded.Rgb[k][0] | banded.Rgb[k][1] << 8 | banded.Rgb[k][2] << 16;
            colours.insert(rgb);
            bool inBase = false;
            // The base is searched from 1 to 254 only, so a band cannot pass by matching the
            // stored black or white end row.
            for (int j = 1; j <= 254 && !inBase; ++j)
                inBase = std::memcmp(base.Rgb[j], banded.Rgb[k], 3) == 0;
            EXPECT_TRUE(inBase) << k;
        }
        EXPECT_GE(colours.size(), 8u);
        EXPECT_LE(colours.size(), 17u);
        if (c.Striped == nullptr) continue;
        // Striped: the base with thin black lines.
        const BuiltinColorTable &striped = BuiltinColorTables[TableIndex(c.Striped)];
        int black = 0;
        for (int k = 1; k <= 254; ++k) {
            bool same = std::memcmp(base.Rgb[k], striped.Rgb[k], 3) == 0;
            bool isBlack =
                striped.Rgb[k][0] == 0 && striped.Rgb[k][1] == 0 && striped.Rgb[k][2] == 0;
            EXPECT_TRUE(same || isBlack) << k;
            // A row that is black in the base as well is no stripe, so it is left out. The count
            // is of rows, so a line two rows thick adds 2.
            black += isBlack && !same;
        }
        EXPECT_GE(black, 8);
        EXPECT_LE(black, 32);
    }
}

TEST(ColorTables, LoadScalesBytesAndRepeatsTheEnds) {
    struct Case {
        const char *Table;
        int Index;
        float R, G, B;
    };
    // Entries 0 and 255 come from rows 1 and 254, not from the stored black and white. Rainbow
    // stores 124, 0, 255 in row 1, and that is what entry 0 must hold after scaling.
    const Case cases[] = {
        {"GrayScale", 0, 0.0f, 0.0f, 0.0f},
        {"GrayScale", 1, 0.0f, 0.0f, 0.0f},
        {"GrayScale", 127, 127 * Scale, 127 * Scale, 127 * Scale},
        {"GrayScale", 254, 1.0f, 1.0f, 1.0f},
        {"GrayScale", 255, 1.0f, 1.0f, 1.0f},
        {"Rainbow", 0, 124 * Scale, 0.0f, 1.0f},
        {"Rainbow", 129, 0.0f, 1.0f, 58 * Scale},
        {"Rainbow", 255, 1.0f, 5 * Scale, 0.0f},
        {"Hot Metal", 0, 46 * Scale, 0.0f, 0.0f},
        {"Hot Metal", 255, 1.0f, 253 * Scale, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + std::to_string(c.Index));
        float red[256], green[256], blue[256];
        // No scaled byte is negative, so an entry that the loader skips keeps -1 and fails the
        // range check below.
        for (int k = 0; k < 256; ++k) red[k] = green[k] = blue[k] = -1.0f;
        ColorTablesLoad(IDM_COLORTABLE_FIRST + TableIndex(c.Table), red, green, blue);
        EXPECT_EQ(red[c.Index], c.R);
        EXPECT_EQ(green[c.Index], c.G);
        EXPECT_EQ(blue[c.Index], c.B);
        for (int k = 0; k < 256; ++k)
            ASSERT_TRUE(red[k] >= 0.0f && red[k] <= 1.0f && blue[k] >= 0.0f && green[k] >= 0.0f)
                << k;
    }
}

TEST(ColorTables, LoadOutsideTheMenuRangeChangesNothing) {
    // One id just below the range and one just past its end, then two far from it.
    const int ids[] = {IDM_COLORTABLE_FIRST - 1, IDM_COLORTABLE_FIRST + COLOR_TABLE_COUNT, 0, -1};
    for (int id : ids) {
        SCOPED_TRACE(id);
        float red[256], green[256], blue[256];
        for (int k = 0; k < 256; ++k) red[k] = green[k] = blue[k] = 0.5f;
        ColorTablesLoad(id, red, green, blue);
        for (int k = 0; k < 256; ++k)
            ASSERT_TRUE(red[k] == 0.5f && green[k] == 0.5f && blue[k] == 0.5f) << k;
    }
}

TEST(HueToRgb, OneTurnPerUnitForAnyFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float X;
        float R, G, B;
    };
    // Only the fraction of a turn counts: 1/12 is 30 degrees, halfway from red to yellow, hence
    // green 0.5. Floats as large as 1e30 are whole numbers, so their fraction is 0 and they give
    // red. Infinities and NaN have no fraction and are expected to give red too. For -1e-30 adding
    // a turn rounds to exactly 1, which must count as hue 0.
    const Case cases[] = {
        {0.0f, 1, 0, 0},
        {1.0f, 1, 0, 0},
        {1.0f / 3.0f, 0, 1, 0},
        {2.0f / 3.0f, 0, 0, 1},
        {1.0f / 12.0f, 1, 0.5f, 0},
        {0.25f, 0.5f, 1, 0},
        {0.5f, 0, 1, 1},
        {0.75f, 0.5f, 0, 1},
        {-0.25f, 0.5f, 0, 1},  // negative hues wrap forwards
        {-3.0f, 1, 0, 0},
        {12345.5f, 0, 1, 1},
        {-1e30f, 1, 0, 0},  // far too many turns to add one by one
        {1e30f, 1, 0, 0},
        {std::numeric_limits<float>::max(), 1, 0, 0},
        {-std::numeric_limits<float>::max(), 1, 0, 0},
        {inf, 1, 0, 0},
        {-inf, 1, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 1, 0, 0},
        {-1e-30f, 1, 0, 0},  // rounds onto a whole turn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.X);
        float r = -1, g = -1, b = -1;
        HueToRgb(c.X, &r, &g, &b);
        EXPECT_NEAR(r, c.R, 1e-5);
        EXPECT_NEAR(g, c.G, 1e-5);
        EXPECT_NEAR(b, c.B, 1e-5);
    }
}

TEST(HueToRgb, ChannelsStayInRangeAroundTheWheel) {
    // Goes from -2 to 2 turns in steps of 1/300, so every boundary between sixths of the wheel, 50
    // steps apart, is hit from both signs.
    for (int i = -600; i <= 600; ++i) {
        float r, g, b;
        HueToRgb(i / 300.0f, &r, &g, &b);
        ASSERT_TRUE(r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1) << i;
        // Fully saturated: one channel full, one empty.
        EXPECT_EQ(std::fmax(r, std::fmax(g, b)), 1.0f) << i;
        // Exact on purpose: the full and the empty channel must be 1 and 0 themselves, not results
        // of rounding.
        EXPECT_EQ(std::fmin(r, std::fmin(g, b)), 0.0f) << i;
    }
}
