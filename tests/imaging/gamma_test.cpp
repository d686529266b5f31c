/*
 * Pins gamma table entries to known values, checks that a refused gamma leaves the old state, and
 * tests the colour-cube levels at their steps. Gamma is global, so the fixture restores it after
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/gamma.h"

namespace {

class GammaTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GammaGet(); }
    void TearDown() override { GammaSet(saved_); }
    float saved_ = 2.0f;
};

struct EntryCase {
    float gamma;
    int index;
    int expected;
};

TEST_F(GammaTest, TableEntries) {
    const EntryCase cases[] = {
        {2.0f, 64, 127},  // trunc(255 * sqrt(0.25098))
        {2.0f, 0, 0},    {2.0f, 255, 255},  {1.2f, 128, 143},
        {0.5f, 128, 64}, {1e-9f, 255, 255},  // x reaches 1.00000006 at 255: held at 255, not wrapped
        {1e-9f, 254, 0},
    };
    for (const EntryCase &c : cases) {
        ASSERT_EQ(GammaSet(c.gamma), 1);
        EXPECT_EQ(GammaTable[c.index], c.expected) << c.gamma << " at " << c.index;
    }
    ASSERT_EQ(GammaSet(1.0f), 1);
    // Tries every index because truncation would turn a result slightly below i into i - 1.
    for (int i = 0; i < 256; i++) ASSERT_EQ(GammaTable[i], i);
}

TEST_F(GammaTest, RefusesGammaThatIsNotPositiveAndFinite) {
    ASSERT_EQ(GammaSet(1.5f), 1);
    uint8_t before[256];
    std::memcpy(before, GammaTable, sizeof before);
    // NaN compares false with everything, so a test for g <= 0 alone would let it through.
    const float refused[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float g : refused) {
        EXPECT_EQ(GammaSet(g), 0) << g;
        EXPECT_EQ(GammaGet(), 1.5f);
        EXPECT_EQ(std::memcmp(before, GammaTable, sizeof before), 0);
    }
}

TEST(CubeLevelTest, LevelOfChannelPlusDither) {
    // 302 is channel 255 plus the largest dither offset, 47: 302 * 1302 = 393204, just below 6 *
    // 65536 = 393216, so the level stays 5.
    const int cases[][2] = {{0, 0}, {50, 0}, {51, 1}, {255, 5}, {302, 5}, {101, 2}, {102, 2}};
    for (const auto &c : cases) EXPECT_EQ(CubeLevel[c[0]], (c[0] * 1302) >> 16) << c[0];
    for (const auto &c : cases) EXPECT_EQ(CubeLevel[c[0]], c[1]) << c[0];
}

}  // namespace
