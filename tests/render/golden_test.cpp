// Small renders compared byte for byte with images checked in under
// tests/render/golden. Run with TESMAR_UPDATE_GOLDEN=1 to write them anew
// after a deliberate change of the renderer's output, then look at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "bmp_fixture.h"
#include "core/busy.h"
#include "imaging/gamma.h"
#include "render/render_entry.h"
#include "render_fixture.h"
#include "scene/volume_list.h"
#include "surfaces.h"

namespace {

// A ball whose value falls from 250 at its centre to 0 at radius 0.4 of the
// volume, a dense bar through it along x, and a cube in one corner.
int Scene(int x, int y, int z, int nx, int ny, int nz) {
    // Voxel centres in fractions of the volume, from -0.5 to 0.5, so the shapes keep their
    // proportions in volumes of unequal sides. With 40 voxels the nearest centre is 0.0125 off on
    // each axis, so the ball peaks at 236, not 250.
    double fx = (x + 0.5) / nx - 0.5, fy = (y + 0.5) / ny - 0.5, fz = (z + 0.5) / nz - 0.5;
    double r = std::sqrt(fx * fx + fy * fy + fz * fz) / 0.4;
    int v = r < 1.0 ? static_cast<int>(250.0 * (1.0 - r)) : 0;
    // Later shapes replace earlier ones instead of adding to them: inside the bar the value is 180
    // even where the ball is denser, and the corner cube has the last word.
    if (std::fabs(fy) < 0.08 && std::fabs(fz + 0.1) < 0.08 && std::fabs(fx) < 0.45) v = 180;
    if (fx > 0.25 && fy > 0.25 && fz > 0.25) v = 120;
    return v;
}

// One picture. The name is both the test's name and the image's file name, so it must be unique
// and made of letters, digits and underscores. RenderCase runs setup last, so it overrides the
// defaults.
struct GoldenCase {
    const char *name;
    int nx, ny, nz;
    std::function<void(View *)> setup;
};

// Values below 30 are fully clear, which hides the ball beyond 0.88 of its radius. From there
// alpha climbs from 0.15 at 30 to 0.65 at 255, with green strongest in the middle of the range.
void TablesRamp(View *view) {
    FixtureSetTables(view, [](int v, float *a, float *r, float *g, float *b) {
        *a = v < 30 ? 0.0f : 0.15f + 0.5f * (v - 30) / 225.0f;
        float hue = v / 255.0f;
        *r = hue;
        *g = 1.0f - std::fabs(hue - 0.5f) * 2.0f;
        *b = 1.0f - hue;
    });
}

struct PlaneSpec {
    float offset;
    int16_t kind;
    int32_t variable;
    float opacity;
};

// Meant for a view that has no planes yet, as it frees nothing. It adds the slice mode to the
// modes already set, so a setup that clears RenderModes must do so before this call.
void SetPlanes(View *view, std::initializer_list<PlaneSpec> planes) {
    view->SectionPlaneCount = static_cast<int32_t>(planes.size());
    view->SectionPlanes =
        static_cast<SectionPlane *>(std::calloc(planes.size(), sizeof(SectionPlane)));
    int i = 0;
    for (const PlaneSpec &p : planes) {
        SectionPlane &s = view->SectionPlanes[i++];
        s.Offset = p.offset;
        s.Kind = p.kind;
        // The index has already moved on, so ids start at 1.
        s.Id = static_cast<int16_t>(i);
        s.VariableOpacity = p.variable;
        s.Opacity = p.opacity;
    }
    view->RenderModes |= SliceMode;
}

// Levels ascending by value.
void SetLevels(View *view, std::initializer_list<std::pair<float, float>> levels) {
    // Stores the levels in the order given, without sorting. Like SetPlanes it adds its mode bit,
    // so any clearing of RenderModes has to come first.
    view->IsosurfaceCount = static_cast<int32_t>(levels.size());
    view->Isosurfaces =
        static_cast<IsosurfaceLevel *>(std::calloc(levels.size(), sizeof(IsosurfaceLevel)));
    int i = 0;
    for (const auto &l : levels) {
        IsosurfaceLevel &s = view->Isosurfaces[i++];
        s.Value = l.first;
        s.Opacity = l.second;
        s.Id = static_cast<int16_t>(100 + i);
    }
    view->RenderModes |= IsosurfaceMode;
}

// The second plane has opacity 0 but is still visible, because its variable flag takes the opacity
// from the alpha table. The fourth lies across the view's first user direction.
void ThreeAxisPlanesAndOblique(View *v) {
    SetPlanes(v, {{0.5f, PlaneKindX, 0, 0.6f},
                  {0.3f, PlaneKindY, 1, 0.0f},
                  {0.7f, PlaneKindZ, 0, 0.8f},
                  {0.2f, PlaneKindUser1, 0, 0.5f}});
}

void Walls(View *v) {
    v->WallsActive = 1;
    v->WallOpacity = 0.6f;
    v->WallReflectance = 0.3f;
    v->WallColor[0] = 0.9f;
    v->WallColor[1] = 0.85f;
    v->WallColor[2] = 0.7f;
    // The background is held twice, packed with red in the lowest byte and as three floats. Both
    // must name the same colour: 0x10 red, 0x20 green, 0x40 blue.
    v->BackgroundRGB = 0x402010;
    v->BackgroundColor[0] = 0x10 / 255.0f;
    v->BackgroundColor[1] = 0x20 / 255.0f;
    v->BackgroundColor[2] = 0x40 / 255.0f;
    for (float &w : v->WallPlanes) w = 6.0f;
}

// Each setup states only how it departs from the fixture's view, which is lit and takes the
// nearest voxel, as the empty setup of nearest_lit shows. A new row fails until its image has been
// written in update mode.
const GoldenCase kGoldenCases[] = {
    {"nearest_unlit", 40, 40, 40, [](View *v) { v->Lighting = 0; }},
    {"trilinear_unlit", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         v->Interpolate = 1;
     }},
    {"trilinear_lit", 40, 40, 40, [](View *v) { v->Interpolate = 1; }},
    {"nearest_lit", 40, 40, 40, [](View *) {}},
    {"trilinear_lit_high_gradient", 32, 48, 40,
     [](View *v) {
         v->Interpolate = 1;
         v->GradMethod = 1;
         v->SurfaceScale = 0.25f;
     }},
    {"perspective_trilinear_unlit", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         v->Interpolate = 1;
         v->Perspective = 0.6f;
     }},
    {"perspective_nearest_lit", 36, 40, 44, [](View *v) { v->Perspective = 0.4f; }},
    {"crop_trilinear_lit", 48, 48, 32,
     [](View *v) {
         v->Interpolate = 1;
         v->CropMin[0] = 10;
         v->CropMin[1] = 4;
         v->CropMax[1] = 40;
         v->CropMax[2] = 20;
     }},
    {"crop_nearest_unlit", 48, 48, 32,
     [](View *v) {
         v->Lighting = 0;
         v->CropMin[0] = 10;
         v->CropMax[2] = 20;
     }},
    {"cutout_trilinear_lit", 48, 48, 48,
     [](View *v) {
         v->Interpolate = 1;
         v->SliceValid = 1;
     }},
    {"cutout_nearest_unlit_background", 48, 48, 48,
     [](View *v) {
         v->Lighting = 0;
         v->SliceValid = 1;
         v->SliceDir[1] = 0;
         v->BackgroundRGB = 0x804020;
         v->BackgroundColor[0] = 0x20 / 255.0f;
         v->BackgroundColor[1] = 0x40 / 255.0f;
         v->BackgroundColor[2] = 0x80 / 255.0f;
     }},
    {"refine_trilinear_unlit", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         v->Interpolate = 1;
         v->Refine = 1;
     }},
    {"oversample_nearest_lit", 40, 40, 40, [](View *v) { v->OverSample = 1; }},
    {"refine_oversample_trilinear_lit", 40, 40, 40,
     [](View *v) {
         v->Interpolate = 1;
         v->Refine = 1;
         v->OverSample = 1;
     }},
    {"spacing_trilinear_lit", 48, 48, 24,
     [](View *v) {
         // Changes the volume after the view was made on it: the z axis now ends at 2 * 23 = 46
         // for 24 slices. The aspect is derived from the axis ranges, so it has to be computed
         // again before rendering.
         Volume *vol = v->Volume;
         vol->AxisMax[2] = 2.0f * (vol->Nz - 1);
         VolumeComputeAspect(vol);
         v->Interpolate = 1;
     }},
    {"walls_fixed_lit", 40, 40, 40,
     [](View *v) {
         v->Interpolate = 1;
         Walls(v);
     }},
    {"slices_only_unlit", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         // Drops the volume mode, so only the planes are drawn. It stands before the helper
         // because that adds the slice bit, which a later 0 would wipe out.
         v->RenderModes = 0;
         ThreeAxisPlanesAndOblique(v);
     }},
    {"slices_only_lit_skin_cutout", 40, 40, 40,
     [](View *v) {
         v->RenderModes = 0;
         v->SurfaceScale = 0.3f;
         v->SliceValid = 1;
         ThreeAxisPlanesAndOblique(v);
     }},
    {"slices_only_walls", 40, 40, 40,
     [](View *v) {
         v->RenderModes = 0;
         ThreeAxisPlanesAndOblique(v);
         Walls(v);
     }},
    {"mixed_planes_lit", 40, 40, 40,
     [](View *v) {
         v->Interpolate = 1;
         ThreeAxisPlanesAndOblique(v);
     }},
    {"mixed_planes_nearest_unlit", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         ThreeAxisPlanesAndOblique(v);
     }},
    {"mixed_isosurfaces_lit", 40, 40, 40,
     [](View *v) {
         v->Interpolate = 1;
         SetLevels(v, {{0.3f, 0.4f}, {0.7f, 0.9f}});
     }},
    {"mixed_all_cutout_lit", 48, 48, 48,
     [](View *v) {
         v->Interpolate = 1;
         v->SliceValid = 1;
         ThreeAxisPlanesAndOblique(v);
         SetLevels(v, {{0.5f, 0.5f}});
     }},
    {"mixed_perspective_walls", 40, 40, 40,
     [](View *v) {
         v->Interpolate = 1;
         v->Perspective = 0.5f;
         ThreeAxisPlanesAndOblique(v);
         Walls(v);
     }},
    {"isosurfaces_lit", 40, 40, 40,
     [](View *v) {
         v->RenderModes = 0;
         SetLevels(v, {{0.3f, 0.4f}, {0.7f, 0.9f}});
     }},
    {"isosurfaces_unlit_skin", 40, 40, 40,
     [](View *v) {
         v->Lighting = 0;
         v->RenderModes = 0;
         v->SurfaceScale = 0.15f;
         SetLevels(v, {{0.2f, 0.3f}, {0.45f, 0.5f}, {0.7f, 1.0f}});
     }},
    {"one_isosurface_lit_cutout", 48, 48, 48,
     [](View *v) {
         v->RenderModes = 0;
         v->SliceValid = 1;
         SetLevels(v, {{0.5f, 0.8f}});
     }},
    {"one_isosurface_variable_walls", 40, 40, 40,
     [](View *v) {
         v->RenderModes = 0;
         v->SurfaceScale = 0.1f;
         SetLevels(v, {{0.4f, 1.0f}});
         // Has to follow SetLevels, which allocates the array and leaves this field zero.
         v->Isosurfaces[0].VariableOpacity = 1;
         Walls(v);
     }},
    {"slices_isosurfaces_lit", 40, 40, 40,
     [](View *v) {
         v->RenderModes = 0;
         ThreeAxisPlanesAndOblique(v);
         SetLevels(v, {{0.3f, 0.4f}, {0.7f, 0.9f}});
     }},
    {"slices_isosurfaces_cutout_walls", 48, 48, 48,
     [](View *v) {
         v->RenderModes = 0;
         v->SliceValid = 1;
         v->SurfaceScale = 0.2f;
         ThreeAxisPlanesAndOblique(v);
         SetLevels(v, {{0.5f, 0.6f}});
         Walls(v);
     }},
};

