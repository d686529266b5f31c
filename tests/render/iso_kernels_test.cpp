// The kernels of isosurfaces without the volume (alone or with section
// planes) and their shadow rays, called directly on small volumes whose
// answer can be worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/busy.h"
#include "render/float_iso_walk.h"
#include "render/ray_kernels_float.h"
#include "render/ray_tail_float.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render_fixture.h"
#include "surfaces.h"

namespace {

// Casts single rays through 16-cube volumes with the isosurface kernels and their shadow rays, and
// compares the packed pixel or opacity with a value worked out by hand. A Scene owns the volume,
// the view and the bench; a test adjusts the view and its levels, calls Prepare to build the
// kernel context from the view, then Cast or Aim to point the ray. The kernel table lets one list
// of cases run over several kernels, so expected values must hold for all of them unless a test
// filters the table. The last test instead renders a whole image through RenderView, swapping the
// kernel under test into the global FloatKernels table.
struct Level {
    float value;
    float opacity;
    int16_t variable;
};

// Replaces the view's levels, keeping their order. An empty list leaves a count of zero and a null
// array. The array comes from calloc because the next call releases it with free, and calloc also
// zeroes the fields not set here. Ids run upward from 60.
void SetLevels(View *view, const std::vector<Level> &levels) {
    std::free(view->Isosurfaces);
    view->IsosurfaceCount = static_cast<int32_t>(levels.size());
    view->Isosurfaces =
        levels.empty()
            ? nullptr
            : static_cast<IsosurfaceLevel *>(std::calloc(levels.size(), sizeof(IsosurfaceLevel)));
    for (size_t i = 0; i < levels.size(); i++) {
        view->Isosurfaces[i].Value = levels[i].value;
        view->Isosurfaces[i].Opacity = levels[i].opacity;
        view->Isosurfaces[i].VariableOpacity = levels[i].variable;
        view->Isosurfaces[i].Id = static_cast<int16_t>(60 + i);
    }
}

// Replaces the planes of the view by a single z plane. The offset is a fraction of the volume's
// extent: 0.5 in a 16-cube puts the plane at z = 7.5.
void SetZPlane(View *view, float offset, float opacity) {
    std::free(view->SectionPlanes);
    view->SectionPlaneCount = 1;
    view->SectionPlanes = static_cast<SectionPlane *>(std::calloc(1, sizeof(SectionPlane)));
    view->SectionPlanes[0] = SectionPlane{offset, PlaneKindZ, 1, 0, opacity};
}

// The Value whose level lies exactly on the byte value `byte`.
float ValueOnByte(int byte) {
    // The quotient is rounded, so multiplying it by the scale again may miss the whole number by a
    // rounding step. Tests of a level lying on a face value need exact equality.
    float v = static_cast<float>(byte) / kIsoByteScale;
    // Moves one representable float at a time, choosing the direction afresh at every step; 2.0
    // and 0.0 merely say up or down. The limit of 64 steps ends the search if no float gives the
    // exact product, and the check below then reports it.
    for (int i = 0; i < 64 && v * kIsoByteScale != static_cast<float>(byte); i++)
        v = std::nextafter(v, v * kIsoByteScale < static_cast<float>(byte) ? 2.0f : 0.0f);
    EXPECT_EQ(v * kIsoByteScale, static_cast<float>(byte));
    return v;
}

// A 16-cube seen along the volume axes, unlit, alpha `alpha` everywhere and
// colours red v / 255, green 0.5, blue 1 - v / 255; no walls, no skin.
struct Scene {
    Volume *volume;
    View *view;
    FloatKernelBench bench;

