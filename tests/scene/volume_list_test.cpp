/*
 * Exercises volumes through their life cycle: allocation, creation with geometry and defaults,
 * linking, closing and freeing, plus the spacing, histogram and memory totals computed from them.
 * The tests work on the shared globals VolumeList and CurrentVolume and on the message box
 * history. Table-driven tests that create volumes close each one before the next row, so rows do
 * not affect each other. The view memory test links hand-built views to volumes and must detach
 * them before the fixture closes everything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/str_dup.h"
#include "globals.h"
#include "import_template.h"
#include "pixmap.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"
#include "view.h"

namespace {

// Every test starts and ends with an empty VolumeList and no messages.
class VolumeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        VolumeCloseAll();
        CurrentVolume = nullptr;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        VolumeCloseAll();
        CurrentVolume = nullptr;
        MessageBoxHistoryClear();
    }
};

struct Vec3 {
    float X, Y, Z;
};

// A step is (AxisMax - AxisMin) / (n - 1) * Zoom, and the expected Spacing is that step over the
// median of the three. For 5 samples per axis over ranges 16, 4 and 8 the steps are 4, 1 and 2,
// the median is 2, and the spacings are 2, 0.5 and 1. One sample has no step to divide, so 1
// stands in before zoom: zoom 2 gives 2.
struct AspectCase {
    const char *What;
    int Nx, Ny, Nz;
    Vec3 AxisMin, AxisMax, Zoom;
    Vec3 Spacing;
};

// AxisMax below AxisMin would be a reversed axis; those cases keep the
// sample count n - 1 as the divisor, as every reader relies on.
const AspectCase kAspectCases[] = {
    {"equal steps", 10, 20, 30, {0, 0, 0}, {9, 19, 29}, {1, 1, 1}, {1, 1, 1}},
    {"z step 2", 10, 20, 30, {0, 0, 0}, {9, 19, 58}, {1, 1, 1}, {1, 1, 2}},
    {"z zoom 0.25", 10, 20, 30, {0, 0, 0}, {9, 19, 29}, {1, 1, 0.25f}, {1, 1, 0.25f}},
    {"median is not the first axis", 5, 5, 5, {0, 0, 0}, {16, 4, 8}, {1, 1, 1}, {2, 0.5f, 1}},
    {"offset coordinates", 11, 11, 11, {-5, 100, 0}, {5, 110, 30}, {1, 1, 1}, {1, 1, 3}},
    {"one sample in x", 1, 20, 30, {0, 0, 0}, {0, 19, 29}, {1, 1, 1}, {1, 1, 1}},
    {"one sample, zoomed", 1, 20, 30, {0, 0, 0}, {0, 19, 29}, {2, 1, 1}, {2, 1, 1}},
    {"one sample in every axis", 1, 1, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}},
    {"empty coordinate range", 10, 20, 30, {4, 0, 0}, {4, 19, 29}, {1, 1, 1}, {1, 1, 1}},
    {"zero zoom", 10, 20, 30, {0, 0, 0}, {9, 19, 29}, {0, 1, 1}, {1, 1, 1}},
    {"all steps tiny and equal",
     10,
     10,
     10,
     {0, 0, 0},
     {1e-3f, 1e-3f, 1e-3f},
     {1, 1, 1},
     {1, 1, 1}},
};

TEST_F(VolumeListTest, SpacingIsStepOverMedianWithoutDividingByZero) {
    for (const AspectCase &c : kAspectCases) {
        SCOPED_TRACE(c.What);
        Volume *v = VolumeCreate(c.Nx, c.Ny, c.Nz, "a.vol");
        ASSERT_NE(v, nullptr);
        const float mins[3] = {c.AxisMin.X, c.AxisMin.Y, c.AxisMin.Z};
        const float maxs[3] = {c.AxisMax.X, c.AxisMax.Y, c.AxisMax.Z};
        const float zooms[3] = {c.Zoom.X, c.Zoom.Y, c.Zoom.Z};
        const float want[3] = {c.Spacing.X, c.Spacing.Y, c.Spacing.Z};
        for (int i = 0; i < 3; ++i) {
            v->AxisMin[i] = mins[i];
            v->AxisMax[i] = maxs[i];
            v->Zoom[i] = zooms[i];
        }
        // VolumeCreate set its own axis values, so the spacing has to be computed again after the
        // row's values are written over them.
        VolumeComputeAspect(v);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(v->Spacing[i], want[i]) << "axis " << i;
            EXPECT_FLOAT_EQ(v->InvSpacing[i], 1.0f / want[i]) << "axis " << i;
            EXPECT_TRUE(std::isfinite(v->InvSpacing[i])) << "axis " << i;
        }
        VolumeClose(v);
    }
}

TEST_F(VolumeListTest, CreateSetsGeometryAndDefaults) {
    Volume *v = VolumeCreate(10, 20, 30, "/data/Head.VOL");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Nx, 10);
    EXPECT_EQ(v->Ny, 20);
    EXPECT_EQ(v->Nz, 30);
    // Default coordinates are sample indices, so 10 samples run from 0 to 9 and the step is 1.
    const float axisMax[3] = {9, 19, 29};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->AxisMin[i], 0.0f);
        EXPECT_EQ(v->AxisMax[i], axisMax[i]);
        EXPECT_EQ(v->Zoom[i], 1.0f);
        EXPECT_EQ(v->Spacing[i], 1.0f);
        EXPECT_EQ(v->InvSpacing[i], 1.0f);
        EXPECT_STREQ(v->AxisUnit[i], "");
    }
    EXPECT_EQ(v->DataMin, 0.0f);
    EXPECT_EQ(v->DataMax, 255.0f);
    EXPECT_STREQ(v->DataUnit, "");
    EXPECT_NE(v->Voxels, nullptr);
    EXPECT_NE(v->Histogram, nullptr);
    EXPECT_EQ(v->Views, nullptr);
    EXPECT_EQ(v->ViewCount, 0);
    EXPECT_EQ(v->Comment, nullptr);
    EXPECT_EQ(v->MinMax, nullptr);
    EXPECT_EQ(v->Template, nullptr);
    EXPECT_STREQ(v->Path, "/data/Head.VOL");
    EXPECT_EQ(VolumeList, v);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

struct NameCase {
    const char *Path;
    const char *Name;  // null: none
};

// Either kind of slash ends a directory, even mixed in one path: C:\Mixed/Dir\CT.AVS yields
// ct.avs. Only Name is lower-cased; Path keeps the text as given.
const NameCase NameCases[] = {
    {"D:\\DATA\\Head.VOL", "head.vol"}, {"/home/me/scans/Head.VOL", "head.vol"},
    {"Head.VOL", "head.vol"},           {"C:\\Mixed/Dir\\CT.AVS", "ct.avs"},
    {"/data/dir.v2/", nullptr},  // a path ending in a separator has no file part
};

TEST_F(VolumeListTest, NameIsTheLowerCasedFilePart) {
    for (const NameCase &c : NameCases) {
        SCOPED_TRACE(c.Path);
        Volume *v = VolumeCreate(2, 2, 2, c.Path);
        ASSERT_NE(v, nullptr);
        if (c.Name)
            EXPECT_STREQ(v->Name, c.Name);
        else
            EXPECT_EQ(v->Name, nullptr);
        EXPECT_STREQ(v->Path, c.Path);
        VolumeClose(v);
    }
}

struct RefusedDims {
    const char *What;
    int Nx, Ny, Nz;
};

// 65536 x 65536 is 2^32, which becomes 0 in 32-bit arithmetic, so a check after a 32-bit multiply
// would miss it. 2147483647 x 2 is 4294967294, which fits unsigned 32 bits but not a signed count.
const RefusedDims RefusedCases[] = {
    {"zero x", 0, 10, 10},
    {"zero z", 10, 10, 0},
    {"negative", 10, -1, 10},
    {"product above 32-bit counts", 65535, 65535, 65535},
    {"product wraps 32 bits to a small number", 65536, 65536, 1},
    {"product wraps 64 bits", 2147483647, 2147483647, 2147483647},
    {"just over the limit", 2147483647, 1, 2},
};

TEST_F(VolumeListTest, CreateRefusesDimensionsThatCannotBeAllocated) {
    for (const RefusedDims &c : RefusedCases) {
        SCOPED_TRACE(c.What);
        MessageBoxHistoryClear();
        EXPECT_EQ(VolumeCreate(c.Nx, c.Ny, c.Nz, "x.vol"), nullptr);
        // ASSERT leaves the test here, since the next lines index the first message; one refusal
        // must report exactly once.
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, "Volume data allocation failed.");
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        EXPECT_EQ(VolumeList, nullptr);
    }
}

struct CountCase {
    int64_t Nx, Ny, Nz, Count;
};

// The largest count is 2147483647, the signed 32-bit maximum. -2 x -3 x 4 is a positive 24, so the
// sign of the product is not enough and each dimension has to be checked.
const CountCase CountCases[] = {
    {2, 3, 4, 24},
    {1, 1, 1, 1},
    {65535, 32767, 1, INT64_C(2147385345)},
    {2147483647, 1, 1, INT64_C(2147483647)},
    {1024, 1024, 2048, 0},  // 2^31: one more than a count can hold
    {0, 5, 5, 0},
    {-2, -3, 4, 0},
    {INT64_C(1) << 32, INT64_C(1) << 32, 1, 0},
};

TEST(VolumeVoxelCountTest, ProductOrZeroWhenItDoesNotFit) {
    for (const CountCase &c : CountCases)
        EXPECT_EQ(VolumeVoxelCount(c.Nx, c.Ny, c.Nz), c.Count)
            << c.Nx << " x " << c.Ny << " x " << c.Nz;
}

TEST_F(VolumeListTest, AllocGivesTheFreshValues) {
    Volume *v = VolumeAlloc();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Nx, -1);
    EXPECT_EQ(v->Ny, -1);
    EXPECT_EQ(v->Nz, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->AxisMin[i], 0.0f);
        EXPECT_EQ(v->AxisMax[i], 1.0f);
        EXPECT_EQ(v->Spacing[i], 1.0f);
        EXPECT_EQ(v->Zoom[i], 1.0f);
    }
    EXPECT_EQ(v->Voxels, nullptr);
    EXPECT_NE(v->Histogram, nullptr);
    EXPECT_EQ(v->DataMax, 255.0f);
    EXPECT_EQ(VolumeList, nullptr) << "VolumeAlloc does not link";
    // Not linked, so no memory counted.
    EXPECT_EQ(VolumeMemoryMB(), 0.0f);
    // The volume was never linked, so it is freed directly and not through VolumeClose, which also
    // takes a volume out of the list.
    VolumeFree(v);
}

TEST_F(VolumeListTest, ListIsNewestFirstAndCloseJoinsNeighbours) {
    Volume *a = VolumeCreate(2, 2, 2, "a");
    Volume *b = VolumeCreate(2, 2, 2, "b");
    Volume *c = VolumeCreate(2, 2, 2, "c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(VolumeList, c);
    EXPECT_EQ(c->Prev, nullptr);
    EXPECT_EQ(c->Next, b);
    EXPECT_EQ(b->Prev, c);
    EXPECT_EQ(b->Next, a);
    EXPECT_EQ(a->Prev, b);
    EXPECT_EQ(a->Next, nullptr);

    // CurrentVolume is set to a volume other than the one closed, to tell clearing it on a match
    // from clearing it on every close.
    CurrentVolume = a;
    VolumeClose(b);  // the middle one
    EXPECT_EQ(VolumeList, c);
    EXPECT_EQ(c->Next, a);
    EXPECT_EQ(a->Prev, c);
    EXPECT_EQ(CurrentVolume, a) << "another volume's close leaves CurrentVolume";

    CurrentVolume = c;
    VolumeClose(c);  // the head
    EXPECT_EQ(VolumeList, a);
    EXPECT_EQ(a->Prev, nullptr);
    EXPECT_EQ(CurrentVolume, nullptr);

    VolumeClose(a);  // the last
    EXPECT_EQ(VolumeList, nullptr);
    // Null is accepted by all four calls; there is nothing to compare, so passing means only that
    // they return.
    VolumeClose(nullptr);
    VolumeFree(nullptr);
    VolumeComputeAspect(nullptr);
    VolumeHistogram(nullptr);
}

TEST_F(VolumeListTest, CloseAllEmptiesTheList) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(VolumeCreate(3, 3, 3, "v"), nullptr);
    CurrentVolume = VolumeList->Next;
    VolumeCloseAll();
    EXPECT_EQ(VolumeList, nullptr);
    EXPECT_EQ(CurrentVolume, nullptr);
}

// The leak checker of the sanitizer build fails this test if any owned part
// is left behind.
TEST_F(VolumeListTest, FreeReleasesEveryOwnedPart) {
    Volume *v = VolumeCreate(4, 4, 4, "/x/Owned.vol");
    ASSERT_NE(v, nullptr);
    v->Comment = StrDup("a comment");
    v->MinMax = static_cast<unsigned char *>(std::malloc(16));
    // calloc zeroes the rest of the template, so Name, set below, is its only pointer that is not
    // null.
    v->Template = static_cast<ImportTemplate *>(std::calloc(1, sizeof(ImportTemplate)));
    ASSERT_TRUE(v->MinMax && v->Template);
    v->Template->Name = StrDup("/x/owned.raw");
    VolumeClose(v);
    EXPECT_EQ(VolumeList, nullptr);
}

struct HistogramCase {
    const char *What;
    int Nx, Ny, Nz;
    unsigned char (*Value)(int index);
};

// In the "every value" row 16 x 16 x 2 gives 512 voxels and the cast keeps the low eight bits of
// the index, so each of the 256 values occurs twice.
const HistogramCase HistogramCases[] = {
    {"all zeros", 4, 5, 6, [](int) -> unsigned char { return 0; }},
    {"all 255", 3, 3, 3, [](int) -> unsigned char { return 255; }},
    {"every value", 16, 16, 2,
     [](int i) -> unsigned char { return static_cast<unsigned char>(i); }},
    {"single voxel", 1, 1, 1, [](int) -> unsigned char { return 77; }},
};

TEST_F(VolumeListTest, HistogramCountsEveryVoxelOnce) {
    for (const HistogramCase &c : HistogramCases) {
        SCOPED_TRACE(c.What);
        Volume *v = VolumeCreate(c.Nx, c.Ny, c.Nz, "h");
        ASSERT_NE(v, nullptr);
        int count = c.Nx * c.Ny * c.Nz;
        int want[256] = {};
        for (int i = 0; i < count; ++i) {
            v->Voxels[i] = c.Value(i);
            ++want[v->Voxels[i]];
        }
        // Stale counts from an earlier call must not survive.
        for (int i = 0; i < 256; ++i) v->Histogram[i] = 12345;
        VolumeHistogram(v);
        int total = 0;
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(v->Histogram[i], want[i]) << "value " << i;
            total += v->Histogram[i];
        }
        EXPECT_EQ(total, count);
        VolumeClose(v);
    }
}

TEST_F(VolumeListTest, HistogramWithoutVoxelsChangesNothing) {
    Volume *v = VolumeAlloc();
    ASSERT_NE(v, nullptr);
    // A marker: without voxels the function has to return before it clears the old counts.
    v->Histogram[0] = 7;
    VolumeHistogram(v);
    EXPECT_EQ(v->Histogram[0], 7);
    VolumeFree(v);
}

TEST_F(VolumeListTest, MemoryTotalSumsTheListInMegabytes) {
    EXPECT_EQ(VolumeMemoryMB(), 0.0f);
    // One byte per voxel and a megabyte of 1,000,000 bytes: 100 x 100 x 100 is 1.0, and the 6,000
    // voxels added next make 1.006.
    ASSERT_NE(VolumeCreate(100, 100, 100, "a"), nullptr);
    EXPECT_FLOAT_EQ(VolumeMemoryMB(), 1.0f);
    ASSERT_NE(VolumeCreate(10, 20, 30, "b"), nullptr);
    EXPECT_FLOAT_EQ(VolumeMemoryMB(), 1.006f);
    // New volumes go to the head, so Next is the large one and only the 6,000 bytes remain.
    VolumeClose(VolumeList->Next);
    EXPECT_FLOAT_EQ(VolumeMemoryMB(), 0.006f);
}

// A view with a Pixmap whose headers record the given buffer sizes.
struct ViewImages {
    BITMAPINFOHEADER Header24{}, Header8{};
    Dib24 Image{};
    Dib8 Display8{};
    ::Pixmap Pixmap{};
    ::View View{};

    // The pointers set here lead to members of the same object, so a ViewImages must not be copied
    // or moved once built.
    ViewImages(DWORD bytes24, DWORD bytes8, bool has8Bit) {
        Header24.biSizeImage = bytes24;
        Header8.biSizeImage = bytes8;
        Image.Header = &Header24;
        Display8.Header = &Header8;
        Pixmap.Image = &Image;
        Pixmap.Display8 = &Display8;
        Pixmap.Has8Bit = has8Bit ? 1 : 0;
        View.Pixmap = &Pixmap;
    }
};

// Changes only the view's volume and the list pointers; ViewCount is not raised and the view gets
// no window.
void LinkView(Volume *v, View *view) {
    view->Volume = v;
    view->Prev = nullptr;
    view->Next = v->Views;
    if (v->Views) v->Views->Prev = view;
    v->Views = view;
}

TEST_F(VolumeListTest, ViewMemoryCountsEveryViewsImageBuffers) {
    EXPECT_EQ(ViewMemoryMB(), 0.0f);
    Volume *a = VolumeCreate(2, 2, 2, "a");
    Volume *b = VolumeCreate(2, 2, 2, "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ViewMemoryMB(), 0.0f) << "no views";

    ViewImages a1(196608, 65536, true);     // 256 x 256 24-bit, 8-bit copy counted
    ViewImages a2(3000000, 999999, false);  // an 8-bit copy it does not use is not counted
    ViewImages b1(1000, 0, true);
    ViewImages noPixmap(5000, 5000, true);
    // A view may have no Pixmap, and the walk has to pass over it without following the null
    // pointer.
    noPixmap.View.Pixmap = nullptr;
    LinkView(a, &a1.View);
    LinkView(a, &a2.View);
    LinkView(b, &b1.View);
    LinkView(b, &noPixmap.View);
    // 196608 is 256 x 256 x 3 and 65536 is 256 x 256. The sum is 3263144 bytes, or 3.263144 MB;
    // a2's 999999 is left out because its Has8Bit is 0.
    EXPECT_FLOAT_EQ(ViewMemoryMB(), (196608 + 65536 + 3000000 + 1000) * 1e-6f);

    // The views are locals that end with this function, before TearDown runs VolumeCloseAll, so
    // the lists must be emptied or closing could reach dead objects.
    a->Views = b->Views = nullptr;
}

}  // namespace