// Built from the source directory given at compile time, so the images are found, and updated in
// place, from whatever directory the tests are run.
std::string GoldenPath(const char *name) {
    return std::string(TESMAR_SOURCE_DIR) + "/tests/render/golden/" + name + ".bmp";
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override {
        // Gamma is a setting shared by the whole process and affects the bytes compared here. It
        // is fixed at 1 for the test and put back in TearDown, so other tests keep their own.
        SavedGamma = GammaGet();
        GammaSet(1.0f);
        BusyReset();
    }
    void TearDown() override { GammaSet(SavedGamma); }
    float SavedGamma = 2.0f;
};

// Renders on one worker, on three (rows split unevenly), and on every
// hardware thread must give the same bytes.
const int kThreadCounts[] = {1, 3, 0};

// Builds a new volume and view for every call, so no render can profit from what an earlier one
// left behind.
std::vector<uint8_t> RenderCase(const GoldenCase &c, int threads = 1) {
    int nx = c.nx, ny = c.ny, nz = c.nz;
    Volume *volume =
        FixtureVolume(nx, ny, nz, [=](int x, int y, int z) { return Scene(x, y, z, nx, ny, nz); });
    View *view = FixtureView(volume, 64, 64);
    // Off before setup runs, so that walls appear only in the cases that call Walls.
    view->WallsActive = 0;
    TablesRamp(view);
    c.setup(view);
    // An EXPECT, because ASSERT needs a function returning void. A failed render is still
    // reported, and the volume and view are still freed.
    EXPECT_EQ(RenderViewThreads(nullptr, view, threads), RenderDone);
    std::vector<uint8_t> bytes = FixtureImageBytes(view);
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
    return bytes;
}

