/*
 * Checks the path of a render from its entry call through the choice of driver to the pixel loops
 * and their polling. The first fixture swaps both drivers for spies that note the view's state in
 * a shared record, so what the entry call prepares can be compared with what it restores. A
 * derived fixture puts the real drivers back and replaces polling, painting and the clock instead.
 * The replaced hooks are globals, so tear-down resets them for the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/busy.h"
#include "core/seams.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/accel_arrays.h"
#include "render/pixel_loops.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render_fixture.h"

namespace {

// What the spy driver saw of the view while it ran.
struct DriverSight {
    int fixedCalls = 0, floatCalls = 0;
    uint32_t modes = 0, flags = 0;
    std::vector<float> offsets;
    bool imageBlack = false;
};
DriverSight sight;

// The copy has to be taken while the driver runs, since modes and plane offsets are put back
// before RenderView returns. The black flag starts true and falls at the first nonzero byte.
void See(View *view) {
    sight.modes = view->RenderModes;
    sight.flags = view->RenderFlags;
    sight.offsets.clear();
    for (int i = 0; i < view->SectionPlaneCount; i++)
        sight.offsets.push_back(view->SectionPlanes[i].Offset);
    std::vector<uint8_t> bytes = FixtureImageBytes(view);
    sight.imageBlack = true;
    for (uint8_t b : bytes) sight.imageBlack = sight.imageBlack && b == 0;
}
// The spies draw nothing, so the image they see stays as the entry call left it.
int SpyFixed(HDC, View *view) {
    sight.fixedCalls++;
    See(view);
    return RenderDone;
}
int SpyFloat(HDC, View *view) {
    sight.floatCalls++;
    See(view);
    return RenderDone;
}

class RenderEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        sight = DriverSight();
        BusyReset();
        volume = FixtureVolume(8, 8, 8, [](int x, int, int) { return 20 * x; });
        view = FixtureView(volume, 6, 5);
        RenderCalls.FixedDriver = SpyFixed;
        RenderCalls.FloatDriver = SpyFloat;
    }
    void TearDown() override {
        // The hooks outlive the fixture; left in place, the spies would run in later tests.
        RenderCalls = RenderSeamsDefault();
        RenderPaint = RenderPaintNone;
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    void SetPlanes(std::vector<SectionPlane> planes) {
        // The old array is released first so that a test can call this once per case. An empty
        // list gives malloc(0), whose result may be null or not and can be freed either way.
        std::free(view->SectionPlanes);
        view->SectionPlanes =
            static_cast<SectionPlane *>(std::malloc(planes.size() * sizeof(SectionPlane)));
        for (size_t i = 0; i < planes.size(); i++) view->SectionPlanes[i] = planes[i];
        view->SectionPlaneCount = static_cast<int32_t>(planes.size());
    }
    void SetIsosurfaces(int count) {
        std::free(view->Isosurfaces);
        view->Isosurfaces =
            static_cast<IsosurfaceLevel *>(std::calloc(count, sizeof(IsosurfaceLevel)));
        // calloc zeroes the other fields; the levels get distinct values 0.25, 0.5, 0.75 and so
        // on.
        for (int i = 0; i < count; i++) view->Isosurfaces[i].Value = 0.25f * (i + 1);
        view->IsosurfaceCount = count;
    }
    Volume *volume = nullptr;
    View *view = nullptr;
};

// One requested scene, the driver it should reach (floating) and the mode bits that driver should
// see (pruned).
struct ModeCase {
    uint32_t modes;
    int planes, isosurfaces;
    bool floating;
    uint32_t pruned;
};

// A mode survives when the view has something to draw for it: slices need a plane, isosurfaces a
// level. If nothing survives, the volume is drawn, as with SliceMode and no planes. A surviving
// slice or isosurface mode selects the floating-point driver; in the last case the plane does not,
// because SliceMode was not requested and the isosurface mode has no level.
TEST_F(RenderEntryTest, ModesArePrunedForTheDriverAndRestored) {
    const ModeCase cases[] = {
        {0, 0, 0, false, VolumeMode},
        {SliceMode, 0, 0, false, VolumeMode},
        {IsosurfaceMode, 0, 1, true, IsosurfaceMode},
        {VolumeMode | SliceMode, 2, 0, true, VolumeMode | SliceMode},
        {VolumeMode | SliceMode | IsosurfaceMode, 0, 2, true, VolumeMode | IsosurfaceMode},
        {SliceMode | IsosurfaceMode, 1, 0, true, SliceMode},
        {VolumeMode | IsosurfaceMode, 1, 0, false, VolumeMode},
    };
    for (const ModeCase &c : cases) {
        // A new record per case makes the call counts below 0 or 1 instead of running totals.
        sight = DriverSight();
        SetPlanes(std::vector<SectionPlane>(c.planes, SectionPlane{0.5f, PlaneKindZ, 1, 0, 1.0f}));
        SetIsosurfaces(c.isosurfaces);
        view->RenderModes = c.modes;
        EXPECT_EQ(RenderView(nullptr, view), RenderDone);
        EXPECT_EQ(sight.fixedCalls, c.floating ? 0 : 1) << c.modes;
        EXPECT_EQ(sight.floatCalls, c.floating ? 1 : 0) << c.modes;
        EXPECT_EQ(sight.modes, c.pruned) << c.modes;
        EXPECT_EQ((sight.flags & FloatingPoint) != 0, c.floating) << c.modes;
        // The pruning is temporary: the caller's own bits must come back, even those with nothing
        // to draw.
        EXPECT_EQ(view->RenderModes, c.modes);
    }
}

TEST_F(RenderEntryTest, FlagsAreRebuiltFromTheOptions) {
    struct FlagCase {
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*set)(View *);
        uint32_t flags;
    } cases[] = {
        {[](View *v) {
             v->WallsActive = 0;
             v->Lighting = 0;
         },
         0},
        {[](View *v) {
             v->WallsActive = 0;
             v->Lighting = 0;
             v->SliceValid = 1;
         },
         CutoutFlag},
        {[](View *v) { v->Lighting = 0; }, WallsFlag},
        {[](View *v) {
             v->WallsActive = 0;
             v->Lighting = 0;
             v->BackgroundRGB = 0x10;
         },
         BackgroundFlag},
        {[](View *v) { v->WallsActive = 0; }, LightingFlag},
        {[](View *v) {
             v->WallsActive = 0;
             v->Lighting = 0;
             v->Interpolate = 1;
             v->OverSample = 1;
         },
         InterpolateFlag | OverSampleFlag},
        {[](View *v) {
             v->WallsActive = 0;
             v->Lighting = 0;
             v->Perspective = 0.2f;
             v->Refine = 1;
         },
         PerspectiveFlag | RefineFlag},
    };
    for (const auto &c : cases) {
        // A new view per case starts from the fixture's defaults, with walls and lighting on. That
        // is why most cases switch both off before setting the option they are about.
        View *v = FixtureView(volume, 6, 5);
        // These stale bits appear in no expected value, so comparing the whole word shows that the
        // flags are built from nothing rather than added to.
        v->RenderFlags = RenderPending | ResizePending | ImageInvalid | 0x800;
        c.set(v);
        ASSERT_EQ(RenderView(nullptr, v), RenderDone);
        EXPECT_EQ(sight.flags, c.flags);
        EXPECT_EQ(v->RenderFlags, c.flags);
        FixtureViewFree(v);
    }
}

struct PlaneCase {
    const char *name;
    uint32_t modes;
    SectionPlane plane;
    float seen, after;
};

// The raise is to a floor of 0.003, not by that amount: 0.001 is seen as 0.003, not 0.004. It
// applies to axis planes drawn together with the volume, and the old offset must return bit for
// bit.
TEST_F(RenderEntryTest, LowAxisPlanesAreRaisedForTheRenderAndRestoredExactly) {
    const PlaneCase cases[] = {
        {"x plane with the volume",
         VolumeMode | SliceMode,
         {0.0f, PlaneKindX, 1, 0, 1.0f},
         0.003f,
         0.0f},
        {"planes alone", SliceMode, {0.0f, PlaneKindX, 1, 0, 1.0f}, 0.0f, 0.0f},
        {"oblique never moves",
         VolumeMode | SliceMode,
         {0.0f, PlaneKindUser1, 1, 0, 1.0f},
         0.0f,
         0.0f},
        // The user's own 0.003 is kept, and 0.001 comes back as 0.001.
        {"user's 0.003 kept",
         VolumeMode | SliceMode,
         {0.003f, PlaneKindY, 1, 0, 1.0f},
         0.003f,
         0.003f},
        {"0.001 restored",
         VolumeMode | SliceMode,
         {0.001f, PlaneKindZ, 1, 0, 1.0f},
         0.003f,
         0.001f},
    };
    for (const PlaneCase &c : cases) {
        SetPlanes({c.plane});
        view->RenderModes = c.modes;
        RenderView(nullptr, view);
        // Stops the test here if no driver ran, as offsets[0] would then be out of range.
        ASSERT_EQ(sight.offsets.size(), 1u);
        EXPECT_EQ(sight.offsets[0], c.seen) << c.name;
        EXPECT_EQ(view->SectionPlanes[0].Offset, c.after) << c.name;
    }
}

// Asks to stop at the first poll, whatever the progress.
BusyResult StopAlways(float) { return BusyStop; }

TEST_F(RenderEntryTest, FailuresChangeNothing) {
    View *none = FixtureView(volume, 6, 5);
    none->Volume = nullptr;
    none->RenderFlags = RenderPending;
    EXPECT_EQ(RenderView(nullptr, none), RenderFailed);
    // A render refused at the start must leave the pending flag, so that the request is not lost.
    EXPECT_EQ(none->RenderFlags, RenderPending);
    none->Volume = volume;
    FixtureViewFree(none);

    // Stop during "Preprocessing Volume...": RenderFailed, modes and planes
    // as the user had them, no min/max array; the next render builds it.
    SetPlanes({SectionPlane{0.0f, PlaneKindX, 1, 0, 1.0f}});
    // This scene would have its plane raised to 0.003 and its flags rebuilt, so a stop here shows
    // whether the early exit undoes such changes.
    view->RenderModes = VolumeMode | SliceMode;
    RenderCalls.Poll = StopAlways;
    EXPECT_EQ(RenderView(nullptr, view), RenderFailed);
    // The stop comes before either driver is entered.
    EXPECT_EQ(sight.floatCalls + sight.fixedCalls, 0);
    EXPECT_EQ(view->RenderModes, VolumeMode | SliceMode);
    EXPECT_EQ(view->SectionPlanes[0].Offset, 0.0f);
    // A half-built array must not stay on the volume, where a later render could take it for a
    // finished one.
    EXPECT_EQ(volume->MinMax, nullptr);
    RenderCalls.Poll = BusyPoll;
    EXPECT_EQ(RenderView(nullptr, view), RenderDone);
    EXPECT_NE(volume->MinMax, nullptr);

    // A Pixmap that does not match the image size is never written.
    view->ImageWidth = 7;
    // The Pixmap is still 6 wide, so an image width of 7 no longer fits it.
    EXPECT_EQ(RenderView(nullptr, view), RenderFailed);
}

TEST_F(RenderEntryTest, ImageIsClearedUnlessRefining) {
    RECT all = {0, 0, 6, 5};
    PixmapFillRect(view->Pixmap, &all, RGB(9, 9, 9));
    RenderView(nullptr, view);
    EXPECT_TRUE(sight.imageBlack);
    // The first render has cleared the image, so it is painted again; otherwise it would be black
    // whether or not refining keeps it.
    PixmapFillRect(view->Pixmap, &all, RGB(9, 9, 9));
    view->Refine = 1;
    RenderView(nullptr, view);
    EXPECT_FALSE(sight.imageBlack);
}

// ------------------------------------------------------------ the drivers

std::vector<float> polls;
// Number of coming polls to be answered with BusyShow before the answers turn to BusyContinue.
int showsLeft = 0;
BusyResult RecordingPoll(float fraction) {
    polls.push_back(fraction);
    if (showsLeft > 0) {
        showsLeft--;
        return BusyShow;
    }
    return BusyContinue;
}
int paints = 0;
void CountPaint(HDC, View *) { paints++; }
uint32_t clock = 0;
// Each reading is 7 later than the one before, so a time of 7 means that the two readings
// subtracted are neighbours.
uint32_t FakeTicks() { return clock += 7; }

class DriverTest : public RenderEntryTest {
protected:
    void SetUp() override {
        RenderEntryTest::SetUp();
        // The base set-up has just installed the spies. Assigning the whole table brings the real
        // drivers back, and it must come before Poll and Ticks are replaced or it would erase
        // them.
        RenderCalls = RenderSeamsDefault();
        RenderCalls.Poll = RecordingPoll;
        RenderPaint = CountPaint;
        RenderCalls.Ticks = FakeTicks;
        polls.clear();
        paints = 0;
        showsLeft = 0;
        view->WallsActive = 0;
    }
};

TEST_F(DriverTest, SinglePixelPollsAfterItsSample) {
    View *one = FixtureView(volume, 1, 1);
    one->WallsActive = 0;
    ASSERT_EQ(RenderView(nullptr, one), RenderDone);  // builds the arrays, which poll too
    polls.clear();
    clock = 0;
    EXPECT_EQ(RenderView(nullptr, one), RenderDone);
    EXPECT_EQ(polls.size(), 1u);
    EXPECT_EQ(one->RenderTime, 7);
    EXPECT_FALSE(BusyShowButtonShown());
    FixtureViewFree(one);
}

// The first render builds the arrays. Without it the single BusyShow could be used up by a poll
// from that build, and the stop further down would end in RenderFailed instead of RenderStopped.
TEST_F(DriverTest, ShowRepaintsOnceAndStopKeepsTheTime) {
    ASSERT_EQ(RenderView(nullptr, view), RenderDone);
    showsLeft = 1;
    clock = 0;
    EXPECT_EQ(RenderView(nullptr, view), RenderDone);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(view->Pixmap->Stale, 1);
    RenderCalls.Poll = StopAlways;
    // Zeroed so that the 7 checked below can come from the stopped render alone.
    view->RenderTime = 0;
    clock = 0;
    EXPECT_EQ(RenderView(nullptr, view), RenderStopped);
    EXPECT_EQ(view->RenderTime, 7);
    EXPECT_FALSE(BusyStopButtonShown());
    EXPECT_FALSE(BusyMenusDisabled());
}

// A sampler that records where it was asked to sample: origins in whole
// pixels (steps of 1.0 along x and y).
struct RecordingSampler {
    // Points are in 16.16 fixed point, so shifting a coordinate right by 16 gives the pixel:
    // 0x30000 is 3.
    typedef FixPoint Point;
    std::vector<std::pair<int, int>> samples;
    void Begin(int64_t) {}
    uint32_t Sample(const FixPoint &origin, const FloatPoint &) {
        samples.push_back({origin.Coords[0] >> 16, origin.Coords[1] >> 16});
        return 0x00FFFFFF;
    }
};

struct PollCase {
    int width, height;
    bool overSample;
    size_t polls;
};

// 100 x 100 is 10000 samples, so a tenth is 1000 and nine polls are expected. For 1000 x 1000 a
// tenth would be 100000, so the limit of 10000 applies and gives 99. Oversampling leaves the count
// at nine because ProgressStart is told of it, and a single pixel still polls once.
TEST_F(DriverTest, PollsAboutTenTimesAndAtLeastEveryTenThousandSamples) {
    const PollCase cases[] = {
        {1, 1, false, 1}, {100, 100, false, 9}, {100, 100, true, 9}, {1000, 1000, false, 99}};
    for (const PollCase &c : cases) {
        View *v = FixtureView(volume, c.width, c.height);
        v->RenderFlags = c.overSample ? OverSampleFlag : 0;
        RecordingSampler sampler;
        // The origin is 0 and the steps are 1.0 along x per column and along y per row, so a
        // recorded position equals its pixel.
        LoopSteps<FixPoint> steps = {{{0, 0, 0}}, {{0x10000, 0, 0}}, {{0, 0x10000, 0}}, {}, {}, {}};
        int gamma[256];
        GammaBuildTable(1.0f, gamma);
        RenderProgress progress;
        ProgressStart(&progress, v, c.overSample);
        polls.clear();
        PixelLoops<RecordingSampler> loops(sampler, steps, gamma, nullptr, v, &progress);
        EXPECT_TRUE(loops.Run());
        EXPECT_EQ(polls.size(), c.polls) << c.width << " x " << c.height;
        for (size_t i = 1; i < polls.size(); i++) EXPECT_GT(polls[i], polls[i - 1]);
        // back() on an empty vector is undefined, and the count check above does not end the test.
        if (!polls.empty()) {
            EXPECT_LE(polls.back(), 1.0f);
        }
        FixtureViewFree(v);
    }
}

// A 40 x 20 image has 16-pixel corners at x 0, 16, 32 and y 0, 16, six in all. The expected order
// finishes both rows for x 0 and 16 before going on to x 32, so it is not a plain row scan.
TEST_F(DriverTest, RefinementSamplesCoarseBlocksFirst) {
    View *v = FixtureView(volume, 40, 20);
    v->RenderFlags = RefineFlag;
    RecordingSampler sampler;
    LoopSteps<FixPoint> steps = {{{0, 0, 0}}, {{0x10000, 0, 0}}, {{0, 0x10000, 0}}, {}, {}, {}};
    int gamma[256];
    GammaBuildTable(1.0f, gamma);
    RenderProgress progress;
    ProgressStart(&progress, v, false);
    PixelLoops<RecordingSampler> loops(sampler, steps, gamma, nullptr, v, &progress);
    ASSERT_TRUE(loops.Run());
    const std::vector<std::pair<int, int>> first = {{0, 0},   {16, 0}, {0, 16},
                                                    {16, 16}, {32, 0}, {32, 16}};
    // Guards the copy of six elements below against reading past the end.
    ASSERT_GE(sampler.samples.size(), first.size());
    std::vector<std::pair<int, int>> firstSix(sampler.samples.begin(), sampler.samples.begin() + 6);
    EXPECT_EQ(firstSix, first);
    // Every pixel sampled exactly once at its corner, after five passes.
    EXPECT_EQ(sampler.samples.size(), 40u * 20u);
    std::vector<int> seen(40 * 20, 0);
    for (auto s : sampler.samples) seen[s.second * 40 + s.first]++;
    for (int count : seen) EXPECT_EQ(count, 1);
    // One poll per pass at least.
    EXPECT_GE(polls.size(), 5u);
    FixtureViewFree(v);
}

// Voxels inside blocks whose mask bit is clear are never read: poisoning
// them after the arrays were built leaves the image unchanged.
TEST_F(DriverTest, MaskedBlocksAreNeverRead) {
    RenderCalls = RenderSeamsDefault();
    // A ball of radius 8 in the centre leaves most of the volume at 0, so many blocks have nothing
    // to show.
    Volume *ball = FixtureVolume(32, 32, 32, [](int x, int y, int z) {
        int dx = x - 16, dy = y - 16, dz = z - 16;
        return dx * dx + dy * dy + dz * dz < 64 ? 200 : 0;
    });
    View *v = FixtureView(ball, 64, 64);
    v->WallsActive = 0;
    v->Lighting = 0;
    v->Interpolate = 1;
    // Value 0 is transparent and anything above it has opacity 0.3, so a poisoned voxel that is
    // read changes the picture.
    FixtureSetTables(v, [](int value, float *a, float *r, float *g, float *b) {
        *a = value > 0 ? 0.3f : 0.0f;
        *r = *g = *b = 1.0f;
    });
    ASSERT_EQ(RenderView(nullptr, v), RenderDone);
    std::vector<uint8_t> before = FixtureImageBytes(v);
    // The interior of every block whose bit is clear: no cell of a visible
    // block reaches it.
    BlockGrid g = BlockGridOf(ball);
    int poisoned = 0;
    for (int bz = 0; bz < g.Z; bz++)
        for (int by = 0; by < g.Y; by++)
            for (int bx = 0; bx < g.X; bx++) {
                // Blocks are numbered with x fastest, then y, then z, at one bit each in 32-bit
                // words: block 37 is bit 5 of word 1.
                int b = (bz * g.Y + by) * g.X + bx;
                if ((v->VoxelMask[b >> 5] >> (b & 31)) & 1u) continue;
                poisoned++;
                // Blocks are 4 voxels wide. Offset 0 is left alone because an interpolating cell
                // that starts in the block before reaches it.
                for (int z = 1; z <= 2; z++)
                    for (int y = 1; y <= 2; y++)
                        for (int x = 1; x <= 2; x++)
                            ball->Voxels[(4 * bx + x) + 32 * ((4 * by + y) + 32 * (4 * bz + z))] =
                                255;
            }
    // With few poisoned blocks an unchanged image would prove little.
    ASSERT_GT(poisoned, 100);
    ASSERT_EQ(RenderView(nullptr, v), RenderDone);
    EXPECT_EQ(FixtureImageBytes(v), before);
    // Rebuilt from the poisoned data the same render shows the poison.
    std::free(ball->MinMax);
    // Cleared after the free so that the next render builds the array again instead of using the
    // released one; the same goes for EmptyArray.
    ball->MinMax = nullptr;
    std::free(v->EmptyArray);
    v->EmptyArray = nullptr;
    ASSERT_EQ(RenderView(nullptr, v), RenderDone);
    // Shows that the poison is visible once the arrays know of it, which gives the equality above
    // its meaning.
    EXPECT_NE(FixtureImageBytes(v), before);
    FixtureViewFree(v);
    FixtureVolumeFree(ball);
}

// Equal crop bounds leave zero intervals, so a stretch factor of (n + 1) / n would divide by zero.
// Both sampling modes are run because nearest sampling is the one that rescales its steps this
// way.
TEST_F(DriverTest, CropOneVoxelThinRendersWithoutDividingByZero) {
    RenderCalls = RenderSeamsDefault();
    const int interpolate[] = {0, 1};
    for (int i : interpolate) {
        View *v = FixtureView(volume, 16, 16);
        v->WallsActive = 0;
        v->Interpolate = i;
        v->CropMin[0] = v->CropMax[0] = 3;
        EXPECT_EQ(RenderView(nullptr, v), RenderDone);
        FixtureViewFree(v);
    }
}

TEST_F(DriverTest, FloatDriverWaitsForItsKernels) {
    // Every isosurface scene has its kernel; one that is missing fails the
    // render and leaves the modes as they were.
    struct Case {
        uint32_t modes;
        int planes, isosurfaces;
        // A pointer to member lets the table name the kernel slot that each scene depends on.
        FloatRayKernel FloatKernelSet::*kernel;
    };
    const Case cases[] = {
        {IsosurfaceMode, 0, 1, &FloatKernelSet::OneIsosurface},
        {IsosurfaceMode, 0, 3, &FloatKernelSet::Isosurfaces},
        {SliceMode | IsosurfaceMode, 1, 2, &FloatKernelSet::SlicesIso},
    };
    RenderCalls = RenderSeamsDefault();
    for (const Case &c : cases) {
        SetPlanes(std::vector<SectionPlane>(c.planes, SectionPlane{0.5f, PlaneKindZ, 1, 0, 1.0f}));
        SetIsosurfaces(c.isosurfaces);
        view->RenderModes = c.modes;
        EXPECT_EQ(RenderView(nullptr, view), RenderDone) << c.modes << " " << c.isosurfaces;
        // The kernel table is global, so the slot is saved and put back. The check in between is
        // an EXPECT, which continues on failure; an ASSERT would return with the slot still null.
        FloatRayKernel installed = FloatKernels.*c.kernel;
        FloatKernels.*c.kernel = nullptr;
        EXPECT_EQ(RenderView(nullptr, view), RenderFailed) << c.modes << " " << c.isosurfaces;
        FloatKernels.*c.kernel = installed;
        EXPECT_EQ(view->RenderModes, c.modes);
    }
}

}  // namespace
