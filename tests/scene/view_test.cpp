/*
 * Tests how a view is created, duplicated, resized and destroyed, and what happens to its volume
 * on the way. Failures are forced through ViewAllocFailCountdown: a value of n makes the nth
 * counted allocation step fail, so the step numbers in the case tables follow the order in which
 * the tested function allocates. Hooks such as ViewWindowFit are replaced by small recorders that
 * write to globals, and are put back straight after the call under test. A volume goes away with
 * its last view, so a test must not use the volume after destroying that view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/seams.h"
#include "core/str_dup.h"
#include "globals.h"
#include "imaging/dib_buffers.h"
#include "imaging/pixmap_buffer.h"
#include "scene/color_tables.h"
#include "scene/key_frames.h"
#include "scene/view_alloc.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "view_fixture.h"
#include "volume.h"

namespace {

using ViewLife = ViewFixture;

// One expected x, y, z setting. The actual pointer refers into the view itself, so the view must
// outlive the table; name labels a failed comparison.
struct IntTriple {
    const char *name;
    const int32_t *actual;
    int32_t x, y, z;
};

TEST_F(ViewLife, DefaultsOfA64x64x32Volume) {
    Volume *volume = MakeVolume(64, 64, 32);
    ASSERT_NE(volume, nullptr);
    // A made-up handle that is compared but stands for no real window.
    HWND window = reinterpret_cast<HWND>(0x1234);
    View *view = ViewCreate(volume, window);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Messages().empty());

    // For 64 x 64 x 32 voxels the slices start in the middle, 64 / 2 = 32 and 32 / 2 = 16, while
    // the crop box is inclusive and ends at the last index, 63 and 31.
    const IntTriple triples[] = {
        {"SlicePlanes", view->SlicePlanes, 32, 32, 16},
        {"CropMin", view->CropMin, 0, 0, 0},
        {"CropMax", view->CropMax, 63, 63, 31},
        {"SliceDir", view->SliceDir, 1, 1, 1},
    };
    for (const IntTriple &t : triples) {
        EXPECT_EQ(t.actual[0], t.x) << t.name;
        EXPECT_EQ(t.actual[1], t.y) << t.name;
        EXPECT_EQ(t.actual[2], t.z) << t.name;
    }
    const float boxMax[3] = {63, 63, 31};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->VolumeBoxMin[i], 0.0f);
        EXPECT_EQ(view->VolumeBoxMax[i], boxMax[i]);
        // (63 + 63 + 31) / 3 = 52.33, truncated.
        EXPECT_EQ(view->WallPlanes[i], 52.0f);
    }

    EXPECT_EQ(view->Volume, volume);
    EXPECT_EQ(view->HasVolume, 1);
    EXPECT_EQ(view->Window, window);
    EXPECT_EQ(view->ProbeWindow, nullptr);
    EXPECT_EQ(volume->Views, view);
    EXPECT_EQ(volume->ViewCount, 1);
    EXPECT_EQ(view->ImageWidth, 256);
    EXPECT_EQ(view->WindowHeight, 256);
    // Half of the 256-pixel window side makes one unit, hence 128. With a block size of 1, an
    // image pixel is then 1/128 unit wide.
    EXPECT_EQ(view->PixelsPerUnit, 128.0f);
    EXPECT_EQ(view->ImageUnitsPerPixel, 1.0f / 128.0f);
    ASSERT_NE(view->Pixmap, nullptr);
    EXPECT_EQ(view->Pixmap->Width, 256);
    EXPECT_EQ(view->RenderFlags, RenderPending | ImageInvalid);
    EXPECT_EQ(view->RenderModes, VolumeMode);
    EXPECT_EQ(view->WallRGB, 0xFFFFFFu);
    EXPECT_EQ(view->WallsActive, 1);
    EXPECT_FLOAT_EQ(view->WallOpacity, 0.75f);
    EXPECT_EQ(view->FramesPerSecond, 5);
    EXPECT_EQ(view->AnimOutput, AnimOutputMovie);
    EXPECT_EQ(view->MouseTool, 4241);
    EXPECT_EQ(view->RayTrace, 1);
    EXPECT_EQ(view->FramesPerDataset, 1);
    EXPECT_FLOAT_EQ(view->UserSliceDirection[2][1], -0.866f);

    // X 45, Y -22.5, Z 90 degrees.
    const float quat[4] = {0.58794f, 0.39285f, 0.13795f, 0.69352f};
    // The expected values are rounded to five decimals, so the comparison needs a tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(view->Transform.Quat[i], quat[i], 1e-5f) << i;
    EXPECT_EQ(view->Transform.Flags, RotationValid);
    EXPECT_EQ(view->Transform.Scale, 0.5f);
    // Compares raw bytes, so undo has to start as an exact copy of the transform, flags and matrix
    // included.
    EXPECT_EQ(0, std::memcmp(&view->UndoTransform, &view->Transform, sizeof(Transform)));
    // A rotation matrix built from a unit quaternion is orthonormal.
    float row0 = 0;
    for (int j = 0; j < 3; ++j)
        row0 += view->Transform.Rotation[0][j] * view->Transform.Rotation[0][j];
    EXPECT_NEAR(row0, 1.0f, 1e-5f);

    std::vector<float> red(256), green(256), blue(256);
    ColorTablesLoad(IDM_COLORTABLE_RAINBOW, red.data(), green.data(), blue.data());
    for (int k = 0; k < 256; ++k) {
        // ASSERT rather than EXPECT, so a wrong table stops at its first bad entry instead of
        // reporting up to 256 of them.
        ASSERT_EQ(view->AlphaTable[k], 1.0f) << k;
        ASSERT_EQ(view->RedTable[k], red[k]) << k;
        ASSERT_EQ(view->GreenTable[k], green[k]) << k;
        ASSERT_EQ(view->BlueTable[k], blue[k]) << k;
    }

    EXPECT_STREQ(view->Title.Font.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(view->Comment.Rect.top, 204);
    ASSERT_NE(view->Axes.Spec[2].Label, nullptr);
    EXPECT_STREQ(view->Axes.Spec[2].Label, "Z");
    // The axis ends at the last voxel index, 32 - 1 = 31, like the crop box.
    EXPECT_FLOAT_EQ(view->Axes.Spec[2].Max, 31.0f);
    ViewDestroy(view);
}

TEST_F(ViewLife, NoVolumeIsRefused) {
    EXPECT_EQ(ViewCreate(nullptr, nullptr), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please open a volume or image"});
}

// Counts calls of the window fit hook. It is a global because the hook is a plain function without
// a test object, so a test must zero it before use.
int FitCalls = 0;
void FitCount(View *) { ++FitCalls; }

TEST_F(ViewLife, DefaultViewAppliesAllButItsCropBox) {
    // The file has to exist before ViewCreate runs, since the view looks for it in the fixture's
    // directory while it is being created.
    WriteFile("default.tvw",
              "Lighting Off\nAmbient 0.25\nCropMin 2 3 4\nCropMax 10 11 12\nSlicePlanes 5 5 5\n"
              "SectionPlane Z 0.5 7 False 0.8\n");
    Volume *volume = MakeVolume(20, 20, 20);
    FitCalls = 0;
    ViewWindowFit = FitCount;
    View *view = ViewCreate(volume, reinterpret_cast<HWND>(0x99));
    // Restored before the ASSERT below, because a failed ASSERT leaves the test at once and would
    // carry the counting hook into later tests.
    ViewWindowFit = ViewWindowFitNone;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(view->Lighting, 0);
    EXPECT_FLOAT_EQ(view->Ambient, 0.25f);
    EXPECT_EQ(view->SlicePlanes[0], 5);
    ASSERT_EQ(view->SectionPlaneCount, 1);
    EXPECT_EQ(view->SectionPlanes[0].Kind, PlaneKindZ);
    // The file asks for 2 3 4 to 10 11 12, but the crop box remains the full 0 to 19 of a 20-voxel
    // side. SlicePlanes from the same file did take effect.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->CropMin[i], 0);
        EXPECT_EQ(view->CropMax[i], 19);
        // The axes span the whole volume too.
        EXPECT_FLOAT_EQ(view->Axes.Spec[i].Min, 0.0f);
        EXPECT_FLOAT_EQ(view->Axes.Spec[i].Max, 19.0f);
    }
    // The window was not yet the view's during the read.
    EXPECT_EQ(FitCalls, 0);
    ViewDestroy(view);
}

// Steps of ViewCreate in order: record, Pixmap, four tables.
struct CreateFailure {
    // The value given to ViewAllocFailCountdown: 1 fails the record, 2 the Pixmap and 3 to 6 the
    // four tables.
    int step;
    std::vector<std::string> messages;
};

TEST_F(ViewLife, CreateFailureLeavesNothingLinked) {
    // Steps 3 and 6 are the first and the last table, so a failure is tried both with no table
    // allocated yet and with three already there.
    const CreateFailure cases[] = {
        {1, {"Couldn't allocate view."}},
        {2, {}},  // PixmapCreate shows its own message
        {3, {"Allocating lookup tables failed."}},
        {6, {"Allocating lookup tables failed."}},
    };
    // One volume serves all the cases. A failed create must leave it alive with no views, although
    // destroying a last view would free it.
    Volume *volume = MakeVolume(8, 8, 8);
    for (const CreateFailure &c : cases) {
        MessageBoxHistoryClear();
        ViewAllocFailCountdown = c.step;
        EXPECT_EQ(ViewCreate(volume, nullptr), nullptr) << c.step;
        EXPECT_EQ(Messages(), c.messages) << c.step;
        EXPECT_EQ(volume->ViewCount, 0) << c.step;
        EXPECT_EQ(volume->Views, nullptr) << c.step;
    }
    ViewAllocFailCountdown = 0;
    View *view = ViewCreate(volume, nullptr);
    ASSERT_NE(view, nullptr);
    ViewDestroy(view);
}

// A source view with planes, isosurfaces, key frames, texts and an image.
View *RichView(Volume *volume) {
    View *view = ViewCreate(volume, reinterpret_cast<HWND>(0x10));
    if (!view) return nullptr;
    // The count and the array must agree, so both are set together, here and for the isosurfaces
    // below.
    view->SectionPlaneCount = 4;
    view->SectionPlanes = static_cast<SectionPlane *>(std::calloc(4, sizeof(SectionPlane)));
    for (int i = 0; i < 4; ++i) {
        // Offsets run 0.1, 0.2, 0.3, 0.4, so the entry at index 2 holds the 0.3 that
        // DuplicateIsIndependent looks for in the source.
        view->SectionPlanes[i].Offset = 0.1f * static_cast<float>(i + 1);
        view->SectionPlanes[i].Id = static_cast<int16_t>(i + 1);
    }
    view->IsosurfaceCount = 2;
    view->Isosurfaces = static_cast<IsosurfaceLevel *>(std::calloc(2, sizeof(IsosurfaceLevel)));
    view->Isosurfaces[0].Value = 0.25f;
    view->Isosurfaces[1].Value = 0.75f;
    AnimAddKeyFrame(view);
    AnimAddKeyFrame(view);
    view->Title.Text = StrDup("Title");
    view->Comment.Text = StrDup("Note");
    view->RedTable[7] = 0.123f;
    // Given a value here so that a null EmptyArray in the duplicate shows it was reset and not
    // merely never set.
    view->EmptyArray = static_cast<int32_t *>(std::calloc(256, sizeof(int32_t)));
    // Mixes two pending flags, which a duplicate must drop, with FloatingPoint, which it must
    // keep.
    view->RenderFlags = RenderPending | ResizePending | FloatingPoint;
    // One coloured pixel keeps the later bitmap comparison from passing on two blank images.
    PixmapSetPixel(view->Pixmap, 3, 4, 0x00FF8040);
    return view;
}

TEST_F(ViewLife, DuplicateIsIndependent) {
    Volume *volume = MakeVolume(16, 16, 16);
    View *source = RichView(volume);
    ASSERT_NE(source, nullptr);
    HWND window = reinterpret_cast<HWND>(0x20);
    View *copy = ViewDuplicate(source, window);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Messages().empty());

    // The copy is linked in at the head of the volume's list, in front of its source.
    EXPECT_EQ(volume->ViewCount, 2);
    EXPECT_EQ(volume->Views, copy);
    EXPECT_EQ(copy->Next, source);
    EXPECT_EQ(source->Prev, copy);
    EXPECT_EQ(copy->Window, window);
    EXPECT_EQ(copy->KeyFrames, nullptr);
    EXPECT_NE(source->KeyFrames, nullptr);
    EXPECT_EQ(copy->EmptyArray, nullptr);
    // Painted black until rendered; no resize or render waits for it.
    EXPECT_EQ(copy->RenderFlags, FloatingPoint | ImageInvalid);

    ASSERT_EQ(copy->SectionPlaneCount, 4);
    EXPECT_NE(copy->SectionPlanes, source->SectionPlanes);
    // Writing to the copy and then reading the source proves separate storage by effect, not just
    // by differing pointers. The red table is tested the same way below.
    copy->SectionPlanes[2].Offset = 0.9f;
    EXPECT_FLOAT_EQ(source->SectionPlanes[2].Offset, 0.3f);
    ASSERT_EQ(copy->IsosurfaceCount, 2);
    EXPECT_NE(copy->Isosurfaces, source->Isosurfaces);

    EXPECT_NE(copy->RedTable, source->RedTable);
    EXPECT_EQ(copy->RedTable[7], 0.123f);
    copy->RedTable[7] = 0.5f;
    EXPECT_EQ(source->RedTable[7], 0.123f);

    ASSERT_NE(copy->Title.Text, nullptr);
    EXPECT_NE(copy->Title.Text, source->Title.Text);
    EXPECT_STREQ(copy->Title.Text, "Title");
    // The source has no subtitle, and a missing text must stay null in the copy.
    EXPECT_EQ(copy->Subtitle.Text, nullptr);
    EXPECT_NE(copy->Axes.Spec[0].Label, source->Axes.Spec[0].Label);

    ASSERT_NE(copy->Pixmap, source->Pixmap);
    // Stride times height takes in whole rows, including any padding at their ends.
    int64_t bytes = PixmapStride(source->Pixmap) * source->Pixmap->Height;
    EXPECT_EQ(0, std::memcmp(PixmapBits(copy->Pixmap), PixmapBits(source->Pixmap),
                             static_cast<size_t>(bytes)));
    EXPECT_EQ(copy->Pixmap->Palette.Built, 0);

    // The source still holds the volume, so destroying the copy must leave the volume, the list
    // and the source's own arrays intact. The checks that follow read them again.
    ViewDestroy(copy);
    EXPECT_EQ(volume->ViewCount, 1);
    EXPECT_EQ(volume->Views, source);
    EXPECT_EQ(source->Prev, nullptr);
    EXPECT_FLOAT_EQ(source->SectionPlanes[2].Offset, 0.3f);
    ViewDestroy(source);
}

// Steps of ViewDuplicate in order: record, Pixmap, planes, isosurfaces,
// four tables.
struct DuplicateFailure {
    int step;
    // Whether a copy is returned in spite of the failure. If so, planes and isosurfaces are the
    // counts it must have.
    bool made;
    int planes, isosurfaces;
    std::vector<std::string> messages;
};

TEST_F(ViewLife, DuplicateFailureAtEachStepSparesTheSource) {
    // Steps 3 and 4 cost the copy just the part that failed: its count drops to 0 and the other
    // part is kept. Losing the record, the Pixmap or a table gives no copy at all. There are 1 + 1
    // + 2 + 4 = 8 counted steps, so 9 lies past the end and must succeed without a message.
    const DuplicateFailure cases[] = {
        {1, false, 0, 0, {"Couldn't allocate view."}},
        {2, false, 0, 0, {}},
        {3, true, 0, 2, {"Couldn't allocate space for dice planes."}},
        {4, true, 4, 0, {"Couldn't allocate space for iso surfaces."}},
        {5, false, 0, 0, {"Allocating lookup tables failed."}},
        {8, false, 0, 0, {"Allocating lookup tables failed."}},
        {9, true, 4, 2, {}},
    };
    Volume *volume = MakeVolume(16, 16, 16);
    View *source = RichView(volume);
    ASSERT_NE(source, nullptr);
    View saved;
    // A byte image that shares the source's pointers. It exists for the memcmp below and must
    // never be passed to ViewDestroy.
    std::memcpy(&saved, source, sizeof(View));
    // The byte image covers the table's address but not its contents, so the values are saved
    // separately.
    std::vector<float> red(source->RedTable, source->RedTable + 256);
    for (const DuplicateFailure &c : cases) {
        MessageBoxHistoryClear();
        ViewAllocFailCountdown = c.step;
        View *copy = ViewDuplicate(source, nullptr);
        // Case 9 doesn't use up its countdown, so it is cleared before anything else can allocate.
        ViewAllocFailCountdown = 0;
        EXPECT_EQ(copy != nullptr, c.made) << c.step;
        EXPECT_EQ(Messages(), c.messages) << c.step;
        if (copy) {
            EXPECT_EQ(copy->SectionPlaneCount, c.planes) << c.step;
            EXPECT_EQ(copy->IsosurfaceCount, c.isosurfaces) << c.step;
            EXPECT_EQ(volume->ViewCount, 2) << c.step;
            // Destroyed before the checks below, so that they, and the next case, find the source
            // as the single view again.
            ViewDestroy(copy);
        }
        EXPECT_EQ(volume->ViewCount, 1) << c.step;
        EXPECT_EQ(volume->Views, source) << c.step;
        // The source keeps every pointer and value it had.
        EXPECT_EQ(0, std::memcmp(&saved, source, sizeof(View))) << c.step;
        EXPECT_EQ(std::vector<float>(source->RedTable, source->RedTable + 256), red) << c.step;
    }
    ViewDestroy(source);
}

// A window size and pixel block size with the image and scale they must give. The image is the
// window divided by the block, rounded down but at least 1. The scale is half the shorter window
// side, with sides below 1 counted as 1.
struct ResizeCase {
    int width, height, block;
    int imageWidth, imageHeight;
    float pixelsPerUnit, imageUnitsPerPixel;
};

TEST_F(ViewLife, ResizeSetsImageAndScale) {
    // First row: 300 / 4 = 75 and 200 / 4 = 50, half of 200 is 100, and 4 / 100 = 0.04. Third row:
    // 257 / 2 rounds down to 128, yet the scale keeps its fraction, 101 / 2 = 50.5.
    const ResizeCase cases[] = {
        {300, 200, 4, 75, 50, 100.0f, 0.04f},
        {256, 256, 1, 256, 256, 128.0f, 1.0f / 128.0f},
        {257, 101, 2, 128, 50, 50.5f, 2.0f / 50.5f},
        // A minimised window or one narrower than a block keeps a 1 x 1
        // image and finite scales.
        {0, 0, 1, 1, 1, 0.5f, 2.0f},
        {3, 100, 4, 1, 25, 1.5f, 4.0f / 1.5f},
        {-5, 40, 1, 1, 40, 0.5f, 2.0f},
    };
    Volume *volume = MakeVolume(8, 8, 8);
    View *view = ViewCreate(volume, nullptr);
    ASSERT_NE(view, nullptr);
    // Set once before the loop, so finding it after each resize shows that the palette technique
    // carries over to the new image size.
    view->Pixmap->Palette.Technique = TechniqueStandardErrDiff;
    for (const ResizeCase &c : cases) {
        view->PixmapBlockSize = c.block;
        // Cleared for each case, so the ImageInvalid found afterwards must come from this resize.
        view->RenderFlags = 0;
        ASSERT_EQ(ViewResize(view, c.width, c.height), 1) << c.width << "x" << c.height;
        EXPECT_EQ(view->ImageWidth, c.imageWidth) << c.width;
        EXPECT_EQ(view->ImageHeight, c.imageHeight) << c.width;
        EXPECT_EQ(view->Pixmap->Width, c.imageWidth) << c.width;
        EXPECT_EQ(view->Pixmap->Height, c.imageHeight) << c.width;
        EXPECT_FLOAT_EQ(view->PixelsPerUnit, c.pixelsPerUnit) << c.width;
        EXPECT_FLOAT_EQ(view->ImageUnitsPerPixel, c.imageUnitsPerPixel) << c.width;
        EXPECT_FLOAT_EQ(view->ImagePixelsPerUnit * view->ImageUnitsPerPixel, 1.0f) << c.width;
        EXPECT_EQ(view->RenderFlags, ImageInvalid) << c.width;
        EXPECT_EQ(view->Pixmap->Palette.Technique, TechniqueStandardErrDiff) << c.width;
    }
    EXPECT_TRUE(Messages().empty());
    ViewDestroy(view);
}

TEST_F(ViewLife, ResizeFailureKeepsTheOldImageAndScale) {
    Volume *volume = MakeVolume(8, 8, 8);
    View *view = ViewCreate(volume, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ViewResize(view, 80, 60), 1);
    view->RenderFlags = 0;
    Pixmap *before = view->Pixmap;
    // A plain copy of the record, read just for its sizes and scales. Its pointers still belong to
    // view.
    const View kept = *view;
    ViewAllocFailCountdown = 1;
    // Changed before the failing call, so a resize that updated the scale too early would show up
    // in the comparisons below.
    view->PixmapBlockSize = 4;
    EXPECT_EQ(ViewResize(view, 100, 100), 0);
    EXPECT_EQ(view->Pixmap, before);
    EXPECT_EQ(view->Pixmap->Width, 80);
    EXPECT_EQ(view->WindowWidth, kept.WindowWidth);
    EXPECT_EQ(view->WindowHeight, kept.WindowHeight);
    EXPECT_EQ(view->ImageWidth, kept.ImageWidth);
    EXPECT_EQ(view->ImageHeight, kept.ImageHeight);
    EXPECT_EQ(view->PixelsPerUnit, kept.PixelsPerUnit);
    EXPECT_EQ(view->ImageUnitsPerPixel, kept.ImageUnitsPerPixel);
    EXPECT_EQ(view->RenderFlags, 0u) << "the old image is still a finished one";
    EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't allocate view."});
    // The next resize takes the new scale.
    EXPECT_EQ(ViewResize(view, 64, 32), 1);
    ASSERT_NE(view->Pixmap, nullptr);
    EXPECT_EQ(view->Pixmap->Width, 16);
    ViewDestroy(view);
}

// Compares addresses and never looks inside the argument, so it can be asked about a volume that
// has already been freed.
bool VolumeListed(const Volume *volume) {
    for (const Volume *v = VolumeList; v; v = v->Next)
        if (v == volume) return true;
    return false;
}

const Volume *ProbeSawVolume = nullptr;
bool ProbeSawVolumeListed = false;
// Records the state at the moment the probe window is closed. Once ViewDestroy has returned it
// would be too late to see whether the volume was still listed.
void ProbeClose(View *view) {
    ProbeSawVolume = view->Volume;
    ProbeSawVolumeListed = VolumeListed(view->Volume);
}

TEST_F(ViewLife, DestroyFreesTheVolumeWithItsLastView) {
    Volume *volume = MakeVolume(8, 8, 8);
    // A second volume with no views, there to show that freeing the first leaves the rest of the
    // list alone.
    Volume *other = MakeVolume(4, 4, 4);
    View *first = ViewCreate(volume, nullptr);
    View *second = ViewCreate(volume, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(volume->Views, second);

    // One of two: the volume stays, the other view heads its list.
    CurrentView = second;
    CurrentVolume = volume;
    ViewDestroy(second);
    EXPECT_EQ(CurrentView, nullptr);
    EXPECT_EQ(CurrentVolume, volume);
    EXPECT_TRUE(VolumeListed(volume));
    EXPECT_EQ(volume->ViewCount, 1);
    EXPECT_EQ(volume->Views, first);
    EXPECT_EQ(first->Prev, nullptr);

    // The last: its probe window goes while the volume is still there.
    first->ProbeWindow = reinterpret_cast<HWND>(0x77);
    ViewProbeWindowClose = ProbeClose;
    ViewDestroy(first);
    ViewProbeWindowClose = ViewProbeWindowCloseNone;
    EXPECT_EQ(ProbeSawVolume, volume);
    EXPECT_TRUE(ProbeSawVolumeListed);
    // From here on volume is just an address to search for. CurrentVolume pointed to it as well,
    // so it must have become null.
    EXPECT_FALSE(VolumeListed(volume));
    EXPECT_EQ(CurrentVolume, nullptr);
    EXPECT_TRUE(VolumeListed(other));
}

HWND DetachedWindow = nullptr;
// Reads the window from the view itself, so the hook has to run while the view still exists and
// still has its window.
void DetachRecord(View *view) { DetachedWindow = view->Window; }

TEST_F(ViewLife, DestroyKeepsCurrentVolumeOfAnotherVolume) {
    Volume *volume = MakeVolume(8, 8, 8);
    Volume *other = MakeVolume(4, 4, 4);
    HWND window = reinterpret_cast<HWND>(0x55);
    View *view = ViewCreate(volume, window);
    ASSERT_NE(view, nullptr);
    // The current volume is not the one being freed, so it must survive. ViewDestroy may clear
    // CurrentVolume only when it points to the volume that goes away.
    CurrentVolume = other;
    DetachedWindow = nullptr;
    ViewWindowDetach = DetachRecord;
    ViewDestroy(view);
    ViewWindowDetach = ViewWindowDetachNone;
    EXPECT_EQ(DetachedWindow, window);
    EXPECT_EQ(CurrentVolume, other);
    EXPECT_FALSE(VolumeListed(volume));
}

}  // namespace