TEST_P(GoldenTest, MatchesCheckedInImage) {
    const GoldenCase &c = GetParam();
    std::vector<uint8_t> bytes = RenderCase(c);
    const char *update = std::getenv("TESMAR_UPDATE_GOLDEN");
    // A value starting with 1 writes the single-thread render as the new image and ends the test
    // without comparing anything. Other values are ignored.
    if (update && *update == '1') {
        ASSERT_TRUE(BmpWrite(GoldenPath(c.name), 64, 64, bytes));
        return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> golden;
    ASSERT_TRUE(BmpRead(GoldenPath(c.name), &w, &h, &golden)) << GoldenPath(c.name);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        // The render for one thread was made above and is reused, so only the counts 3 and 0
        // render again. All are held against the same image.
        if (threads != 1) bytes = RenderCase(c, threads);
        // Must stop the test on a mismatch, since the loop below indexes both buffers by the size
        // of one.
        ASSERT_EQ(bytes.size(), golden.size());
        size_t differing = 0;
        // Counts the differences, so a changed picture gives one failure with its extent and not
        // up to 12288, one for each byte of a 64 by 64 image.
        for (size_t i = 0; i < bytes.size(); i++) differing += bytes[i] != golden[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

TEST_P(GoldenTest, SameBytesOnEveryRun) {
    // Two single-thread renders from separate scenes. A difference points to leftover or
    // uninitialised state, even when the checked-in image is out of date.
    EXPECT_EQ(RenderCase(GetParam()), RenderCase(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Renders, GoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             // Names each test after its case instead of its index, so a filter on
                             // the name still finds it when rows are added or moved.
                             return std::string(info.param.name);
                         });

}  // namespace
