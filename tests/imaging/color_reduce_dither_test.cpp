// The index stepping and the two colour-cube conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "color_reduce_fixture.h"

namespace {

struct Dib24Deleter {
    void operator()(Dib24 *d) const { Dib24Free(d); }
};
struct Dib8Deleter {
    void operator()(Dib8 *d) const { Dib8Free(d); }
};
using Dib24Ptr = std::unique_ptr<Dib24, Dib24Deleter>;
using Dib8Ptr = std::unique_ptr<Dib8, Dib8Deleter>;

Dib24Ptr Source(int w, int h, const ColourAt &colour) {
    Dib24Ptr dib(Dib24Create(w, h));
    Dib24Fill(dib.get(), colour);
    return dib;
}

Dib8Ptr Destination(int w, int h) {
    Dib8Ptr dib(Dib8Create(w, h));
    std::memset(dib->Bits, 0xEE, static_cast<size_t>(dib->Header->biSizeImage));
    return dib;
}

struct StepCase {
    int src, dst;
    std::vector<int> expected;
};

TEST(DibStepTest, EnlargeTables) {
    const StepCase cases[] = {
        {3, 9, {0, 0, 1, 1, 1, 1, 2, 2, 2}},
        {4, 6, {0, 1, 1, 2, 2, 3}},
        {5, 5, {0, 1, 2, 3, 4}},
        {1, 3, {0, 0, 0}},
    };
    for (const StepCase &c : cases) {
        std::vector<int> got(static_cast<size_t>(c.dst), -1);
        DibStepEnlarge(c.src, c.dst, got.data());
        EXPECT_EQ(got, c.expected) << c.src << " -> " << c.dst;
    }
}

TEST(DibStepTest, ShrinkTablesTakeFirstAndLast) {
    const StepCase cases[] = {
        {9, 3, {0, 4, 8}}, {10, 4, {0, 3, 6, 9}}, {7, 5, {0, 1, 3, 4, 6}},
        {5, 2, {0, 4}},    {6, 1, {0}},  // a single column has no span to divide
        {1, 1, {0}},
    };
    for (const StepCase &c : cases) {
        std::vector<int> got(static_cast<size_t>(c.dst), -1);
        DibStepShrink(c.src, c.dst, got.data());
        EXPECT_EQ(got, c.expected) << c.src << " -> " << c.dst;
    }
}

// Over many sizes no table reaches outside the source, and both run from
// the first source to the last in order.
TEST(DibStepTest, TablesStayInsideTheSource) {
    for (int src = 1; src <= 70; src++) {
        for (int dst = 1; dst <= 140; dst++) {
            std::vector<int> t(static_cast<size_t>(dst));
            for (int shrink = 0; shrink < 2; shrink++) {
                if (!shrink && dst < src) continue;
                if (shrink)
                    DibStepShrink(src, dst, t.data());
                else
                    DibStepEnlarge(src, dst, t.data());
                ASSERT_EQ(t.front(), 0) << src << " -> " << dst;
                if (dst > 1) {
                    ASSERT_EQ(t.back(), src - 1)
                        << src << " -> " << dst << (shrink ? " shrink" : " enlarge");
                }
                for (int i = 1; i < dst; i++)
                    ASSERT_LE(t[static_cast<size_t>(i - 1)], t[static_cast<size_t>(i)]);
            }
        }
    }
}

using DitherTest = ColorReduceTest;

TEST_F(DitherTest, GreyFieldGivesTheFixedPattern) {
    // 128 + offsets 0..47: offsets of 24 and more reach cube level 3.
    const BYTE L2 = 36 * 2 + 6 * 2 + 2, L3 = 36 * 3 + 6 * 3 + 3;
    const BYTE expected[4][4] = {
        {L2, L3, L2, L3},
        {L3, L2, L3, L2},
        {L2, L3, L2, L3},
        {L3, L2, L3, L2},
    };
    Dib24Ptr src = Source(9, 6, [](int, int) { return Rgb8{128, 128, 128}; });
    Dib8Ptr dst = Destination(9, 6);
    DibDitherStandard(dst.get(), 0, 0, 9, 6, src.get(), 0, 0, 9, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 9; x++)
            ASSERT_EQ(Dib8At(dst.get(), x, y), expected[y & 3][x & 3]) << x << "," << y;
}

TEST_F(DitherTest, CubeColoursAndChannelOrder) {
    struct Case {
        Rgb8 colour;
        BYTE index;
    };
    // Colours on the cube stay on their own entry whatever the offset;
    // red counts 36, green 6, blue 1.
    const Case cases[] = {
        {{0, 0, 0}, 0},    {{255, 255, 255}, 215}, {{255, 0, 0}, 180},
        {{0, 255, 0}, 30}, {{0, 0, 255}, 5},       {{51, 102, 153}, 36 + 12 + 3},
    };
    for (const Case &c : cases) {
        Dib24Ptr src = Source(4, 4, [&](int, int) { return c.colour; });
        Dib8Ptr dst = Destination(4, 4);
        DibDitherStandard(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4);
        for (BYTE v : Dib8Pixels(dst.get()))
            ASSERT_EQ(v, c.index) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
    }
}

// 100 x 100 shown at 300 x 300: the stepping takes the first and last
// source pixels to the first and last destination pixels, so each source
// pixel covers a 3 x 3 block except at the ends (2) and at the two places
// where the spare pixels go (4).
TEST_F(DitherTest, EnlargedSourceRepeatsInBlocks) {
    std::vector<int> runs(100, 3);
    runs[0] = runs[99] = 2;
    runs[25] = runs[74] = 4;
    std::vector<int> sourceOf;
    for (int i = 0; i < 100; i++)
        sourceOf.insert(sourceOf.end(), static_cast<size_t>(runs[static_cast<size_t>(i)]), i);
    ASSERT_EQ(sourceOf.size(), 300u);

    auto colour = [](int x, int y) {
        return Rgb8{(x % 6) * 51, (y % 6) * 51, ((x / 6 + y / 6) % 6) * 51};
    };
    Dib24Ptr src = Source(100, 100, colour);
    Dib8Ptr dst = Destination(300, 300);
    DibDitherStandard(dst.get(), 0, 0, 300, 300, src.get(), 0, 0, 100, 100);
    auto cube = [&](int x, int y) {
        Rgb8 c = colour(x, y);
        return static_cast<BYTE>(36 * (c.r / 51) + 6 * (c.g / 51) + c.b / 51);
    };
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 300; x++)
            ASSERT_EQ(Dib8At(dst.get(), x, y),
                      cube(sourceOf[static_cast<size_t>(x)], sourceOf[static_cast<size_t>(y)]))
                << x << "," << y;
}

