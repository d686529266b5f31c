// The slice lists and the floating-point kernels called directly on small
// volumes whose answer can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/message_box.h"
#include "render/float_walk.h"
#include "render/ray_kernels_float.h"
#include "render/ray_tail_float.h"
#include "render/slice_lists.h"
#include "render_fixture.h"
#include "surfaces.h"

namespace {

// One plane as a test states it. A nonzero variable takes the opacity from the alpha table and
// makes the opacity field irrelevant.
struct PlaneSpec {
    float offset;
    int16_t kind;
    int32_t variable;
    float opacity;
};

// Replaces the view's planes and can be called again on the same view, since the old array is
// freed first. It leaves the render modes alone: the modes given to Prepare decide whether the
// planes are drawn.
void SetPlanes(View *view, const std::vector<PlaneSpec> &planes) {
    std::free(view->SectionPlanes);
    view->SectionPlaneCount = static_cast<int32_t>(planes.size());
    // The extra element keeps the request above zero bytes when there are no planes, a size for
    // which calloc may return null.
    view->SectionPlanes =
        static_cast<SectionPlane *>(std::calloc(planes.size() + 1, sizeof(SectionPlane)));
    for (size_t i = 0; i < planes.size(); i++) {
        SectionPlane &s = view->SectionPlanes[i];
        s.Offset = planes[i].offset;
        s.Kind = planes[i].kind;
        s.Id = static_cast<int16_t>(i + 1);
        s.VariableOpacity = planes[i].variable;
        s.Opacity = planes[i].opacity;
    }
}

// Replaces all levels by a single one. Value is a fraction of the data range, so 0.5 lies near
// byte 127.
void SetLevel(View *view, float value, float opacity) {
    std::free(view->Isosurfaces);
    view->IsosurfaceCount = 1;
    view->Isosurfaces = static_cast<IsosurfaceLevel *>(std::calloc(1, sizeof(IsosurfaceLevel)));
    view->Isosurfaces[0].Value = value;
    view->Isosurfaces[0].Opacity = opacity;
    view->Isosurfaces[0].Id = 50;
}

// A 16-cube view along the volume axes (identity rotation) with alpha a,
// red v / 255, green 0.5, blue 1 - v / 255 and no lighting.
struct Scene {
    // Owned by the scene. The bench is prepared from the view and the view is made on the volume,
    // so the destructor releases them in the opposite order.
    Volume *volume;
    View *view;
    FloatKernelBench bench;

