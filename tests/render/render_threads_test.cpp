// Renders on worker threads: the same bytes as on one worker for volumes of
// awkward shapes, Stop and Show while the workers run, and the render
// entry's refusals of what would make a kernel read outside the voxels.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "core/busy.h"
#include "core/seams.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "platform/message_box.h"
#include "render/pixel_loops.h"
#include "render/render_entry.h"
#include "render_fixture.h"
#include "scene/volume_list.h"
#include "surfaces.h"

namespace {

class RenderThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedGamma = GammaGet();
        GammaSet(1.0f);
        BusyReset();
        RenderCalls = RenderSeamsDefault();
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        RenderCalls = RenderSeamsDefault();
        GammaSet(SavedGamma);
        MessageBoxHistoryClear();
    }
    float SavedGamma = 1.0f;
};

void Ramp(View *view) {
    FixtureSetTables(view, [](int v, float *a, float *r, float *g, float *b) {
        *a = v < 20 ? 0.0f : 0.2f + 0.6f * (v - 20) / 235.0f;
        *r = v / 255.0f;
        *g = 1.0f - v / 255.0f;
        *b = 0.5f;
    });
}

void PlaneAndLevel(View *v) {
    v->SectionPlaneCount = 1;
    v->SectionPlanes = static_cast<SectionPlane *>(std::calloc(1, sizeof(SectionPlane)));
    v->SectionPlanes[0].Offset = 0.5f;
    v->SectionPlanes[0].Kind = PlaneKindZ;
    v->SectionPlanes[0].Id = 1;
    v->SectionPlanes[0].Opacity = 0.7f;
    v->IsosurfaceCount = 1;
    v->Isosurfaces = static_cast<IsosurfaceLevel *>(std::calloc(1, sizeof(IsosurfaceLevel)));
    v->Isosurfaces[0] = {0.5f, 0.8f, 2, 0};
    v->RenderModes = VolumeMode | SliceMode | IsosurfaceMode;
}

std::vector<uint8_t> Render(int nx, int ny, int nz, const std::function<void(View *)> &setup,
                            int threads, int *result) {
    Volume *volume = FixtureVolume(
        nx, ny, nz, [](int x, int y, int z) { return (x * 37 + y * 91 + z * 53) % 256; });
    View *view = FixtureView(volume, 48, 40);
    view->WallsActive = 0;
    Ramp(view);
    setup(view);
    *result = RenderViewThreads(nullptr, view, threads);
    std::vector<uint8_t> bytes = FixtureImageBytes(view);
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
    return bytes;
}

