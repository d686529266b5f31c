// A new view of a transparent cube shows nothing but its three walls, which
// fill the whole picture: every ray must end on a wall, also the rays that
// pass through an edge where two walls meet. Both drivers are checked: the
// volume alone goes to the fixed-point one, an isosurface that the data
// never reaches sends the same scene to the floating-point one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/busy.h"
#include "render/render_entry.h"
#include "render_fixture.h"
#include "scene/view_lifecycle.h"

namespace {

struct DefaultViewCase {
    const char *name;
    bool isosurface;  // sends the scene to the floating-point driver
};

const DefaultViewCase kDefaultViewCases[] = {
    {"fixed-point driver", false},
    {"floating-point driver", true},
};

// Pixels (x right, y down from the top) that received no colour at all.
std::vector<std::pair<int, int>> BlackPixels(const View *view) {
    std::vector<uint8_t> bytes = FixtureImageBytes(view);
    std::vector<std::pair<int, int>> black;
    int w = view->ImageWidth, h = view->ImageHeight;
    for (int row = 0; row < h; row++)
        for (int x = 0; x < w; x++) {
            const uint8_t *p = &bytes[(static_cast<size_t>(row) * w + x) * 3];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) black.emplace_back(x, h - 1 - row);
        }
    return black;
}

TEST(DefaultViewWalls, EveryRayOfAnEmptyCubeEndsOnAWall) {
    for (const DefaultViewCase &tc : kDefaultViewCases) {
        BusyReset();
        // The cube of the sample volume: 128 voxels a side, here all 0.
        Volume *volume = FixtureVolume(128, 128, 128, [](int, int, int) { return 0; });
        ASSERT_NE(volume, nullptr);
        View *view = ViewCreate(volume, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(ViewResize(view, 256, 256), 1);
        ASSERT_NE(view->WallsActive, 0) << "a new view shows its walls";
        if (tc.isosurface) {
            view->Isosurfaces =
                static_cast<IsosurfaceLevel *>(std::calloc(1, sizeof(IsosurfaceLevel)));
            view->Isosurfaces[0].Value = 0.5f;
            view->Isosurfaces[0].Opacity = 1.0f;
            view->IsosurfaceCount = 1;
            view->RenderModes |= IsosurfaceMode;
        }
        ASSERT_EQ(RenderView(nullptr, view), RenderDone) << tc.name;

        std::vector<std::pair<int, int>> black = BlackPixels(view);
        EXPECT_TRUE(black.empty())
            << tc.name << ": " << black.size() << " black pixel(s), the first at ("
            << (black.empty() ? -1 : black[0].first) << ", "
            << (black.empty() ? -1 : black[0].second) << ")";
        ViewDestroy(view);
    }
}

}  // namespace