    // With walls off and a black background, a ray that meets nothing returns 0. With alpha 0 the
    // volume adds nothing either, so whatever colour comes back belongs to the plane or level
    // under test.
    Scene(const VoxelFunction &fill, float alpha, int n = 16) {
        volume = FixtureVolume(n, n, n, fill);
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
    ~Scene() {
        FloatKernelBenchRelease(&bench);
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    // Call this after the view's fields are set and before Cast. A test that wants the context to
    // differ from the view changes it after this call.
    void Prepare(uint32_t modes) {
        view->RenderModes = modes;
        FloatKernelBenchPrepare(&bench, view);
    }
    // Aims the bench anew for each ray, so one prepared scene can take several casts. The result
    // is a packed colour with red in the lowest byte.
    uint32_t Cast(FloatRayKernel kernel, const float origin[3], const float dir[3]) {
        FloatKernelBenchAim(&bench, origin, dir);
        return kernel(&bench.ray, &bench.context, 0, 0);
    }
};

// A constant volume interpolates to 100 everywhere, so the expected colour depends on the weight
// alone and not on where the ray samples.
int Uniform100(int, int, int) { return 100; }

// Truncates like the kernels' packing: 0.5 gives 127.995 and so 127, and 1.0 gives 255. There is
// no clamp, so the channel must already lie in 0..1.
uint8_t Packed(float channel) { return static_cast<uint8_t>(static_cast<int>(channel * 255.99f)); }

// The packed colour of weight x (red, green, blue) at byte v of the scene's tables.
Rgb Expected(float weight, int v) {
    // For weight 0.5 and v = 100 this gives red 50, green 63 and blue 77. The weight is applied
    // before packing, so the fraction is cut off once, at the end.
    return {Packed(weight * (v / 255.0f)), Packed(weight * 0.5f),
            Packed(weight * (1.0f - v / 255.0f))};
}

void ExpectRgb(Rgb got, Rgb want, const char *name) {
    EXPECT_EQ(got.r, want.r) << name;
    EXPECT_EQ(got.g, want.g) << name;
    EXPECT_EQ(got.b, want.b) << name;
}

// ---- Slice lists ---------------------------------------------------------

TEST(SliceLists, ExchangeSortFixesTheOrderOfEqualPositions) {
    // The first entry trades places with the last, which gives 3, 2, 1. A stable sort would give
    // 3, 1, 2, and planes at equal positions would then composite in another order.
    SliceEntry entries[3] = {{1, 0, 1.0f, 0}, {2, 0, 1.0f, 0}, {3, 0, 0.0f, 0}};
    SliceList list = {};
    list.Count = 3;
    list.Entries = entries;
    SortSliceList(&list);
    EXPECT_EQ(entries[0].Id, 3);
    EXPECT_EQ(entries[1].Id, 2);
    EXPECT_EQ(entries[2].Id, 1);
}

TEST(SliceLists, PositionsActivityAndShades) {
    Scene s(Uniform100, 0.0f, 40);
    View *v = s.view;
    v->CropMin[0] = 5;  // cropping must not move an oblique plane
    SetPlanes(v, {{1.0f, PlaneKindX, 0, 1},
                  {0.0f, PlaneKindY, 0x10001, 1},
                  {0.5f, PlaneKindUser1, 0, 1},
                  {0.5f, PlaneKindUser2, 0, 1}});
    // User1 lies across x; User2 is perpendicular to a ray along x.
    const float n1[3] = {1, 0, 0}, n2[3] = {0, 0.6f, 0.8f};
    // The lists are indexed by plane kind: 0 to 2 for the axes, 3 and 4 for the user families,
    // whose normals are UserSliceDirection[0] and [1].
    std::memcpy(v->UserSliceDirection[0], n1, sizeof n1);
    std::memcpy(v->UserSliceDirection[1], n2, sizeof n2);
    s.Prepare(VolumeMode | SliceMode);
    const float origin[3] = {-3, 20, 20}, dir[3] = {1, 0, 0};
    FloatKernelBenchAim(&s.bench, origin, dir);
    const FloatRenderContext &c = s.bench.context;
    // Forty voxels span 0 to 39. Stopping 0.0001 short keeps the plane in the cell between voxels
    // 38 and 39, so interpolation still has a neighbour on both sides.
    EXPECT_EQ(c.SliceLists[0].Entries[0].Position, 39.0f - 0.0001f);  // inside the last cell
    EXPECT_EQ(c.SliceLists[1].Entries[0].VariableOpacity, 1);         // the low 16 bits
    EXPECT_EQ(c.SliceCenter[0], (39.0f - 0.0001f) * 0.5f);
    // An oblique plane is placed by its offset times the centre projected on the normal. Here the
    // normal is the x axis, so that is 0.5 * 19.49995, and the crop at 5 has no part in it.
    EXPECT_EQ(c.SliceLists[3].Entries[0].Position, 0.5f * c.SliceCenter[0]);
    EXPECT_EQ(c.SliceLists[3].Active, 1);
    // The reciprocal of the normal's dot product with the ray's advance, which for the normal (1,
    // 0, 0) is just Advance[0]. For User2 that product is 0 and has no reciprocal, hence the
    // inactive list.
    EXPECT_EQ(c.SliceLists[3].InvDot, 1.0f / s.bench.ray.Advance[0]);
    EXPECT_EQ(c.SliceLists[4].Active, 0) << "a family containing the view direction is not drawn";
    EXPECT_EQ(c.SliceLists[2].Active, 0);
    EXPECT_EQ(c.SliceLists[2].Entries, nullptr);
    for (const SliceList &l : c.SliceLists) EXPECT_EQ(l.Shade, 1.0f) << "unlit";
}

TEST(SliceLists, LitShadesAreNeverBelowAmbient) {
    Scene s(Uniform100, 0.0f);
    s.view->Lighting = 1;
    s.view->Ambient = 0.3f;
    s.view->Light[0] = 0.0f;
    s.view->Light[1] = 0.6f;
    s.view->Light[2] = -0.8f;
    SetPlanes(s.view,
              {{0.5f, PlaneKindX, 0, 1}, {0.5f, PlaneKindY, 0, 1}, {0.5f, PlaneKindZ, 0, 1}});
    s.Prepare(SliceMode);
    const float origin[3] = {-3, 7, 7}, dir[3] = {1, 0, 0};
    FloatKernelBenchAim(&s.bench, origin, dir);
    // An axis plane's shade is the size of the light's component along its normal, with ambient as
    // the floor: x has 0 and gets 0.3, y gets 0.6, and z gets 0.8 although its component is
    // negative.
    EXPECT_FLOAT_EQ(s.bench.context.SliceLists[0].Shade, 0.3f);
    EXPECT_FLOAT_EQ(s.bench.context.SliceLists[1].Shade, 0.6f);
    EXPECT_FLOAT_EQ(s.bench.context.SliceLists[2].Shade, 0.8f);
}

// AllocationCalls is counted up before the comparison, so FailingCall is 1-based: 3 lets two lists
// be allocated and refuses the third. Both are set again for each case.
int AllocationCalls = 0;
int FailingCall = 0;
void *CountingAllocate(size_t bytes) {
    return ++AllocationCalls == FailingCall ? nullptr : std::malloc(bytes);
}

TEST(SliceLists, AllocationFailureFreesEverythingAndSaysSo) {
    struct Case {
        const char *name;
        std::vector<PlaneSpec> planes;
        int failing;
        int expectResult;
        int expectCalls;
    };
    // Lists without planes ask for no memory, so the call number counts used kinds only. In the
    // second case the third call belongs to User2, and the X and Y lists already allocated must be
    // given back.
    const Case cases[] = {
        {"no planes allocate nothing", {}, 1, 0, 0},
        {"third list fails",
         {{0.1f, PlaneKindX, 0, 1}, {0.2f, PlaneKindY, 0, 1}, {0.3f, PlaneKindUser2, 0, 1}},
         3,
         -1,
         3},
        {"first list fails", {{0.1f, PlaneKindZ, 0, 1}}, 1, -1, 1},
    };
    for (const Case &tc : cases) {
        Scene s(Uniform100, 0.0f);
        SetPlanes(s.view, tc.planes);
        s.Prepare(SliceMode);
        // Cleared after Prepare, so the history holds only what the call under test reports.
        MessageBoxHistoryClear();
        AllocationCalls = 0;
        FailingCall = tc.failing;
        SliceListAllocate = CountingAllocate;
        FloatRay ray = {};
        int result = PrepareSliceLists(&s.bench.context, &ray);
        // The allocator is put back before the checks, because the ASSERT below can leave the test
        // early and would otherwise pass the counting one on to later tests.
        SliceListAllocate = std::malloc;
        EXPECT_EQ(result, tc.expectResult) << tc.name;
        EXPECT_EQ(AllocationCalls, tc.expectCalls) << tc.name;
        for (const SliceList &l : s.bench.context.SliceLists) {
            if (result != 0) {
                EXPECT_EQ(l.Entries, nullptr) << tc.name;
            }
            if (tc.planes.empty()) {
                EXPECT_EQ(l.Active, 0) << tc.name;
            }
        }
        const auto &history = MessageBoxHistory();
        if (result != 0) {
            ASSERT_EQ(history.size(), 1u) << tc.name;
            EXPECT_EQ(history[0].text, "Couldn't alloc temporary space for slice rendering.");
            EXPECT_EQ(history[0].caption, "Error");
        } else {
            EXPECT_TRUE(history.empty()) << tc.name;
        }
        // Runs after failed cases too, when the entries are already null.
        FreeSliceLists(&s.bench.context);
    }
}

// ---- Kernels -------------------------------------------------------------

struct Kernel {
    // Pairs a kernel with the modes its scene must be prepared with, so a plane test can run the
    // same rays through both.
    const char *name;
    FloatRayKernel cast;
    uint32_t modes;
};
const Kernel kPlaneKernels[] = {
    {"slices", CastRaySlicesFloat, SliceMode},
    {"mixed", CastRayMixedFloat, VolumeMode | SliceMode},
};

TEST(FloatKernels, AxisParallelRaysMeetTheirPlane) {
    for (const Kernel &k : kPlaneKernels)
        for (int axis = 0; axis < 3; axis++)
            for (float sign : {1.0f, -1.0f}) {
                Scene s(Uniform100, 0.0f);
                // The axis number serves as the plane kind. With alpha 0 in the table, the plane's
                // own opacity gives the whole weight of 0.5.
                SetPlanes(s.view, {{0.5f, static_cast<int16_t>(axis), 0, 0.5f}});
                s.Prepare(k.modes);
                float origin[3] = {7.3f, 7.6f, 7.45f}, dir[3] = {0, 0, 0};
                // Both starts lie outside the box, which spans 0 to 15, so the ray has to enter it
                // before it can meet the plane.
                origin[axis] = sign > 0 ? -4.0f : 20.0f;
                dir[axis] = sign;
                ExpectRgb(Unpack(s.Cast(k.cast, origin, dir)), Expected(0.5f, 100), k.name);
                // The same ray moved off the box on a parallel axis misses it.
                origin[(axis + 1) % 3] = 15.5f;
                // The box ends at 15, so a parallel coordinate of 15.5 is outside it for the whole
                // length of the ray.
                EXPECT_EQ(s.Cast(k.cast, origin, dir), 0u) << k.name;
            }
}

TEST(FloatKernels, PlaneAtOffsetOneIsMetBeforeTheRayLeaves) {
    for (const Kernel &k : kPlaneKernels)
        for (float sign : {1.0f, -1.0f}) {
            Scene s(Uniform100, 0.0f);
            // Offset 1 puts the plane at 14.9999 and not on the face at 15. A ray along +x meets
            // it just before leaving, one along -x just after entering, and neither may drop it.
            SetPlanes(s.view, {{1.0f, PlaneKindX, 0, 1.0f}});
            s.Prepare(k.modes);
            const float origin[3] = {sign > 0 ? -4.0f : 20.0f, 7.3f, 7.6f}, dir[3] = {sign, 0, 0};
            ExpectRgb(Unpack(s.Cast(k.cast, origin, dir)), Expected(1.0f, 100), k.name);
        }
}

TEST(FloatKernels, VariableOpacityPlaneFollowsTheAlphaTable) {
    for (const Kernel &k : kPlaneKernels)
        for (float alpha : {0.0f, 0.25f, 1.0f}) {
            Scene s(Uniform100, alpha);
            // The fixed opacity is ignored for a variable-opacity plane.
            SetPlanes(s.view, {{0.5f, PlaneKindZ, 1, 0.9f}});
            // The mixed kernel's volume is hidden: only the entry surface and
            // the plane composite.
            s.Prepare(k.modes);
            // Changed in the context because Prepare took the mode from the view. For the slice
            // kernel this does nothing, as its modes have no volume bit.
            s.bench.context.Mode = k.modes & ~VolumeMode;
            const float origin[3] = {7.3f, 7.6f, -4}, dir[3] = {0, 0, 1};
            // The mixed kernel's entry surface takes alpha first, then the plane.
            float weight = k.cast == CastRayMixedFloat ? alpha + (1.0f - alpha) * alpha : alpha;
            // For alpha 0.25 the slice kernel gives 0.25 and the mixed one 0.25 + 0.75 * 0.25 =
            // 0.4375. If the fixed opacity 0.9 were used, the slice result would be far brighter.
            ExpectRgb(Unpack(s.Cast(k.cast, origin, dir)), Expected(weight, 100), k.name);
        }
}

TEST(FloatKernels, PlanesAtOneParameterGoInListOrder) {
    // A ray along (1, 0, 1) crosses the x and z planes at one point; both
    // are opaque, so only the first composited shows, shaded by its list.
    for (const Kernel &k : kPlaneKernels)
        for (bool zFirstInView : {false, true}) {
            Scene s(Uniform100, 0.0f);
            s.view->Lighting = 1;
            s.view->Ambient = 0.1f;
            s.view->Light[0] = 0.6f;
            s.view->Light[1] = 0.0f;
            s.view->Light[2] = 0.8f;
            PlaneSpec x = {0.5f, PlaneKindX, 0, 1.0f}, z = {0.5f, PlaneKindZ, 0, 1.0f};
            SetPlanes(s.view,
                      zFirstInView ? std::vector<PlaneSpec>{z, x} : std::vector<PlaneSpec>{x, z});
            s.Prepare(k.modes);
            // Origin and direction agree in x and z, so both planes lie at the same ray parameter.
            // The x list comes before the z list, so its shade 0.6 must show and not 0.8,
            // whichever plane the view holds first.
            const float origin[3] = {0.5f, 7.3f, 0.5f}, dir[3] = {1, 0, 1};
            ExpectRgb(Unpack(s.Cast(k.cast, origin, dir)), Expected(0.6f, 100), k.name);
        }
}

TEST(FloatKernels, SurfaceScaleOneShowsOnlyTheEntrySurface) {
    struct Case {
        const char *name;
        int lighting;
        float light[3];
        float shade;
    };
    // The ray enters through the low z face, whose outward normal is (0, 0, -1). The light (0.6,
    // 0, -0.8) gives 0.8 against it. A light from behind gives -1, which ambient replaces.
    const Case cases[] = {
        {"unlit", 0, {0, 0, -1}, 1.0f},
        {"lit along the face normal", 1, {0, 0, -1}, 1.0f},
        {"lit obliquely", 1, {0.6f, 0, -0.8f}, 0.8f},
        {"lit from behind gets ambient", 1, {0, 0, 1}, 0.25f},
    };
    for (const FloatRayKernel kernel : {CastRayMixedFloat, CastRaySlicesFloat})
        for (const Case &tc : cases) {
            Scene s(Uniform100, 0.5f);
            s.view->SurfaceScale = 1.0f;
            s.view->Lighting = tc.lighting;
            s.view->Ambient = 0.25f;
            std::memcpy(s.view->Light, tc.light, sizeof tc.light);
            // An opaque plane behind the surface. Scale 1 makes the surface opaque although alpha
            // is 0.5. In the last case the plane's shade would be 1, so any light let through
            // would brighten the result beyond 0.25.
            SetPlanes(s.view, {{0.5f, PlaneKindZ, 0, 1.0f}});
            s.Prepare(kernel == CastRayMixedFloat ? VolumeMode | SliceMode : SliceMode);
            const float origin[3] = {7.3f, 7.6f, -4}, dir[3] = {0, 0, 1};
            ExpectRgb(Unpack(s.Cast(kernel, origin, dir)), Expected(tc.shade, 100), tc.name);
        }
}

// Runs from 0 to 240 over the 16 slices, so level 0.5 is crossed once, near z = 8, and level 0.99,
// about 252, is never reached.
int RampZ(int, int, int z) { return 16 * z; }

// Paired with the level 512.5 / kIsoQuarterScale: in quarter steps of a byte the data is 512
// throughout, so no sample lies on the other side of the level and there is no crossing to draw.
int Flat128(int, int, int) { return 128; }

TEST(FloatKernels, IsosurfaceCrossings) {
    struct Case {
        const char *name;
        VoxelFunction fill;
        float level;
        float dirZ;
        Rgb want;
    };
    const Case cases[] = {
        {"crossed on the way up", RampZ, 0.5f, 1.0f, Expected(1.0f, 127)},
        {"crossed on the way down", RampZ, 0.5f, -1.0f, Expected(1.0f, 127)},
        {"flat region at the level is not drawn",
         Flat128,
         512.5f / 1023.9959716796875f,
         1.0f,
         {0, 0, 0}},
        {"a level above every cell", RampZ, 0.99f, 1.0f, {0, 0, 0}},
    };
    for (const Case &tc : cases) {
        Scene s(tc.fill, 0.0f);
        SetLevel(s.view, tc.level, 1.0f);
        s.Prepare(VolumeMode | IsosurfaceMode);
        // The start is on the side the ray comes from, so the same ramp is climbed for +z and
        // descended for -z, with the same colour expected.
        const float origin[3] = {7.3f, 7.6f, tc.dirZ > 0 ? -4.0f : 20.0f}, dir[3] = {0, 0, tc.dirZ};
        ExpectRgb(Unpack(s.Cast(CastRayMixedFloat, origin, dir)), tc.want, tc.name);
    }
}

TEST(FloatKernels, UnlitVolumeKeepsTheTableColour) {
    // With every shade 1 a uniform volume composites its own colour:
    // colour / opacity stays the table colour whatever the opacity reached.
    Scene s(Uniform100, 0.05f);
    SetLevel(s.view, 0.9f, 0.5f);  // only to send the scene to the mixed kernel
    s.Prepare(VolumeMode | IsosurfaceMode);
    const float origin[3] = {7.3f, 7.6f, -4}, dir[3] = {0, 0, 1};
    Rgb got = Unpack(s.Cast(CastRayMixedFloat, origin, dir));
    // Green is 0.5 in the table whatever the data, so it reveals the opacity reached. A green of
    // 100 means A = 0.781, and red must then be about 78 and blue about 122.
    float A = got.g / (0.5f * 255.99f);
    EXPECT_GT(A, 0.5f);
    EXPECT_LT(A, 1.0f);
    // The tolerance covers two truncations: up to one step lost in green, which grows to 1.2 steps
    // in the blue estimate, and up to one lost in the channel itself.
    EXPECT_NEAR(got.r, A * 100 / 255.0f * 255.99f, 1.5);
    EXPECT_NEAR(got.b, A * 155 / 255.0f * 255.99f, 1.5);
}

TEST(FloatKernels, ShadowRays) {
    struct Case {
        const char *name;
        float opacity;
        float want;
    };
    const Case cases[] = {
        {"opaque plane", 1.0f, 1.0f},
        {"half plane", 0.5f, 0.5f},
        {"clear plane", 0.0f, 0.0f},
    };
    typedef float (*Shadow)(FloatRay *, FloatRenderContext *, float);
    for (Shadow shadow : {ShadowRayMixedFloat, ShadowRaySlicesFloat})
        for (const Case &tc : cases) {
            Scene s(Uniform100, 0.0f);
            // The User1 plane is opaque, so if it wrongly took part in the shadow, the half and
            // clear cases would not return 0.5 and 0.
            SetPlanes(s.view, {{0.5f, PlaneKindZ, 0, tc.opacity}, {0.5f, PlaneKindUser1, 0, 1.0f}});
            const float n[3] = {1, 0, 0};
            std::memcpy(s.view->UserSliceDirection[0], n, sizeof n);
            s.Prepare(shadow == ShadowRayMixedFloat ? VolumeMode | SliceMode : SliceMode);
            const float origin[3] = {-4, 7.6f, 7.3f}, dir[3] = {1, 0, 0};
            FloatKernelBenchAim(&s.bench, origin, dir);  // the view looks along the User1 normal
            // From a wall point below the volume toward the light along +z:
            // User1 contains that direction and casts no shadow.
            FloatRay ray = {};
            const float start[3] = {7.3f, 7.6f, -6};
            for (int i = 0; i < 3; i++) {
                ray.Origin[i] = start[i];
                ray.Dir[i] = i == 2 ? 1.0f : 0.0f;
                // A large finite number stands in for the reciprocal of a zero direction
                // component, so the ray is built without dividing by zero.
                ray.InvDir[i] = i == 2 ? 1.0f : 1e10f;
            }
            EXPECT_FLOAT_EQ(shadow(&ray, &s.bench.context, 0.0f), tc.want) << tc.name;
            // The view ray along x crosses User1 while the shadow ray does not. Were the shadow
            // ray to store its own answer in the list, later samples of the view ray would lose
            // the plane.
            EXPECT_EQ(s.bench.context.SliceLists[3].Active, 1) << "the view ray's verdict stays";
            if (tc.opacity == 1.0f) {
                // The same ray against the same context must be fully shadowed again, so the first
                // call may not leave anything behind that changes the second.
                EXPECT_EQ(shadow(&ray, &s.bench.context, 0.0f), 1.0f);
            }
        }
}

TEST(FloatKernels, PackUsesTheStatedConstants) {
    uint32_t bits = 0;
    float scale = kUnpackScale;
    std::memcpy(&bits, &scale, sizeof bits);
    // Compared as bits, because a change in the last place of the constant can shift a packed
    // colour by a step while a comparison with tolerance would still pass.
    EXPECT_EQ(bits, 0x3B808081u);
    float q = kIsoQuarterScale;
    std::memcpy(&bits, &q, sizeof bits);
    EXPECT_EQ(bits, 0x447FFFBEu);
    // Covers both clamps and the truncation: -0.1 gives 0, 1.01 and 2.0 give 255, 0.5 gives 127
    // and 0.25 gives 63. NaN must give 0.
    const float colours[][3] = {{-0.1f, 1.0f, 1.01f}, {0.5f, 0.999f, 0.0f}, {NAN, 0.25f, 2.0f}};
    const uint32_t want[] = {0u | 255u << 8 | 255u << 16, 127u | 255u << 8 | 0u << 16,
                             0u | 63u << 8 | 255u << 16};
    for (int i = 0; i < 3; i++) EXPECT_EQ(RayPackFloat(colours[i]), want[i]) << i;
}

}  // namespace