// Volumes one voxel thin, the smallest with cells, and long and thin:
// every worker count gives the image of one worker, in both drivers.
TEST_F(RenderThreadsTest, OddVolumesGiveTheBytesOfOneWorker) {
    struct Case {
        const char *name;
        int nx, ny, nz;
        std::function<void(View *)> setup;
    };
    const Case cases[] = {
        {"1 x N x N nearest lit", 1, 24, 24, [](View *) {}},
        {"1 x N x N trilinear lit", 1, 24, 24, [](View *v) { v->Interpolate = 1; }},
        {"2 x 2 x 2 trilinear lit", 2, 2, 2, [](View *v) { v->Interpolate = 1; }},
        {"2 x 2 x 2 perspective walls", 2, 2, 2,
         [](View *v) {
             v->Interpolate = 1;
             v->Perspective = 0.5f;
             v->WallsActive = 1;
             v->WallOpacity = 0.5f;
             for (float &w : v->WallPlanes) w = 1.0f;
         }},
        {"2000 x 2 x 2 trilinear unlit", 2000, 2, 2,
         [](View *v) {
             v->Interpolate = 1;
             v->Lighting = 0;
         }},
        {"2000 x 2 x 2 mixed float lit", 2000, 2, 2, PlaneAndLevel},
        {"1 x N x N mixed float perspective", 1, 24, 24,
         [](View *v) {
             PlaneAndLevel(v);
             v->Perspective = 0.4f;
         }},
        {"2 x 2 x 2 refine oversample", 2, 2, 2,
         [](View *v) {
             v->Interpolate = 1;
             v->Refine = 1;
             v->OverSample = 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        std::vector<uint8_t> one = Render(c.nx, c.ny, c.nz, c.setup, 1, &result);
        EXPECT_EQ(result, RenderDone);
        for (int threads : {2, 3, 7, 0}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads);
            std::vector<uint8_t> many = Render(c.nx, c.ny, c.nz, c.setup, threads, &result);
            EXPECT_EQ(result, RenderDone);
            EXPECT_EQ(many, one);
        }
    }
}

// A sampler slow enough that the watching thread looks at the workers
// many times; it counts its kernel calls.
struct SlowSampler {
    typedef FixPoint Point;
    int64_t calls = 0;
    void Begin(int64_t) {}
    uint32_t Sample(const FixPoint &, const FloatPoint &) {
        calls++;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        return 0x00FFFFFF;
    }
};

std::atomic<int64_t> samplesAtStop{-1};
std::atomic<int> pollsSeen{0};
RenderProgress *watchedProgress = nullptr;
// Show at the first look, which parks the workers for the paint, Stop at
// the second.
BusyResult ShowThenStop(float) {
    int n = ++pollsSeen;
    if (n == 1) return BusyShow;
    if (n == 2) {
        samplesAtStop = watchedProgress->Samples;
        return BusyStop;
    }
    return BusyContinue;
}
int shownPaints = 0;
void CountShownPaint(HDC, View *) { shownPaints++; }

// Stop while four workers cast: each finishes the row it is in and no more.
TEST_F(RenderThreadsTest, StopEndsWithinOneRowOfEachWorker) {
    const int threads = 4, width = 64, height = 200;
    Volume *volume = FixtureVolume(4, 4, 4, [](int, int, int) { return 0; });
    View *v = FixtureView(volume, width, height);
    v->RenderFlags = 0;
    std::vector<SlowSampler> samplers(threads);
    LoopSteps<FixPoint> steps = {{{0, 0, 0}}, {{0x10000, 0, 0}}, {{0, 0x10000, 0}}, {}, {}, {}};
    int gamma[256];
    GammaBuildTable(1.0f, gamma);
    RenderProgress progress;
    ProgressStart(&progress, v, false);
    progress.Step = 1.0f;  // a poll at every look
    progress.Mark = 0;
    watchedProgress = &progress;
    pollsSeen = 0;
    samplesAtStop = -1;
    RenderCalls.Poll = ShowThenStop;
    void (*savedPaint)(HDC, View *) = RenderPaint;
    RenderPaint = CountShownPaint;
    shownPaints = 0;
    PixelLoops<SlowSampler> loops(samplers.data(), threads, steps, gamma, nullptr, v, &progress);
    EXPECT_FALSE(loops.Run());
    RenderPaint = savedPaint;
    EXPECT_EQ(shownPaints, 1);
    int64_t calls = 0;
    for (const SlowSampler &s : samplers) calls += s.calls;
    ASSERT_GE(samplesAtStop.load(), 0);
    EXPECT_LT(calls, int64_t(width) * height);
    EXPECT_LE(calls, samplesAtStop.load() + int64_t(threads) * width);
    EXPECT_EQ(progress.Samples, calls);
    FixtureViewFree(v);
    FixtureVolumeFree(volume);
}

int showsWanted = 0;
BusyResult ShowOnce(float) {
    if (showsWanted > 0) {
        showsWanted--;
        return BusyShow;
    }
    return BusyContinue;
}
BusyResult StopNow(float) { return BusyStop; }
int paints = 0;
void CountPaint(HDC, View *) { paints++; }

// Show while the workers cast paints once and the render goes on to the
// image of one worker; Stop keeps what was drawn, ends the busy display and
// still records the time.
TEST_F(RenderThreadsTest, ShowAndStopWhileWorkersCast) {
    Volume *volume = FixtureVolume(40, 40, 40, [](int x, int y, int z) { return (x + y + z) * 2; });
    View *v = FixtureView(volume, 96, 96);
    v->WallsActive = 0;
    v->Interpolate = 1;
    Ramp(v);
    ASSERT_EQ(RenderViewThreads(nullptr, v, 1), RenderDone);
    std::vector<uint8_t> one = FixtureImageBytes(v);

    void (*savedPaint)(HDC, View *) = RenderPaint;
    RenderPaint = CountPaint;
    paints = 0;
    showsWanted = 1;
    RenderCalls.Poll = ShowOnce;
    EXPECT_EQ(RenderViewThreads(nullptr, v, 4), RenderDone);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(FixtureImageBytes(v), one);

    RenderCalls.Poll = StopNow;
    v->RenderTime = -1;
    EXPECT_EQ(RenderViewThreads(nullptr, v, 4), RenderStopped);
    EXPECT_GE(v->RenderTime, 0);
    EXPECT_FALSE(BusyStopButtonShown());
    EXPECT_FALSE(BusyMenusDisabled());
    RenderPaint = savedPaint;
    FixtureViewFree(v);
    FixtureVolumeFree(volume);
}

// A poll paints whatever windows wait for it, and the view's paint reads
// the Pixmap's image: it must see every pixel either as before the render
// (black) or as it ends (white), never one a worker is writing; a thread
// checker flags a read of a pixel that a worker writes at the same time.
View *paintedView = nullptr;
int paintsDuringRender = 0;
int pixelsHalfDrawn = 0;
BusyResult PaintAtEveryPoll(float) {
    paintsDuringRender++;
    Pixmap *p = paintedView->Pixmap;
    int64_t stride = (static_cast<int64_t>(p->Width) * 3 + 3) & ~int64_t(3);
    const uint8_t *image = PixmapBits(p);
    for (int y = 0; y < p->Height; y++) {
        for (int x = 0; x < 3 * p->Width; x += 3) {
            const uint8_t *seen = image + stride * y + x;
            int sum = seen[0] + seen[1] + seen[2];
            if (sum != 0 && sum != 3 * 255) pixelsHalfDrawn++;
        }
    }
    return BusyContinue;
}

TEST_F(RenderThreadsTest, PaintDuringAPollSeesOnlyFinishedPixels) {
    struct Case {
        const char *name;
        uint32_t flags;
    };
    const Case cases[] = {
        {"plain", 0},
        {"oversampled", OverSampleFlag},
        {"refinement", RefineFlag},
    };
    const int threads = 4, width = 64, height = 48;
    Volume *volume = FixtureVolume(4, 4, 4, [](int, int, int) { return 0; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View *v = FixtureView(volume, width, height);
        v->RenderFlags = c.flags;
        RECT all = {0, 0, width, height};
        PixmapFillRect(v->Pixmap, &all, 0);
        std::vector<SlowSampler> samplers(threads);
        LoopSteps<FixPoint> steps = {{{0, 0, 0}}, {{0x10000, 0, 0}}, {{0, 0x10000, 0}}, {}, {}, {}};
        int gamma[256];
        GammaBuildTable(1.0f, gamma);
        RenderProgress progress;
        ProgressStart(&progress, v, (c.flags & OverSampleFlag) != 0);
        progress.Step = 1.0f;  // a poll at every look
        progress.Mark = 0;
        paintedView = v;
        paintsDuringRender = pixelsHalfDrawn = 0;
        RenderCalls.Poll = PaintAtEveryPoll;
        PixelLoops<SlowSampler> loops(samplers.data(), threads, steps, gamma, nullptr, v,
                                      &progress);
        EXPECT_TRUE(loops.Run());
        EXPECT_GT(paintsDuringRender, 2);
        EXPECT_EQ(pixelsHalfDrawn, 0);
        std::vector<uint8_t> bytes = FixtureImageBytes(v);
        EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 255));
        FixtureViewFree(v);
    }
    FixtureVolumeFree(volume);
}