    // Builds the volume and the view but does not prepare the bench, so that a test can still
    // change lighting, crop, skin, planes or levels first. The table's alpha ignores the voxel
    // value, while red and blue reveal which value was looked up.
    Scene(const VoxelFunction &fill, float alpha) {
        volume = FixtureVolume(16, 16, 16, fill);
        view = FixtureView(volume, 32, 32);
        FixtureSetRotation(view, 1, 0, 0, 0);
        view->Lighting = 0;
        view->Interpolate = 1;
        view->SurfaceScale = 0.0f;
        view->WallsActive = 0;
        view->BackgroundRGB = 0;
        FixtureSetTables(view, [alpha](int v, float *a, float *r, float *g, float *b) {
            *a = alpha;
            *r = v / 255.0f;
            *g = 0.5f;
            *b = 1.0f - v / 255.0f;
        });
    }
    // Goes backwards through the construction: the bench was prepared from the view, and the view
    // was made for the volume.
    ~Scene() {
        FloatKernelBenchRelease(&bench);
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    // The modes are stored first because the bench is prepared from the view. Settings the
    // preparation reads have to be in place before this call.
    void Prepare(uint32_t modes) {
        view->RenderModes = modes;
        FloatKernelBenchPrepare(&bench, view);
    }
    void Aim(const float origin[3], const float dir[3]) {
        FloatKernelBenchAim(&bench, origin, dir);
    }
    uint32_t Cast(FloatRayKernel kernel, const float origin[3], const float dir[3]) {
        Aim(origin, dir);
        return kernel(&bench.ray, &bench.context, 0, 0);
    }
};

// Values run from 0 to 240 and each cell spans 16, so a level at byte L is crossed at z = L / 16;
// byte 120 gives z = 7.5.
int RampZ(int, int, int z) { return 16 * z; }

int Flat128(int, int, int) { return 128; }

int Uniform100(int, int, int) { return 100; }

// Truncates rather than rounds: 1.0 gives 255 and 0.5 gives 127 (127.995 cut off).
uint8_t Packed(float channel) { return static_cast<uint8_t>(static_cast<int>(channel * 255.99f)); }

// The pixel for table colour v seen with a total opacity of `weight` over black. Weight 0.5 and v
// 76 give red 38, green 63 and blue 89.
Rgb Expected(float weight, int v) {
    return {Packed(weight * (v / 255.0f)), Packed(weight * 0.5f),
            Packed(weight * (1.0f - v / 255.0f))};
}

void ExpectRgb(Rgb got, Rgb want, const std::string &name) {
    EXPECT_EQ(got.r, want.r) << name;
    EXPECT_EQ(got.g, want.g) << name;
    EXPECT_EQ(got.b, want.b) << name;
}

struct Kernel {
    const char *name;
    FloatRayKernel cast;
    uint32_t modes;
    bool truncates;  // face values truncated to whole bytes
};
// The modes of a row go to Prepare, so the context matches the kernel that is then called. A new
// row is picked up by all loops over this table and has to satisfy their expectations too.
const Kernel kIsoKernels[] = {
    {"one isosurface", CastRayOneIsosurfaceFloat, IsosurfaceMode, false},
    {"isosurfaces", CastRayIsosurfacesFloat, IsosurfaceMode, true},
    {"slices and isosurfaces", CastRaySlicesIsoFloat, SliceMode | IsosurfaceMode, true},
};

// Unit directions make t count voxels: from below t = z + 4, from above t = 20 - z.
const float kAlongZ[3] = {0, 0, 1}, kAgainstZ[3] = {0, 0, -1};
// Both origins lie outside the volume on z, and x and y fall inside a cell rather than on a voxel
// boundary.
const float kFromBelow[3] = {7.3f, 7.6f, -4}, kFromAbove[3] = {7.3f, 7.6f, 20};

TEST(IsoKernels, CrossingsOfOneLevel) {
    struct Case {
        const char *name;
        VoxelFunction fill;
        float value;  // < 0: exactly on the byte -value
        float opacity;
        bool down;
        Rgb want;
    };
    // The colour index is the level times the byte scale, truncated: 0.5 gives 127.9995 and so
    // 127, 0.3 gives 76. Level 0.99 is about 253, above the ramp's 240, and 0.1 is about 25, below
    // the other ramp's 40. A half-opaque level drawn twice weighs 0.5 + 0.5 * 0.5 = 0.75.
    const Case cases[] = {
        {"crossed on the way up", RampZ, 0.5f, 1.0f, false, Expected(1.0f, 127)},
        {"crossed on the way down", RampZ, 0.5f, 1.0f, true, Expected(1.0f, 127)},
        {"half opaque", RampZ, 0.3f, 0.5f, false, Expected(0.5f, 76)},
        {"a level above every cell", RampZ, 0.99f, 1.0f, false, {0, 0, 0}},
        {"a level below every cell",
         [](int, int, int z) { return 40 + 10 * z; },
         0.1f,
         1.0f,
         false,
         {0, 0, 0}},
        {"flat region inside the level's byte is not drawn",
         Flat128,
         128.5f / kIsoByteScale,
         1.0f,
         false,
         {0, 0, 0}},
        // Drawn in the cell that ends on it and again where the next begins.
        {"level on a face value is drawn twice", RampZ, -32, 0.5f, false, Expected(0.75f, 32)},
        {"level on a face value is drawn twice going down", RampZ, -32, 0.5f, true,
         Expected(0.75f, 32)},
        {"level between face values is drawn once", RampZ, 32.5f / kIsoByteScale, 0.5f, false,
         Expected(0.5f, 32)},
    };
    for (const Kernel &k : kIsoKernels)
        for (const Case &tc : cases) {
            // With table alpha 0, no skin and a black background, the level is the one thing that
            // can colour the pixel.
            Scene s(tc.fill, 0.0f);
            SetLevels(s.view, {{tc.value < 0 ? ValueOnByte(static_cast<int>(-tc.value)) : tc.value,
                                tc.opacity, 0}});
            s.Prepare(k.modes);
            uint32_t got =
                s.Cast(k.cast, tc.down ? kFromAbove : kFromBelow, tc.down ? kAgainstZ : kAlongZ);
            ExpectRgb(Unpack(got), tc.want, std::string(k.name) + ": " + tc.name);
        }
}

TEST(IsoKernels, FlatRegionExactlyAtTheLevelIsDrawnAtEveryCellEntry) {
    // Three cells of value 128 along the ray (crop z 6..9): where both faces
    // equal the level, the crossing lies at the cell's entry, in the
    // single-level kernel too (its parameter would be 0 / 0). Lit, the
    // crossing's shade is blended at that parameter; a flat region has no
    // gradient and is lit by the ambient share.
    for (const Kernel &k : kIsoKernels)
        for (int lighting : {0, 1}) {
            Scene s(Flat128, 0.0f);
            s.view->Lighting = lighting;
            s.view->Ambient = 0.5f;
            // The crop leaves cells 6..7, 7..8 and 8..9. Three draws at opacity 0.5 add up to 0.5
            // + 0.25 + 0.125 = 0.875, the weight expected below.
            s.view->CropMin[2] = 6;
            s.view->CropMax[2] = 9;
            SetLevels(s.view, {{ValueOnByte(128), 0.5f, 0}});
            s.Prepare(k.modes);
            Rgb got = Unpack(s.Cast(k.cast, kFromBelow, kAlongZ));
            Rgb want = Expected(lighting ? 0.875f * 0.5f : 0.875f, 128);
            EXPECT_NEAR(got.r, want.r, 1) << k.name << " lighting " << lighting;
            EXPECT_NEAR(got.g, want.g, 1) << k.name << " lighting " << lighting;
            EXPECT_NEAR(got.b, want.b, 1) << k.name << " lighting " << lighting;
        }
}

TEST(IsoKernels, LevelsInOneCellGoInTheOrderTheRayMeetsThem) {
    // Cell z 2..3 holds 32..48; levels at 36 and 44, half opaque each.
    const float red36 = 36 / 255.0f, red44 = 44 / 255.0f;
    struct Case {
        const char *name;
        bool down;
        float first, second;  // red of the level met first and second
    };
    const Case cases[] = {{"ascending on the way up", false, red36, red44},
                          {"descending on the way down", true, red44, red36}};
    for (const Kernel &k : kIsoKernels) {
        // The flag about truncation doubles here as the mark of the kernels that handle several
        // levels.
        if (!k.truncates) continue;  // the single-level kernel draws levels[0] alone
        for (const Case &tc : cases) {
            Scene s(RampZ, 0.0f);
            // The half bytes keep both levels clear of whole byte values, while truncation still
            // gives table indices 36 and 44.
            SetLevels(s.view, {{36.5f / kIsoByteScale, 0.5f, 0}, {44.5f / kIsoByteScale, 0.5f, 0}});
            s.Prepare(k.modes);
            Rgb got = Unpack(
                s.Cast(k.cast, tc.down ? kFromAbove : kFromBelow, tc.down ? kAgainstZ : kAlongZ));
            // The level met first weighs 0.5 and the second gets half of the remaining 0.5. Red is
            // therefore 29 going up (18 + 11) and 31 going down (22 + 9), which tells the order.
            // Green is 0.75 * 0.5 either way and checks the total weight alone.
            EXPECT_EQ(got.r, Packed(0.5f * tc.first + 0.25f * tc.second))
                << k.name << ": " << tc.name;
            EXPECT_EQ(got.g, Packed(0.375f)) << k.name << ": " << tc.name;
        }
    }
}

TEST(IsoKernels, VariableOpacityIsTheAlphaTableAtTheLevelOnlyWithoutPlanes) {
    for (const Kernel &k : kIsoKernels)
        for (float alpha : {0.0f, 0.25f, 1.0f}) {
            Scene s(RampZ, alpha);
            SetLevels(s.view, {{0.5f, 0.75f, 1}});
            s.Prepare(k.modes);
            // With the slice mode the level keeps its own opacity of 0.75 although its variable
            // flag is set; the other kernels replace it by the table's alpha, so alpha 0 leaves
            // the pixel black.
            float weight = k.modes & SliceMode ? 0.75f : alpha;
            ExpectRgb(Unpack(s.Cast(k.cast, kFromBelow, kAlongZ)), Expected(weight, 127), k.name);
        }
}

TEST(IsoKernels, SkinAloneWithSurfaceScaleOne) {
    struct Case {
        const char *name;
        int lighting;
        float light[3];
        float shade;
    };
    // The ray enters through the z = 0 face, whose outward normal is (0, 0, -1). The oblique light
    // meets it with a dot product of 0.8; light travelling the other way round gives a negative
    // one, and the ambient 0.25 is used.
    const Case cases[] = {
        {"unlit", 0, {0, 0, -1}, 1.0f},
        {"lit obliquely", 1, {0.6f, 0, -0.8f}, 0.8f},
        {"lit from behind gets ambient", 1, {0, 0, 1}, 0.25f},
    };
    for (const Kernel &k : kIsoKernels)
        for (const Case &tc : cases) {
            Scene s(Uniform100, 0.5f);
            s.view->SurfaceScale = 1.0f;
            s.view->Lighting = tc.lighting;
            s.view->Ambient = 0.25f;
            std::memcpy(s.view->Light, tc.light, sizeof tc.light);
            SetLevels(s.view, {{100.5f / kIsoByteScale, 1.0f,
                                0}});  // inside every cell's range, never crossed
            s.view->WallsActive = 1;   // no tail runs: the walls cannot show
            s.Prepare(k.modes);
            ExpectRgb(Unpack(s.Cast(k.cast, kFromBelow, kAlongZ)), Expected(tc.shade, 100),
                      std::string(k.name) + ": " + tc.name);
        }
}

TEST(IsoKernels, LevelOutsideEveryCellShowsSkinAndBackground) {
    const float background[3] = {0.2f, 0.4f, 0.6f};
    for (const Kernel &k : kIsoKernels)
        for (float skin : {0.0f, 0.25f}) {
            Scene s(Uniform100, 1.0f);
            s.view->SurfaceScale = skin;
            // The packed and the float background describe the same colour, with red in the lowest
            // byte: 0x33 is 51, or 0.2 * 255.
            s.view->BackgroundRGB = 0x996633;
            std::memcpy(s.view->BackgroundColor, background, sizeof background);
            // Level 0.9 is about byte 230, far from the uniform 100, so no cell contains it.
            SetLevels(s.view, {{0.9f, 1.0f, 0}});
            s.Prepare(k.modes);
            Rgb got = Unpack(s.Cast(k.cast, kFromBelow, kAlongZ));
            const float table[3] = {100 / 255.0f, 0.5f, 155 / 255.0f};
            // The skin takes its share first and the background fills the rest. For skin 0.25, red
            // is 0.25 * 100 / 255 + 0.75 * 0.2, which packs to 63. The table alpha of 1.0 adds
            // nothing beyond the skin.
            Rgb want = {Packed(skin * 1.0f * table[0] + (1.0f - skin) * background[0]),
                        Packed(skin * 1.0f * table[1] + (1.0f - skin) * background[1]),
                        Packed(skin * 1.0f * table[2] + (1.0f - skin) * background[2])};
            ExpectRgb(got, want, k.name);
        }
}

TEST(IsoKernels, WithoutIsosurfacesOnlyTheBackgroundShows) {
    for (const Kernel &k : kIsoKernels) {
        Scene s(RampZ, 1.0f);
        s.view->SurfaceScale = 0.5f;
        s.view->BackgroundRGB = 0x0000FF;
        s.view->BackgroundColor[0] = 1.0f;
        SetZPlane(s.view, 0.5f, 1.0f);  // not drawn either
        s.Prepare(k.modes);
        // The list is emptied after Prepare, so the kernel meets zero levels with an already
        // prepared context.
        SetLevels(s.view, {});
        // Pure red also proves that the skin of 0.5 is left out: the table's green of 0.5 would
        // show in the second channel.
        ExpectRgb(Unpack(s.Cast(k.cast, kFromBelow, kAlongZ)), {255, 0, 0}, k.name);
    }
}

TEST(IsoKernels, PlaneAndCrossingAtOneParameterTakeTheCrossingFirst) {
    // The level 120 is crossed at z = 7.5 (t = 11.5), exactly where the
    // plane lies; the plane's shade (set to 0.25) tells which came first.
    struct Case {
        const char *name;
        float position;
        float weight;
    };
    // An opaque plane met first hides the level and leaves its shade, 0.25. Met second, it fills
    // the half the level left open: 0.5 + 0.5 * 0.25 = 0.625.
    const Case cases[] = {
        {"plane before the crossing", 7.49f, 0.25f},
        {"plane at the crossing", 7.5f, 0.5f + 0.5f * 0.25f},
        {"plane after the crossing", 7.51f, 0.5f + 0.5f * 0.25f},
    };
    for (const Case &tc : cases) {
        Scene s(RampZ, 0.0f);
        SetZPlane(s.view, 0.5f, 1.0f);
        SetLevels(s.view, {{ValueOnByte(120), 0.5f, 0}});
        s.Prepare(SliceMode | IsosurfaceMode);
        s.Aim(kFromBelow, kAlongZ);
        SliceList &list = s.bench.context.SliceLists[PlaneKindZ];
        ASSERT_EQ(list.Count, 1);
        // The prepared entry is moved directly in the context, which shifts the plane by a
        // hundredth of a voxel without preparing again. The count is asserted first because entry
        // 0 must exist.
        list.Entries[0].Position = tc.position;
        list.Shade = 0.25f;
        Rgb got = Unpack(CastRaySlicesIsoFloat(&s.bench.ray, &s.bench.context, 0, 0));
        // Green is 0.5 for all table values, so it measures the weight alone, whichever value the
        // plane or the level looked up.
        EXPECT_EQ(got.g, Packed(tc.weight * 0.5f)) << tc.name;
    }
}

TEST(IsoKernels, PlanesKeepTheirVariableOpacity) {
    for (float alpha : {0.0f, 0.5f}) {
        Scene s(Uniform100, alpha);
        SetZPlane(s.view, 0.5f, 0.9f);
        s.view->SectionPlanes[0].VariableOpacity = 1;
        // Byte 230 never occurs in this volume of 100s, so the plane alone is seen. Its weight has
        // to be the table's alpha, not the 0.9 it was given.
        SetLevels(s.view, {{0.9f, 1.0f, 0}});
        s.Prepare(SliceMode | IsosurfaceMode);
        ExpectRgb(Unpack(s.Cast(CastRaySlicesIsoFloat, kFromBelow, kAlongZ)), Expected(alpha, 100),
                  "variable plane");
    }
}

TEST(IsoKernels, ShadowRays) {
    struct Case {
        const char *name;
        std::vector<Level> levels;
        float skin;
        bool plane;  // a half-opaque z plane (its kernel's shadow only)
        bool cutout;
        float want;
    };
    // Opacities combine as 1 - (1 - a)(1 - b): two halves give 0.75, and the two skins of 0.3
    // around the cut-out give 1 - 0.7 * 0.7 = 0.51. Without levels the result is 0 even though a
    // skin is set.
    const Case cases[] = {
        {"opaque level", {{0.5f, 1.0f, 0}}, 0.0f, false, false, 1.0f},
        {"half level", {{0.5f, 0.5f, 0}}, 0.0f, false, false, 0.5f},
        {"variable opacity is not consulted", {{0.5f, 0.5f, 1}}, 0.0f, false, false, 0.5f},
        {"two levels", {{0.25f, 0.5f, 0}, {0.75f, 0.5f, 0}}, 0.0f, false, false, 0.75f},
        {"skin and a level", {{0.5f, 0.5f, 0}}, 0.5f, false, false, 0.75f},
        {"no levels", {}, 0.5f, false, false, 0.0f},
        {"a plane and a level", {{0.5f, 0.5f, 0}}, 0.0f, true, false, 0.75f},
        // The skin before the cut-out octant and the cut face's skin behind it.
        {"cut-out between wall and light", {{0.99f, 1.0f, 0}}, 0.3f, false, true, 0.51f},
    };
    struct Shadow {
        const char *name;
        float (*shadow)(FloatRay *, FloatRenderContext *, float);
        uint32_t modes;
    };
    const Shadow shadows[] = {
        {"isosurfaces", ShadowRayIsosurfacesFloat, IsosurfaceMode},
        {"slices and isosurfaces", ShadowRaySlicesIsoFloat, SliceMode | IsosurfaceMode}};
    for (const Shadow &sh : shadows)
        for (const Case &tc : cases) {
            if (tc.plane && !(sh.modes & SliceMode)) continue;
            Scene s(RampZ, 0.0f);
            s.view->SurfaceScale = tc.skin;
            if (tc.plane) SetZPlane(s.view, 0.5f, 0.5f);
            if (tc.cutout) {
                s.view->SliceValid = 1;
                s.view->SliceDir[2] = 0;  // the octant x >= 8, y >= 8, z <= 8
            }
            SetLevels(s.view, tc.levels);
            s.Prepare(sh.modes);
            s.Aim(kFromBelow, kAlongZ);
            // From a wall point below the volume toward the light, diagonally
            // through the octant when there is one.
            const float start[3] = {tc.cutout ? -2.0f : 7.3f, 10.6f, -6.0f};
            const float root = std::sqrt(0.5f);
            const float dir[3] = {tc.cutout ? root : 0.0f, 0.0f, tc.cutout ? root : 1.0f};
            FloatRay ray = {};
            // Origin, direction and reciprocal are all the caller supplies; the remaining fields
            // stay zero, and the Advance check below shows that the shadow function fills them in.
            for (int i = 0; i < 3; i++) {
                ray.Origin[i] = start[i];
                ray.Dir[i] = dir[i];
                // A large finite number stands for the reciprocal of a zero component, since an
                // infinity multiplied by zero would become NaN.
                ray.InvDir[i] = dir[i] != 0.0f ? 1.0f / dir[i] : 1e10f;
            }
            std::string name = std::string(sh.name) + ": " + tc.name;
            float got = sh.shadow(&ray, &s.bench.context, 0.0f);
            if (tc.want == 1.0f)
                EXPECT_EQ(got, 1.0f) << name;
            else
                EXPECT_NEAR(got, tc.want, 1e-6) << name;
            EXPECT_EQ(ray.Advance[2], s.bench.context.InvSpacing[2] * dir[2])
                << name << ": the ray is completed";
            // The opacity met so far is where it starts.
            float again = sh.shadow(&ray, &s.bench.context, 0.5f);
            // The second call reuses the same ray. Starting from 0.5, the volume acts on the
            // remaining half: a result of 0.75 becomes 0.5 + 0.5 * 0.75 = 0.875.
            EXPECT_NEAR(again, tc.want == 1.0f ? 1.0f : 0.5f + 0.5f * tc.want, 1e-6) << name;
        }
}

TEST(IsoKernels, ByteScaleHasItsBitPattern) {
    uint32_t bits = 0;
    float scale = kIsoByteScale;
    std::memcpy(&bits, &scale, sizeof bits);
    EXPECT_EQ(bits, 0x437FFFBEu);
    // The scale lies just under 256, so the top value 1.0 truncates to 255 and stays inside a
    // table of 256 entries.
    EXPECT_EQ(static_cast<int>(1.0f * kIsoByteScale), 255);
}

}  // namespace

namespace {

// A ball of values falling from 250 at the centre to 0 at radius 0.4.
int Ball(int x, int y, int z) {
    // Adding 0.5 samples at voxel centres, which makes the ball symmetric in the 32-cube. No voxel
    // lies on the centre itself; the eight nearest get 233.
    double fx = (x + 0.5) / 32 - 0.5, fy = (y + 0.5) / 32 - 0.5, fz = (z + 0.5) / 32 - 0.5;
    double r = std::sqrt(fx * fx + fy * fy + fz * fz) / 0.4;
    return r < 1.0 ? static_cast<int>(250.0 * (1.0 - r)) : 0;
}

// Renders the ball with a single opaque level, using the given kernel in the single-level slot,
// and returns a copy of the image bytes so that view and volume can be freed here.
std::vector<uint8_t> RenderBall(int lighting, FloatRayKernel oneLevel) {
    BusyReset();
    Volume *volume = FixtureVolume(32, 32, 32, Ball);
    View *view = FixtureView(volume, 48, 48);
    view->WallsActive = 0;
    view->Lighting = lighting;
    view->Interpolate = 1;
    view->RenderModes = IsosurfaceMode;
    SetLevels(view, {{0.3f, 1.0f, 0}});
    // The kernel table is global, so the installed entry is saved and put back for later tests.
    // The check on RenderView is a non-fatal EXPECT, so a failed render still reaches the
    // restoring line.
    FloatRayKernel installed = FloatKernels.OneIsosurface;
    FloatKernels.OneIsosurface = oneLevel;
    EXPECT_EQ(RenderView(nullptr, view), RenderDone);
    FloatKernels.OneIsosurface = installed;
    std::vector<uint8_t> bytes = FixtureImageBytes(view);
    FixtureViewFree(view);
    FixtureVolumeFree(volume);
    return bytes;
}

TEST(IsoKernels, OneLevelKernelDrawsTheSurfaceTheSeveralLevelKernelDraws) {
    // The same level placed with interpolated and with truncated face
    // values: the same pixels are covered; lit, the shades differ a little
    // where the crossing moved within its cell.
    for (int lighting : {0, 1}) {
        std::vector<uint8_t> one = RenderBall(lighting, CastRayOneIsosurfaceFloat);
        std::vector<uint8_t> several = RenderBall(lighting, CastRayIsosurfacesFloat);
        // The loop indexes both images with one counter, so unequal sizes must end the test here.
        ASSERT_EQ(one.size(), several.size());
        int covered = 0, differing = 0, largest = 0;
        for (size_t i = 0; i < one.size(); i += 3) {
            // A pixel counts as covered when one of its three bytes is nonzero, which relies on
            // uncovered pixels being black.
            bool drawn = one[i] || one[i + 1] || one[i + 2];
            EXPECT_EQ(drawn, several[i] || several[i + 1] || several[i + 2]) << "pixel " << i / 3;
            covered += drawn;
            for (size_t ch = i; ch < i + 3; ch++) {
                differing += one[ch] != several[ch];
                largest = std::max(largest, std::abs(one[ch] - several[ch]));
            }
        }
        // Guards against two blank images passing as equal.
        EXPECT_GT(covered, 100) << lighting;
        if (lighting) {
            // Some difference is demanded when lit: it shows that the two kernels really placed
            // the crossing differently, while the next check limits the effect to 8 steps per
            // channel.
            EXPECT_GT(differing, 0);
            EXPECT_LE(largest, 8);
        } else {
            EXPECT_EQ(differing, 0)
                << "an opaque level unlit shows its table colour wherever it lies";
        }
    }
}

}  // namespace
