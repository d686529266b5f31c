#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/busy.h"
#include "platform/message_box.h"
#include "render/accel_arrays.h"
#include "render/render_entry.h"
#include "render_fixture.h"

namespace {

bool MaskBit(const View *view, int64_t block) {
    return (view->VoxelMask[block >> 5] >> (block & 31)) & 1u;
}

// Block (1, 1, 1) of a 5 x 5 x 5 volume covers voxels 3 .. 4 on each axis
// (one voxel of margin before, the volume's end after).
TEST(AccelArraysTest, MinMaxPairsCoverTheBlockAndItsMargin) {
    Volume *volume = FixtureVolume(5, 5, 5, [](int x, int y, int z) { return 10 * x + 2 * y + z; });
    View *view = FixtureView(volume, 4, 4);
    ASSERT_EQ(BuildMinMaxArray(view), 0);
    BlockGrid g = BlockGridOf(volume);
    EXPECT_EQ(g.X, 2);
    EXPECT_EQ(g.Count, 8);
    struct PairCase {
        int block, lo, hi;
    } cases[] = {
        {0, 0, 40 + 8 + 4},           // block 0: voxels 0..4 on every axis
        {7, 30 + 6 + 3, 40 + 8 + 4},  // block (1,1,1): voxels 3..4
        {1, 30, 40 + 8 + 4},          // block (1,0,0): x 3..4, y and z 0..4
    };
    for (const PairCase &c : cases) {
        EXPECT_EQ(volume->MinMax[2 * c.block], c.lo) << c.block;
        EXPECT_EQ(volume->MinMax[2 * c.block + 1], c.hi) << c.block;
    }
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
}

BusyResult StopPoll(float) { return BusyStop; }

std::vector<float> pollFractions;
BusyResult RecordPoll(float fraction) {
    pollFractions.push_back(fraction);
    return BusyContinue;
}

struct LayerCase {
    int nz;
    std::vector<float> fractions;
};

// On one worker the pass polls once per block layer with layer / (layers -
// 1), and 0 for a single layer (Nz <= 4).
TEST(AccelArraysTest, ProgressPerBlockLayer) {
    const LayerCase cases[] = {{4, {0.0f}}, {1, {0.0f}}, {12, {0.0f, 0.5f, 1.0f}}};
    int savedThreads = RenderThreads;
    RenderThreads = 1;
    for (const LayerCase &c : cases) {
        Volume *volume = FixtureVolume(9, 9, c.nz, [](int, int, int) { return 7; });
        View *view = FixtureView(volume, 4, 4);
        pollFractions.clear();
        RenderCalls.Poll = RecordPoll;
        EXPECT_EQ(BuildMinMaxArray(view), 0);
        RenderCalls = RenderSeamsDefault();
        EXPECT_NE(volume->MinMax, nullptr);
        EXPECT_EQ(pollFractions, c.fractions) << c.nz;
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    RenderThreads = savedThreads;
}

// With workers the calling thread polls while they fold the layers: the
// share it shows never goes back and ends at 1; the array is the one of one
// worker, as is the mask made from it.
TEST(AccelArraysTest, WorkersFoldTheLayersOfOneWorker) {
    auto voxel = [](int x, int y, int z) {
        return (x * 7 + y * 13 + z * 29) % 200 + (x > 30) * 55;
    };
    Volume *volume = FixtureVolume(100, 60, 200, voxel);  // three runs of mask words
    View *view = FixtureView(volume, 4, 4);
    int savedThreads = RenderThreads;
    RenderThreads = 1;
    ASSERT_EQ(BuildMinMaxArray(view), 0);
    ASSERT_EQ(BuildEmptyArrayAndMask(view), 0);
    int64_t pairs = BlockGridOf(volume).Count * 2;
    int64_t words = VoxelMaskWords(volume);
    std::vector<unsigned char> one(volume->MinMax, volume->MinMax + pairs);
    std::vector<uint32_t> oneMask(view->VoxelMask, view->VoxelMask + words);
    for (int threads : {3, 0}) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        RenderThreads = threads;
        std::free(volume->MinMax);
        volume->MinMax = nullptr;
        pollFractions.clear();
        RenderCalls.Poll = RecordPoll;
        ASSERT_EQ(BuildMinMaxArray(view), 0);
        RenderCalls = RenderSeamsDefault();
        EXPECT_EQ(std::vector<unsigned char>(volume->MinMax, volume->MinMax + pairs), one);
        ASSERT_FALSE(pollFractions.empty());
        EXPECT_GE(pollFractions.front(), 0.0f);
        EXPECT_TRUE(std::is_sorted(pollFractions.begin(), pollFractions.end()));
        EXPECT_EQ(pollFractions.back(), 1.0f);
        std::fill(view->VoxelMask, view->VoxelMask + words, 0xFFFFFFFFu);
        ASSERT_EQ(BuildEmptyArrayAndMask(view), 0);
        EXPECT_EQ(std::vector<uint32_t>(view->VoxelMask, view->VoxelMask + words), oneMask);
    }
    RenderThreads = savedThreads;
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
}

TEST(AccelArraysTest, StopLeavesNoArrayAndEndsTheBusyDisplay) {
    Volume *volume = FixtureVolume(9, 9, 9, [](int, int, int) { return 7; });
    View *view = FixtureView(volume, 4, 4);
    BusyReset();
    RenderCalls.Poll = StopPoll;
    EXPECT_EQ(BuildMinMaxArray(view), 1);
    RenderCalls = RenderSeamsDefault();
    EXPECT_EQ(volume->MinMax, nullptr);
    EXPECT_FALSE(BusyStopButtonShown());
    EXPECT_FALSE(BusyMenusDisabled());
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
}

TEST(AccelArraysTest, RebuildOverAnExistingArrayIsReported) {
    Volume *volume = FixtureVolume(4, 4, 4, [](int, int, int) { return 7; });
    View *view = FixtureView(volume, 4, 4);
    ASSERT_EQ(BuildMinMaxArray(view), 0);
    MessageBoxHistoryClear();
    ASSERT_EQ(BuildMinMaxArray(view), 0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Non Null MinMax array");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Info");
    MessageBoxHistoryClear();
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
}

struct MaskCase {
    const char *name;
    uint32_t modes;
    float isoValue;  // < 0: no isosurface
    bool transparent;
};

// 132 x 4 x 4 has 33 blocks along x: block 32 is bit 0 of the second word.
TEST(AccelArraysTest, MaskBitsByModeAcrossAWordBoundary) {
    // Values rise with the block along x: block b holds values near 7b.
    Volume *volume = FixtureVolume(132, 4, 4, [](int x, int, int) { return 2 * x; });
    const MaskCase cases[] = {
        {"volume, values from 64 visible", VolumeMode, -1, false},
        {"volume, all transparent", VolumeMode, -1, true},
        {"isosurface at 0.5", IsosurfaceMode, 0.5f, true},
        {"slices only set nothing", SliceMode, -1, false},
    };
    for (const MaskCase &c : cases) {
        View *view = FixtureView(volume, 4, 4);
        FixtureSetTables(view, [&](int v, float *a, float *, float *, float *) {
            *a = c.transparent ? 0.0f : (v >= 64 ? 1.0f : 0.0f);
        });
        IsosurfaceLevel level = {c.isoValue, 1.0f, 1, 0};
        if (c.isoValue >= 0) {
            view->Isosurfaces = static_cast<IsosurfaceLevel *>(std::malloc(sizeof level));
            *view->Isosurfaces = level;
            view->IsosurfaceCount = 1;
        }
        view->RenderModes = c.modes;
        if (!volume->MinMax) {
            ASSERT_EQ(BuildMinMaxArray(view), 0);
        }
        ASSERT_EQ(BuildEmptyArrayAndMask(view), 0);
        if (c.transparent) {
            for (int v = 0; v < 256; v++) ASSERT_EQ(view->EmptyArray[v], 256) << c.name;
        } else {
            EXPECT_EQ(view->EmptyArray[0], 64);
        }
        for (int64_t b = 0; b < 33; b++) {
            int lo = volume->MinMax[2 * b], hi = volume->MinMax[2 * b + 1];
            bool expected = false;
            if (c.modes == VolumeMode && !c.transparent) expected = hi >= 64;
            if (c.modes == IsosurfaceMode) expected = lo <= 127 && 127 <= hi;
            EXPECT_EQ(MaskBit(view, b), expected) << c.name << " block " << b;
        }
        FixtureViewFree(view);
    }
    FixtureVolumeFree(volume);
}

// A coarse bit is set exactly when a block of the VoxelMask inside it is:
// one visible block anywhere in a group keeps the group, and the groups at
// the far edges hold fewer than 4 blocks on an axis.
TEST(AccelArraysTest, CoarseBitsCoverTheirBlocks) {
    struct CoarseCase {
        const char *name;
        int x, y, z;  // the one visible voxel; -1 none
    } cases[] = {
        {"nothing visible", -1, -1, -1},
        {"first voxel", 0, 0, 0},
        {"in the partial group at the far corner", 69, 37, 41},
        {"inside a middle group", 33, 20, 17},
    };
    for (const CoarseCase &c : cases) {
        SCOPED_TRACE(c.name);
        Volume *volume = FixtureVolume(70, 38, 42, [&c](int x, int y, int z) {
            return x == c.x && y == c.y && z == c.z ? 200 : 0;
        });
        View *view = FixtureView(volume, 4, 4);
        FixtureSetTables(
            view, [](int v, float *a, float *, float *, float *) { *a = v >= 100 ? 1.0f : 0.0f; });
        ASSERT_EQ(BuildMinMaxArray(view), 0);
        ASSERT_EQ(BuildEmptyArrayAndMask(view), 0);
        BlockGrid blocks = BlockGridOf(volume), coarse = CoarseGridOf(volume);
        EXPECT_EQ(coarse.X, 5);
        EXPECT_EQ(coarse.Z, 3);
        const uint32_t *bits = view->VoxelMask + VoxelMaskWords(volume);
        int set = 0;
        for (int gz = 0; gz < coarse.Z; gz++)
            for (int gy = 0; gy < coarse.Y; gy++)
                for (int gx = 0; gx < coarse.X; gx++) {
                    bool any = false;
                    for (int bz = 4 * gz; bz < std::min(4 * gz + 4, blocks.Z); bz++)
                        for (int by = 4 * gy; by < std::min(4 * gy + 4, blocks.Y); by++)
                            for (int bx = 4 * gx; bx < std::min(4 * gx + 4, blocks.X); bx++)
                                any |= MaskBit(view, (bz * blocks.Y + by) * blocks.X + bx);
                    int64_t k = (gz * coarse.Y + gy) * coarse.X + gx;
                    bool bit = (bits[k >> 5] >> (k & 31)) & 1u;
                    EXPECT_EQ(bit, any) << "group " << gx << " " << gy << " " << gz;
                    set += bit;
                }
        // A voxel reaches the blocks whose margin holds it: one group, or
        // its neighbours when it lies on a group's edge.
        if (c.x < 0)
            EXPECT_EQ(set, 0);
        else
            EXPECT_GE(set, 1);
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
}

TEST(AccelArraysTest, ChangingTheViewsVolumeDiscardsItsCaches) {
    Volume *small = FixtureVolume(4, 4, 4, [](int, int, int) { return 9; });
    Volume *large = FixtureVolume(64, 64, 64, [](int, int, int) { return 9; });
    View *view = FixtureView(small, 4, 4);
    view->Volume->MinMax = nullptr;
    ASSERT_EQ(BuildMinMaxArray(view), 0);
    ASSERT_EQ(BuildEmptyArrayAndMask(view), 0);
    DiscardCachesOfOtherVolume(view);
    EXPECT_NE(view->VoxelMask, nullptr);  // built for this volume: kept
    view->Volume = large;
    DiscardCachesOfOtherVolume(view);
    EXPECT_EQ(view->VoxelMask, nullptr);
    EXPECT_EQ(view->EmptyArray, nullptr);
    view->Volume = small;
    FixtureViewFree(view);
    FixtureVolumeFree(large);
    FixtureVolumeFree(small);
}

}  // namespace