void *FailingMalloc(size_t) { return nullptr; }

// The voxels' one allocation failing: no volume, one message. Voxels that
// lack the guard (not made by that allocation) are refused by the render
// entry before any kernel runs: the slices-only walk with a surface skin
// would read past the last voxel.
TEST_F(RenderThreadsTest, VoxelsWithoutTheirGuardAreNeverRendered) {
    VolumeVoxelsMalloc = FailingMalloc;
    Volume *none = VolumeCreate(8, 8, 8, "none.vol");
    VolumeVoxelsMalloc = std::malloc;
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Volume data allocation failed.");
    MessageBoxHistoryClear();

    Volume *volume = FixtureVolume(16, 16, 16, [](int x, int, int) { return x * 15; });
    // Voxels exactly as large as the volume, as a reader that allocated
    // them itself would leave them.
    unsigned char *bare = static_cast<unsigned char *>(std::malloc(16 * 16 * 16));
    std::memcpy(bare, volume->Voxels, 16 * 16 * 16);
    std::free(volume->Voxels - volume->VoxelGuard);
    volume->Voxels = bare;
    volume->VoxelGuard = 0;
    View *v = FixtureView(volume, 32, 32);
    v->RenderModes = SliceMode;
    v->SurfaceScale = 0.5f;
    v->SectionPlaneCount = 1;
    v->SectionPlanes = static_cast<SectionPlane *>(std::calloc(1, sizeof(SectionPlane)));
    v->SectionPlanes[0] = SectionPlane{1.0f, PlaneKindZ, 1, 0, 1.0f};
    for (int threads : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        EXPECT_EQ(RenderViewThreads(nullptr, v, threads), RenderFailed);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        MessageBoxHistoryClear();
    }
    FixtureViewFree(v);
    FixtureVolumeFree(volume);
}

// A crop box outside the volume, or kept from a larger volume the view
// showed before, fails with a message and reads nothing.
TEST_F(RenderThreadsTest, CropBoxOutsideTheVolumeFails) {
    struct Case {
        const char *name;
        std::function<void(View *, Volume *small)> spoil;
    };
    const Case cases[] = {
        {"beyond the far face", [](View *v, Volume *) { v->CropMax[0] = 24; }},
        {"below the near face", [](View *v, Volume *) { v->CropMin[1] = -1; }},
        {"turned inside out",
         [](View *v, Volume *) {
             v->CropMin[2] = 10;
             v->CropMax[2] = 5;
         }},
        {"volume swapped for a smaller one", [](View *v, Volume *small) { v->Volume = small; }},
    };
    Volume *volume = FixtureVolume(24, 24, 24, [](int x, int, int) { return x * 10; });
    Volume *small = FixtureVolume(8, 8, 8, [](int, int y, int) { return y * 30; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View *v = FixtureView(volume, 16, 16);
        v->Interpolate = 1;
        c.spoil(v, small);
        for (int threads : {1, 0}) {
            EXPECT_EQ(RenderViewThreads(nullptr, v, threads), RenderFailed);
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text, "The crop box lies outside the volume.");
            MessageBoxHistoryClear();
        }
        v->Volume = volume;
        FixtureViewFree(v);
    }
    FixtureVolumeFree(small);
    FixtureVolumeFree(volume);
}

}  // namespace