TEST_F(DitherTest, ShrinkToOneRowOrColumn) {
    auto colour = [](int x, int y) { return Rgb8{x * 51 % 256, y * 51 % 256, 0}; };
    struct Case {
        int dw, dh;
    };
    const Case cases[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2}};
    for (const Case &c : cases) {
        Dib24Ptr src = Source(5, 5, colour);
        Dib8Ptr dst = Destination(c.dw, c.dh);
        DibDitherShrink(dst.get(), 0, 0, c.dw, c.dh, src.get(), 0, 0, 5, 5);
        // First column and row of the destination: the source's first.
        EXPECT_EQ(Dib8At(dst.get(), 0, 0), 0) << c.dw << "x" << c.dh;
        if (c.dw > 1) {
            EXPECT_EQ(Dib8At(dst.get(), c.dw - 1, 0), 36 * 4) << c.dw << "x" << c.dh;
        }
        if (c.dh > 1) {
            EXPECT_EQ(Dib8At(dst.get(), 0, c.dh - 1), 6 * 4) << c.dw << "x" << c.dh;
        }
    }
}

// Technique 4 on one row, worked by hand: row 0 starts with errors of -8
// in every channel and a previous colour no pixel has.
TEST_F(DitherTest, ErrorDiffusionRowWorkedByHand) {
    const Rgb8 row0[8] = {{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {200, 30, 128},
                          {0, 255, 10},    {250, 250, 250}, {250, 250, 250}, {56, 0, 104}};
    // Rows 1 and 2 start with errors (-4, -3, 0) and (0, 2, 8).
    const Rgb8 rowStart[3] = {{100, 100, 100}, {30, 28, 20}, {25, 24, 18}};
    Dib24Ptr src = Source(8, 3, [&](int x, int y) { return y == 0 ? row0[x] : rowStart[y]; });
    Dib8Ptr dst = Destination(8, 3);
    DibDitherStandardErrDiff(dst.get(), 0, 0, 8, 3, src.get(), 0, 0, 8, 3);
    const BYTE expected[8] = {86, 86, 86, 152, 31, 209, 215, 38};
    for (int x = 0; x < 8; x++) EXPECT_EQ(Dib8At(dst.get(), x, 0), expected[x]) << "x " << x;
    EXPECT_EQ(Dib8At(dst.get(), 0, 1), 36);  // (26, 25, 20): levels 1, 0, 0
    EXPECT_EQ(Dib8At(dst.get(), 0, 2), 7);   // (25, 26, 26): levels 0, 1, 1
}

TEST_F(DitherTest, ErrorDiffusionEnlargesByWholePixels) {
    auto colour = [](int x, int) { return Rgb8{x * 51, 0, 0}; };
    Dib24Ptr src = Source(3, 1, colour);
    Dib8Ptr dst = Destination(7, 1);
    DibDitherStandardErrDiff(dst.get(), 0, 0, 7, 1, src.get(), 0, 0, 3, 1);
    // Source columns trunc(x * 3 / 7): 0 0 0 1 1 2 2; the start error of
    // -8 turns 51 into 43, still level 1.
    const BYTE expected[7] = {0, 0, 0, 36, 36, 72, 72};
    for (int x = 0; x < 7; x++) EXPECT_EQ(Dib8At(dst.get(), x, 0), expected[x]) << "x " << x;
}

// A destination smaller than the source goes through the shrinking step
// with ordered dither, for both cube techniques.
TEST_F(DitherTest, SmallerDestinationUsesTheShrink) {
    Dib24Ptr src = Source(40, 30, Noise);
    Dib8Ptr shrunk = Destination(13, 30);
    DibDitherShrink(shrunk.get(), 0, 0, 13, 30, src.get(), 0, 0, 40, 30);
    const std::vector<BYTE> expected = Dib8Pixels(shrunk.get());
    using Convert = void (*)(Dib8 *, int, int, int, int, Dib24 *, int, int, int, int);
    const Convert converts[] = {DibDitherStandard, DibDitherStandardErrDiff};
    for (Convert convert : converts) {
        Dib8Ptr dst = Destination(13, 30);
        convert(dst.get(), 0, 0, 13, 30, src.get(), 0, 0, 40, 30);
        EXPECT_EQ(Dib8Pixels(dst.get()), expected);
    }
}

}  // namespace
