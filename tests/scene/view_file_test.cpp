/*
 * Checks that a view survives being written to a text file and read back, and that odd or damaged
 * files leave a usable view. A test either fills a view, writes it and reads the result into a
 * second view, or writes a short text by hand and reads that. The outcome is judged by the return
 * value, the view's fields and the messages recorded during the read. The reader also consults
 * program-wide state such as Progressive, ColorTechnique and NextSurfaceId, so the tests set or
 * restore these around their work.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <locale.h>

#include "core/seams.h"
#include "core/str_dup.h"
#include "core/view_settings.h"
#include "imaging/axes_defaults.h"
#include "imaging/pixmap_buffer.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "scene/view_file_read.h"
#include "scene/view_file_write.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "view_fixture.h"
#include "volume.h"

namespace {

// Owns the views a test makes and lends them a 16 x 16 x 16 volume. Views created through NewView
// are destroyed in TearDown even when an assertion ends the test early, so a test must not destroy
// one itself.
class ViewFile : public ViewFixture {
protected:
    Volume *volume = nullptr;
    std::vector<View *> views;

    void SetUp() override {
        ViewFixture::SetUp();
        volume = MakeVolume(16, 16, 16);
        ASSERT_NE(volume, nullptr);
    }
    void TearDown() override {
        // The views go first, while the base fixture that made their volumes is still up. The two
        // globals are then reset because the round-trip test changes them and later tests count on
        // these values.
        for (View *v : views) ViewDestroy(v);
        Progressive = 0;
        ColorTechnique = TechniqueOctTree;
        ViewFixture::TearDown();
    }

    // A null volume means the fixture's own. A failed creation returns null and is not recorded,
    // so TearDown never sees it; the caller has to check.
    View *NewView(Volume *of = nullptr) {
        View *v = ViewCreate(of ? of : volume, nullptr);
        if (v) views.push_back(v);
        return v;
    }

    // Reads text as a view file into a fresh view; the messages it gave.
    View *ReadText(const std::string &text, Volume *of = nullptr) {
        View *v = NewView(of);
        WriteFile("in.tvw", text);
        // Clearing just before the read makes Messages() afterwards hold what this read said and
        // nothing older.
        MessageBoxHistoryClear();
        EXPECT_EQ(ViewFileRead(PathOf("in.tvw").c_str(), v), 0);
        return v;
    }
};

// Fields without a parameter are zero, since the struct is value-initialised first.
SectionPlane Plane(int16_t kind, float offset, int16_t id, int32_t variable, float opacity) {
    SectionPlane p{};
    p.Kind = kind;
    p.Offset = offset;
    p.Id = id;
    p.VariableOpacity = variable;
    p.Opacity = opacity;
    return p;
}

IsosurfaceLevel Level(float value, float opacity, int16_t id, int16_t variable) {
    IsosurfaceLevel l{};
    l.Value = value;
    l.Opacity = opacity;
    l.Id = id;
    l.VariableOpacity = variable;
    return l;
}

// Copies the entries into a malloc block that the view takes over as one of its lists. The entries
// are copied as raw bytes, so Entry must be trivially copyable, and the vector should not be empty
// because malloc of zero bytes may give null.
template <typename Entry> Entry *ArrayOf(const std::vector<Entry> &entries) {
    Entry *a = static_cast<Entry *>(std::malloc(sizeof(Entry) * entries.size()));
    std::memcpy(a, entries.data(), sizeof(Entry) * entries.size());
    return a;
}

// Every setting a view file carries, changed from its default.
void RichSettings(View *v) {
    v->RayTrace = 0;
    v->AutoRender = 1;
    v->Interpolate = 1;
    v->OverSample = 1;
    v->RenderFlags |= FloatingPoint;
    v->PixmapBlockSize = 2;
    v->WindowWidth = 300;
    v->WindowHeight = 200;
    v->Lighting = 0;
    v->GradMethod = 1;
    v->Ambient = 0.35f;
    // The squares 0.36 + 0 + 0.64 add up to 1 and the last component is positive. The reader
    // scales a light to unit length and turns it forward, so another vector would not come back as
    // it was written.
    v->Light[0] = 0.6f;
    v->Light[1] = 0.0f;
    v->Light[2] = 0.8f;
    v->FramesPerSecond = 7;
    v->AnimateDataset = 1;
    v->BounceData = 1;
    v->FramesPerDataset = 3;

    // Two key frames, the second with its own cut-out and lists.
    v->SectionPlanes = ArrayOf<SectionPlane>({Plane(PlaneKindY, 0.25f, 3, 1, 0.5f)});
    v->SectionPlaneCount = 1;
    AnimAddKeyFrame(v);
    // The view's list is released right after the key frame is added, so the frame has to hold a
    // copy of its own. Freeing before the assignment below also keeps the old block from being
    // lost.
    PlaneListFree(v->SectionPlanes, v->SectionPlaneCount);
    v->SectionPlanes = ArrayOf<SectionPlane>({Plane(PlaneKindUser3, -0.125f, 9, 0, 0.75f)});
    v->Isosurfaces = ArrayOf<IsosurfaceLevel>({Level(0.4f, 0.3f, 11, 1)});
    v->IsosurfaceCount = 1;
    v->SliceValid = 1;
    // The other two slices stay in the middle of the 16 cells, so this frame is written as
    // "SlicePlanes 8 3 8".
    v->SlicePlanes[1] = 3;
    v->Transform.Scale = 0.9f;
    // With 0.7071 still in the third place the squares sum to about 0.86, not 1. The direction
    // must come back as it stands, so this also shows that it is not normalised on the way.
    v->UserSliceDirection[1][0] = 0.6f;
    AnimAddKeyFrame(v);
    v->Loop = 1;
    v->Bounce = 1;

    v->Transform.Scale = 0.75f;
    v->Transform.Translation[0] = 0.1f;
    v->Transform.Translation[1] = -0.2f;
    v->Transform.Translation[2] = 0.3f;
    v->Perspective = 0.5f;
    v->SurfaceScale = 0.6f;
    const float background[3] = {0.2f, 0.4f, 0.6f};
    const float wall[3] = {0.5f, 0.5f, 0.25f};
    // The numbers differ by axis so that swapped axes show up. They also lie within the reader's
    // limits: the slices 5, 6 and 7 fall inside the crop ranges 1..14, 2..13 and 3..12, so no
    // clamp alters them.
    for (int i = 0; i < 3; ++i) {
        v->BackgroundColor[i] = background[i];
        v->WallColor[i] = wall[i];
        v->WallPlanes[i] = static_cast<float>(3 + i);
        v->CropMin[i] = 1 + i;
        v->CropMax[i] = 14 - i;
        v->SlicePlanes[i] = 5 + i;
        v->SliceDir[i] = i == 1 ? 1 : 0;
    }
    // As the Cropping dialog does after a change of the box.
    AxesUpdateRanges(v);
    // Opacity and reflectance together stay below 1. The reader lowers the reflectance when the
    // sum is greater, which would spoil the comparison.
    v->WallOpacity = 0.5f;
    v->WallReflectance = 0.25f;
    v->SliceValid = 1;
    PlaneListFree(v->SectionPlanes, v->SectionPlaneCount);
    v->SectionPlanes = ArrayOf<SectionPlane>({Plane(PlaneKindX, 0.5f, 21, 0, 0.8f),
                                              Plane(PlaneKindUser2, 0.125f, 22, 1, 1.0f),
                                              Plane(PlaneKindZ, 0.75f, 23, 0, 0.25f)});
    v->SectionPlaneCount = 3;
    IsoListFree(v->Isosurfaces, v->IsosurfaceCount);
    // The values ascend because the reader sorts isosurfaces by value; in another order the
    // comparison by index would fail.
    v->Isosurfaces = ArrayOf<IsosurfaceLevel>({Level(0.2f, 0.5f, 24, 0), Level(0.7f, 0.9f, 25, 1)});
    v->IsosurfaceCount = 2;
    v->UserSliceDirection[2][0] = 0.0f;
    v->UserSliceDirection[2][1] = 1.0f;
    v->UserSliceDirection[2][2] = 0.0f;
    v->RenderModes = SliceMode | IsosurfaceMode;
    v->AlphaScale = 0.5f;
    // Each table gets a different course, so mixed-up columns are noticed. For k = 255 the row is
    // alpha 1, red 1 - 255/300 = 0.15, green 219/256 = 0.855469 (255 * 37 leaves 219 modulo 256)
    // and blue 0.5.
    for (int k = 0; k < 256; ++k) {
        v->AlphaTable[k] = static_cast<float>(k) / 255.0f;
        v->RedTable[k] = 1.0f - static_cast<float>(k) / 300.0f;
        v->GreenTable[k] = static_cast<float>((k * 37) % 256) / 256.0f;
        v->BlueTable[k] = 0.5f;
    }

    // Zeroed in full because the fonts are later compared byte by byte, including the part of
    // lfFaceName after the end of the name.
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Liberation Serif");
    font.lfHeight = -17;
    font.lfWeight = 600;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    v->Title.Font = font;
    // Red is the low byte: 0x56, 0x34, 0x12 are written as 86 52 18.
    v->Title.Color = 0x123456;
    v->Axes.NumFont.lfStrikeOut = 1;
    v->Axes.NumColor = 0x00FF00;
    v->Subtitle.Rect = RECT{5, 50, 250, 90};
    // The semicolon starts a comment elsewhere in the file but must count as plain text inside a
    // text block. The line break makes the block two lines long.
    v->Title.Text = StrDup("Line one\nLine two; not a comment");
    v->Comment.Text = StrDup("Note");
    // The default label is heap memory owned by the view, so it is freed before the pointer is
    // replaced.
    std::free(v->Axes.Spec[1].Label);
    v->Axes.Spec[1].Label = StrDup("Depth (m)");
    // The format has to be one the reader accepts; any other would come back as the default and
    // break the round trip.
    std::strcpy(v->Axes.NumFormat, "%2.1e");
    v->Axes.Spec[0].MajorTickAt = 1.5f;
    v->Axes.Spec[0].MajorTickStep = 2.5f;
    v->Axes.Spec[0].MajorPerNumber = 2;
    v->Axes.Spec[0].MinorPerMajor = 3;
    v->Axes.AxesMode = AxesShown;
    // Hides all three annotations, which the file records with the single line "AnnotationMode
    // Off".
    v->Title.Flags = v->Subtitle.Flags = v->Comment.Flags = 0;
}

// Treats a missing text and an empty one as different: null matches null alone.
void ExpectSameText(const char *a, const char *b, const char *what) {
    if (!a || !b) {
        // Compares the pointers themselves, which passes here just when both are null.
        EXPECT_EQ(a, b) << what;
        return;
    }
    EXPECT_STREQ(a, b) << what;
}

// The read view against the written one, each to the precision the file
// prints it with.
void ExpectSameSettings(const View *a, const View *b) {
    EXPECT_EQ(b->RayTrace, a->RayTrace);
    EXPECT_EQ(b->AutoRender, a->AutoRender);
    EXPECT_EQ(b->Interpolate, a->Interpolate);
    EXPECT_EQ(b->OverSample, a->OverSample);
    EXPECT_EQ(b->RenderFlags & FloatingPoint, a->RenderFlags & FloatingPoint);
    EXPECT_EQ(b->PixmapBlockSize, a->PixmapBlockSize);
    EXPECT_EQ(b->WindowWidth, a->WindowWidth);
    EXPECT_EQ(b->WindowHeight, a->WindowHeight);
    EXPECT_EQ(b->Lighting, a->Lighting);
    EXPECT_EQ(b->GradMethod, a->GradMethod);
    // Written with two decimals, the value may be off by half a hundredth. The other tolerances
    // follow the same way from the number of digits in the file.
    EXPECT_NEAR(b->Ambient, a->Ambient, 0.005f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b->Light[i], a->Light[i], 1e-5f);
    EXPECT_EQ(b->Loop, a->Loop);
    EXPECT_EQ(b->Bounce, a->Bounce);
    EXPECT_EQ(b->FramesPerSecond, a->FramesPerSecond);
    EXPECT_EQ(b->AnimateDataset, a->AnimateDataset);
    EXPECT_EQ(b->BounceData, a->BounceData);
    EXPECT_EQ(b->FramesPerDataset, a->FramesPerDataset);

    const AnimFrame *fa = a->KeyFrames, *fb = b->KeyFrames;
    // Walks both scripts in step and stops at the end of the shorter one. The two checks after the
    // loop then tell which script ran out first.
    for (; fa && fb; fa = fa->Next, fb = fb->Next) {
        EXPECT_EQ(fb->FrameNumber, fa->FrameNumber);
        EXPECT_NEAR(fb->Transform.Scale, fa->Transform.Scale, 1e-6f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fb->Transform.Translation[i], fa->Transform.Translation[i], 1e-6f);
            EXPECT_EQ(fb->SlicePlanes[i], fa->SlicePlanes[i]);
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(fb->Transform.Rotation[i][j], fa->Transform.Rotation[i][j], 1e-6f);
                EXPECT_NEAR(fb->UserSliceDirection[i][j], fa->UserSliceDirection[i][j], 1e-5f);
            }
        }
        EXPECT_EQ(fb->SliceValid, fa->SliceValid);
        // An assertion rather than an expectation, because the loop below indexes both lists with
        // the written count and would run past a shorter read list. It leaves just this function,
        // not the calling test.
        ASSERT_EQ(fb->SectionPlaneCount, fa->SectionPlaneCount);
        for (int i = 0; i < fa->SectionPlaneCount; ++i) {
            EXPECT_EQ(fb->SectionPlanes[i].Kind, fa->SectionPlanes[i].Kind);
            EXPECT_EQ(fb->SectionPlanes[i].Id, fa->SectionPlanes[i].Id);
            EXPECT_FLOAT_EQ(fb->SectionPlanes[i].Offset, fa->SectionPlanes[i].Offset);
        }
        ASSERT_EQ(fb->IsosurfaceCount, fa->IsosurfaceCount);
        for (int i = 0; i < fa->IsosurfaceCount; ++i) {
            EXPECT_EQ(fb->Isosurfaces[i].Id, fa->Isosurfaces[i].Id);
            EXPECT_EQ(fb->Isosurfaces[i].VariableOpacity, fa->Isosurfaces[i].VariableOpacity);
            EXPECT_FLOAT_EQ(fb->Isosurfaces[i].Value, fa->Isosurfaces[i].Value);
        }
    }
    EXPECT_EQ(fa, nullptr) << "the read script is short";
    EXPECT_EQ(fb, nullptr) << "the read script is long";

    EXPECT_NEAR(b->Transform.Scale, a->Transform.Scale, 1e-6f);
    // Compared with the constant and not with the written view: after a read the rotation matrix
    // alone is marked valid.
    EXPECT_EQ(b->Transform.Flags, RotationValid);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b->Transform.Translation[i], a->Transform.Translation[i], 1e-6f);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(b->Transform.Rotation[i][j], a->Transform.Rotation[i][j], 1e-6f);
    }
    EXPECT_NEAR(b->Perspective, a->Perspective, 0.005f);
    EXPECT_NEAR(b->SurfaceScale, a->SurfaceScale, 0.005f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b->BackgroundColor[i], a->BackgroundColor[i], 0.005f);
        EXPECT_NEAR(b->WallColor[i], a->WallColor[i], 0.005f);
        EXPECT_NEAR(b->WallPlanes[i], a->WallPlanes[i], 0.005f);
        EXPECT_EQ(b->CropMin[i], a->CropMin[i]);
        EXPECT_EQ(b->CropMax[i], a->CropMax[i]);
        EXPECT_EQ(b->SlicePlanes[i], a->SlicePlanes[i]);
        EXPECT_EQ(b->SliceDir[i], a->SliceDir[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(b->UserSliceDirection[i][j], a->UserSliceDirection[i][j], 1e-5f);
    }
    EXPECT_NEAR(b->WallOpacity, a->WallOpacity, 0.005f);
    EXPECT_NEAR(b->WallReflectance, a->WallReflectance, 0.005f);
    EXPECT_EQ(b->SliceValid, a->SliceValid);
    ASSERT_EQ(b->SectionPlaneCount, a->SectionPlaneCount);
    for (int i = 0; i < a->SectionPlaneCount; ++i) {
        EXPECT_EQ(b->SectionPlanes[i].Kind, a->SectionPlanes[i].Kind);
        EXPECT_EQ(b->SectionPlanes[i].Id, a->SectionPlanes[i].Id);
        EXPECT_EQ(b->SectionPlanes[i].VariableOpacity, a->SectionPlanes[i].VariableOpacity);
        EXPECT_FLOAT_EQ(b->SectionPlanes[i].Offset, a->SectionPlanes[i].Offset);
        EXPECT_FLOAT_EQ(b->SectionPlanes[i].Opacity, a->SectionPlanes[i].Opacity);
    }
    ASSERT_EQ(b->IsosurfaceCount, a->IsosurfaceCount);
    for (int i = 0; i < a->IsosurfaceCount; ++i) {
        EXPECT_EQ(b->Isosurfaces[i].Id, a->Isosurfaces[i].Id);
        EXPECT_EQ(b->Isosurfaces[i].VariableOpacity, a->Isosurfaces[i].VariableOpacity);
        EXPECT_FLOAT_EQ(b->Isosurfaces[i].Value, a->Isosurfaces[i].Value);
        EXPECT_FLOAT_EQ(b->Isosurfaces[i].Opacity, a->Isosurfaces[i].Opacity);
    }
    EXPECT_EQ(b->RenderModes, a->RenderModes);
    EXPECT_NEAR(b->AlphaScale, a->AlphaScale, 1e-6f);
    for (int k = 0; k < 256; ++k) {
        // Stops at the first wrong entry instead of reporting up to 256 rows of a shifted table.
        ASSERT_NEAR(b->AlphaTable[k], a->AlphaTable[k], 1e-6f) << k;
        ASSERT_NEAR(b->RedTable[k], a->RedTable[k], 1e-6f) << k;
        ASSERT_NEAR(b->GreenTable[k], a->GreenTable[k], 1e-6f) << k;
        ASSERT_NEAR(b->BlueTable[k], a->BlueTable[k], 1e-6f) << k;
    }

    // Holds references to the fonts inside the two views, so it is valid just as long as they are.
    // The first of each pair is from the written view, the second from the read one.
    struct FontPair {
        const char *what;
        const LOGFONT &fa, &fb;
        uint32_t ca, cb;
    };
    const FontPair fonts[] = {
        {"label", a->Axes.LabelFont, b->Axes.LabelFont, a->Axes.LabelColor, b->Axes.LabelColor},
        {"number", a->Axes.NumFont, b->Axes.NumFont, a->Axes.NumColor, b->Axes.NumColor},
        {"title", a->Title.Font, b->Title.Font, a->Title.Color, b->Title.Color},
        {"subtitle", a->Subtitle.Font, b->Subtitle.Font, a->Subtitle.Color, b->Subtitle.Color},
        {"note", a->Comment.Font, b->Comment.Font, a->Comment.Color, b->Comment.Color},
    };
    for (const FontPair &f : fonts) {
        // Covers every LOGFONT field at once, also those that have no place in the font line, so
        // the reader must leave or set them exactly as the written view has them.
        EXPECT_EQ(0, std::memcmp(&f.fa, &f.fb, sizeof(LOGFONT))) << f.what;
        EXPECT_EQ(f.ca, f.cb) << f.what;
    }
    const Annotation *aa[3] = {&a->Title, &a->Subtitle, &a->Comment};
    const Annotation *ab[3] = {&b->Title, &b->Subtitle, &b->Comment};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ab[i]->Rect.left, aa[i]->Rect.left) << i;
        EXPECT_EQ(ab[i]->Rect.top, aa[i]->Rect.top) << i;
        EXPECT_EQ(ab[i]->Rect.right, aa[i]->Rect.right) << i;
        EXPECT_EQ(ab[i]->Rect.bottom, aa[i]->Rect.bottom) << i;
        ExpectSameText(aa[i]->Text, ab[i]->Text, "annotation text");
        // Just the shown bit is compared; other flag bits may differ between the views.
        EXPECT_EQ(ab[i]->Flags & AnnotationShown, aa[i]->Flags & AnnotationShown) << i;
    }
    EXPECT_STREQ(b->Axes.NumFormat, a->Axes.NumFormat);
    EXPECT_EQ(b->Axes.AxesMode, a->Axes.AxesMode);
    for (int i = 0; i < 3; ++i) {
        const AxisSpec &sa = a->Axes.Spec[i], &sb = b->Axes.Spec[i];
        ExpectSameText(sa.Label, sb.Label, "axis label");
        EXPECT_FLOAT_EQ(sb.MajorTickAt, sa.MajorTickAt) << i;
        EXPECT_FLOAT_EQ(sb.MajorTickStep, sa.MajorTickStep) << i;
        EXPECT_EQ(sb.MajorPerNumber, sa.MajorPerNumber) << i;
        EXPECT_EQ(sb.MinorPerMajor, sa.MinorPerMajor) << i;
    }
}

// Writes a view with unusual settings, reads it into a fresh view and compares the two. It then
// writes the second view as well and compares the files, which catches values that look equal
// within tolerance but print differently.
TEST_F(ViewFile, RoundTripReproducesTheView) {
    View *a = NewView();
    ASSERT_NE(a, nullptr);
    RichSettings(a);
    ASSERT_EQ(ViewFileWrite(PathOf("rich.tvw").c_str(), a), 0);

    // Changed between the write and the read, so that the file and the program settings disagree.
    // Otherwise the test could not tell which of them supplied Refine and the colour technique.
    Progressive = 1;
    ColorTechnique = TechniqueStandard;
    View *b = NewView();
    ASSERT_NE(b, nullptr);
    // Starts with no flags, so those found afterwards were set by the read.
    b->RenderFlags = 0;
    MessageBoxHistoryClear();
    ASSERT_EQ(ViewFileRead(PathOf("rich.tvw").c_str(), b), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ExpectSameSettings(a, b);
    // These two come from the settings, not from the file.
    EXPECT_EQ(b->Refine, 1);
    EXPECT_EQ(b->Pixmap->Palette.Technique, TechniqueStandard);
    // FloatingPoint comes from the file. ResizePending is raised because the file brings another
    // window size and pixmap block size than the fresh view had.
    EXPECT_EQ(b->RenderFlags, FloatingPoint | ResizePending);
    EXPECT_EQ(b->WallsActive, 1);

    // What the program wrote it writes again the same, but for the date.
    ASSERT_EQ(ViewFileWrite(PathOf("again.tvw").c_str(), b), 0);
    // Cuts from the date marker up to the newline, which stays. The marker must be present: with
    // none found, erase would be given a position past the end and throw.
    auto withoutDate = [](std::string s) {
        size_t at = s.find("; Creation Date:");
        return s.erase(at, s.find('\n', at) - at);
    };
    std::string first = ReadFile("rich.tvw"), second = ReadFile("again.tvw");
    // The file's technique line follows the settings.
    size_t q = first.find("QuantMethod OctTree\n");
    ASSERT_NE(q, std::string::npos);
    first.replace(q, std::strlen("QuantMethod OctTree\n"), "QuantMethod Standard\n");
    size_t r = first.find("Refine False");
    ASSERT_NE(r, std::string::npos);
    first.replace(r, std::strlen("Refine False"), "Refine True");
    EXPECT_EQ(withoutDate(first), withoutDate(second));
}

TEST_F(ViewFile, WrittenLinesKeepTheirFormat) {
    View *v = NewView();
    ASSERT_NE(v, nullptr);
    RichSettings(v);
    ASSERT_EQ(ViewFileWrite(PathOf("lines.tvw").c_str(), v), 0);
    std::string text = ReadFile("lines.tvw");
    // Each entry is a run of neighbouring lines searched for as a whole, which fixes their order,
    // spacing and number of digits within the run. The order of the runs among themselves is not
    // checked. Everything expected here follows from RichSettings, so a change there needs one
    // here.
    const char *const lines[] = {
        "\n;\n; Tesmar View File\n; Volume Used: head.vol\n; Creation Date: ",
        "RayTrace False\nAutoRender On\nInterpolate True\nRefine False\nOverSample "
        "True\nFloatingPoint True\n"
        "PixmapBlockSize 2\nWindowSize 300 200\n\nQuantMethod OctTree\n\nLighting Off\nGradMethod "
        "High\n"
        "Ambient 0.35\nLight 0.600000 0.000000 0.800000\n\nLoop True\nBounce True\nFramesPerSecond "
        "7\n",
        "\nKeyFrame 8\n\tScale 0.900000\n",
        "\tSliceValid True\n\tSlicePlanes 8 3 8\n\n\tSectionPlane User3 -0.125 9 False 0.75\n\n"
        "\tUserSliceDirection User1 0.866 0.25 0.433\n\tUserSliceDirection User2 0.6 0 0.7071\n",
        "\tIsoSurfaceLevel 0.4 11 True 0.3\nEnd\n",
        "Perspective 0.50\n\nSurfaceScale 0.60\nBackgroundColor 0.20 0.40 0.60\n",
        "CropMin 1 2 3\nCropMax 14 13 12\n\nSliceValid True\nSlicePlanes 5 6 7\nSliceDir Low High "
        "Low\n\n"
        "SectionPlane X 0.5 21 False 0.8\nSectionPlane User2 0.125 22 True 1\n",
        "IsosurfaceLevel 0.7 25 True 0.9\nVolumeMode False\nIsosurfaceMode True\nSliceMode True\n\n"
        "AlphaScale 0.500000\n\nColorMap\n\t0.000000 1.000000 0.000000 0.500000\t;\t0\n",
        "\t1.000000 0.150000 0.855469 0.500000\t;\t255\n\n",
        "AxesNumFont \"MS Serif\" -11 400 0 255 0 StrikeOut\n",
        "TitleFont \"Liberation Serif\" -17 600 86 52 18 Italic Underline\n",
        "SubtitleRect 5 50 250 90\n",
        "TitleText 2\nLine one\nLine two; not a comment\n\nSubtitleText 0\nCommentText 1\nNote\n\n",
        "AxisYText 1\nDepth (m)\n\n",
        "AxesNumFormat 1\n%2.1e\n\nAxisXSpec 1.5 2.5 2 3\n",
        "AxesMode On\nAnnotationMode Off\n\n",
    };
    for (const char *line : lines) EXPECT_NE(text.find(line), std::string::npos) << line;
}

struct EdgeCase {
    const char *name;
    const char *text;
    // The exact messages in order; an empty list demands a silent read.
    std::vector<std::string> messages;
    std::function<void(const View *)> check;
};

TEST_F(ViewFile, EdgeCases) {
    // With ten cells per axis the valid indices are 0..9, which is where the limits in the cases
    // below come from.
    Volume *ten = MakeVolume(10, 10, 10);
    ASSERT_NE(ten, nullptr);
    const EdgeCase cases[] = {
        {"lighting only",
         "Lighting Off\n",
         {},
         [](const View *v) {
             EXPECT_EQ(v->Lighting, 0);
             // The view had a plane before the read, so an empty list shows that the old one is
             // dropped even when the file names none.
             EXPECT_EQ(v->SectionPlaneCount, 0);
             EXPECT_EQ(v->SectionPlanes, nullptr);
             EXPECT_EQ(v->IsosurfaceCount, 0);
             // The file gives no mode lines, so the modes set before the read stay.
             EXPECT_EQ(v->RenderModes, SliceMode | VolumeMode);
             // The cached array is discarded by a read, since it belonged to the earlier settings.
             EXPECT_EQ(v->EmptyArray, nullptr);
         }},
        {"crop min not below the last index",
         "CropMin 10 10 10\n",
         {},
         [](const View *v) {
             // The lower corner has to be below the last index 9; a value that is not falls back
             // to 0 instead of being clamped to 9.
             for (int i = 0; i < 3; ++i) EXPECT_EQ(v->CropMin[i], 0);
         }},
        {"crop max above the last index",
         "CropMax 10 4 9\n",
         {},
         [](const View *v) {
             EXPECT_EQ(v->CropMax[0], 9);
             EXPECT_EQ(v->CropMax[1], 4);
             // The cut-out corner follows the smaller box.
             EXPECT_EQ(v->SlicePlanes[1], 4);
         }},
        {"window width too large",
         "WindowSize 5000 300\n",
         {},
         [](const View *v) {
             // A refused width leaves the height untouched too, though 300 alone would do. Nothing
             // changed, so no resize is pending.
             EXPECT_EQ(v->WindowWidth, 256);
             EXPECT_EQ(v->WindowHeight, 256);
             EXPECT_EQ(v->RenderFlags & ResizePending, 0u);
         }},
        {"window height too large",
         "WindowSize 300 5000\n",
         {},
         [](const View *v) {
             // Here the width comes first and is kept, and just the height is refused. One
             // accepted side is enough to ask for a resize.
             EXPECT_EQ(v->WindowWidth, 300);
             EXPECT_EQ(v->WindowHeight, 256);
             EXPECT_NE(v->RenderFlags & ResizePending, 0u);
         }},
        {"frame numbers out of order",
         "KeyFrame 10\nEnd\nKeyFrame 4\nEnd\n",
         {},
         [](const View *v) {
             ASSERT_NE(v->KeyFrames, nullptr);
             ASSERT_NE(v->KeyFrames->Next, nullptr);
             EXPECT_EQ(v->KeyFrames->FrameNumber, 10);
             // Numbers must rise along the script: 4 does not follow 10, so the frame becomes 10 +
             // 1 = 11.
             EXPECT_EQ(v->KeyFrames->Next->FrameNumber, 11);
         }},
        {"frame numbers below 1",
         "KeyFrame -3\nEnd\nKeyFrame 0\nKeyFrame 7\nEnd\n",
         {},
         [](const View *v) {
             // The frame -3 becomes 1. The frame 0 then follows it as 1 + 1 = 2, and 7 is already
             // larger and stays.
             std::vector<int> numbers;
             for (const AnimFrame *f = v->KeyFrames; f; f = f->Next)
                 numbers.push_back(f->FrameNumber);
             EXPECT_EQ(numbers, (std::vector<int>{1, 2, 7}));
         }},
        {"no rate",
         "FramesPerSecond 0\n",
         {},
         [](const View *v) { EXPECT_EQ(v->FramesPerSecond, 1); }},
        {"a rate beyond the script editor's",
         "FramesPerSecond 101\n",
         {},
         [](const View *v) { EXPECT_EQ(v->FramesPerSecond, 100); }},
        {"a rate that wraps a movie's 16 bits",
         "FramesPerSecond 65536\n",
         {},
         [](const View *v) { EXPECT_EQ(v->FramesPerSecond, 100); }},
        {"the largest rate a number holds",
         "FramesPerSecond 2147483647\n",
         {},
         [](const View *v) { EXPECT_EQ(v->FramesPerSecond, 100); }},
        {"walls more than opaque",
         "WallOpacity 0.8\nWallReflectance 0.5\n",
         {},
         [](const View *v) { EXPECT_NEAR(v->WallReflectance, 0.2f, 1e-6f); }},
        {"frame 0 has no block",
         "KeyFrame 0\nScale 0.25\nEnd\n",
         {"Error Loading View: Unexpected End Token."},
         [](const View *v) {
             ASSERT_NE(v->KeyFrames, nullptr);
             // Kept in the script, but from frame 1: frames count from there.
             EXPECT_EQ(v->KeyFrames->FrameNumber, 1);
             // Frame 0 opens no block, so the Scale line goes to the view and the frame keeps the
             // 0.5 it was made with. The End then has nothing to close, which causes the message.
             EXPECT_FLOAT_EQ(v->KeyFrames->Transform.Scale, 0.5f);
             EXPECT_FLOAT_EQ(v->Transform.Scale, 0.25f);
         }},
        {"block lines fill the frame",
         "KeyFrame 3\nScale 0.25\nSectionPlane X 0.5 4 On 1\nEnd\nScale 2\n",
         {},
         [](const View *v) {
             ASSERT_NE(v->KeyFrames, nullptr);
             EXPECT_FLOAT_EQ(v->KeyFrames->Transform.Scale, 0.25f);
             EXPECT_EQ(v->KeyFrames->SectionPlaneCount, 1);
             EXPECT_EQ(v->KeyFrames->SectionPlanes[0].VariableOpacity, 1);
             // Lines between KeyFrame and End belong to the frame alone; the view's own list stays
             // empty, and the Scale after End is the view's again.
             EXPECT_EQ(v->SectionPlaneCount, 0);
             EXPECT_FLOAT_EQ(v->Transform.Scale, 2.0f);
         }},
        {"loop read before the frames",
         "Loop True\nKeyFrame 5\nEnd\nKeyFrame 9\nEnd\n",
         {},
         [](const View *v) {
             // Loop is already on when the frames arrive, and they must still be appended at the
             // end in file order.
             EXPECT_EQ(v->Loop, 1);
             ASSERT_NE(v->KeyFrames, nullptr);
             ASSERT_NE(v->KeyFrames->Next, nullptr);
             EXPECT_EQ(v->KeyFrames->FrameNumber, 5);
             EXPECT_EQ(v->KeyFrames->Next->FrameNumber, 9);
         }},
        {"light normalised and turned forward",
         "Light 3 0 -4\n",
         {},
         [](const View *v) {
             // The length of (3, 0, -4) is 5, giving (0.6, 0, -0.8). Just the third component
             // changes sign, so the first stays positive.
             EXPECT_NEAR(v->Light[0], 0.6f, 1e-6f);
             EXPECT_NEAR(v->Light[2], 0.8f, 1e-6f);
         }},
        {"light too short",
         "Light 0 0 0\n",
         {},
         [](const View *v) {
             // A zero vector has no direction to scale, so the light has the values 0.433, 0.25
             // and 0.866 instead.
             EXPECT_FLOAT_EQ(v->Light[0], 0.433f);
             EXPECT_FLOAT_EQ(v->Light[1], 0.25f);
             EXPECT_FLOAT_EQ(v->Light[2], 0.866f);
         }},
        {"modes from the file",
         "IsosurfaceMode On\nVolumeMode False\n",
         {},
         [](const View *v) { EXPECT_EQ(v->RenderModes, IsosurfaceMode); }},
        {"isosurfaces sorted",
         "IsosurfaceLevel 0.9 1 False 1\nIsosurfaceLevel 0.1 2 True 0.5\n",
         {},
         [](const View *v) {
             // The second line of the file comes first after sorting, and its flag moves along
             // with its value.
             ASSERT_EQ(v->IsosurfaceCount, 2);
             EXPECT_FLOAT_EQ(v->Isosurfaces[0].Value, 0.1f);
             EXPECT_EQ(v->Isosurfaces[0].VariableOpacity, 1);
         }},
        {"checks clamp the scalars",
         "SurfaceScale 3\nFramesPerSecond -4\nWallPlanes -1 2 3\n",
         {},
         [](const View *v) {
             // Out-of-range scalars go to the nearest limit: 3 to 1, -4 to 1 and -1 to 0, while
             // the good wall planes stay.
             EXPECT_EQ(v->SurfaceScale, 1.0f);
             EXPECT_EQ(v->FramesPerSecond, 1);
             EXPECT_EQ(v->WallPlanes[0], 0.0f);
             EXPECT_EQ(v->WallPlanes[1], 2.0f);
         }},
        {"colours clamped to 0..1",
         "BackgroundColor 2 -1 0.5\nWallColor 0.2 0.4 7\n",
         {},
         [](const View *v) {
             EXPECT_EQ(v->BackgroundColor[0], 1.0f);
             EXPECT_EQ(v->BackgroundColor[1], 0.0f);
             // The packed colour has red in the low byte and blue in the third. The colour is
             // clamped first, and 0.5 * 255 = 127.5 is cut to 127, not rounded up.
             EXPECT_EQ(v->BackgroundRGB, 0xFFu | (127u << 16));
             EXPECT_EQ(v->WallColor[2], 1.0f);
             // 0.2 and 0.4 give 51 and 102, and the clamped 7 gives 255.
             EXPECT_EQ(v->WallRGB, 51u | (102u << 8) | (255u << 16));
         }},
        {"block size out of range",
         "PixmapBlockSize 17\n",
         {},
         [](const View *v) {
             // A bad block size is ignored, not clamped, so the old size 1 stays and no resize is
             // asked for.
             EXPECT_EQ(v->PixmapBlockSize, 1);
             EXPECT_EQ(v->RenderFlags & ResizePending, 0u);
         }},
        {"block size taken",
         "PixmapBlockSize 4\n",
         {},
         [](const View *v) {
             EXPECT_EQ(v->PixmapBlockSize, 4);
             EXPECT_NE(v->RenderFlags & ResizePending, 0u);
         }},
        {"huge numbers saturate",
         "CropMin -1e300 1e300 3\nFramesPerSecond 1e300\nSlicePlanes 1e20 -1e20 2\n",
         {},
         [](const View *v) {
             // Numbers beyond an int are held at its ends before the range checks run: the first
             // CropMin ends up below the box and the second above it, and both become 0. The
             // third, 3, is expected as 2, which is also that axis's slice plane.
             EXPECT_EQ(v->CropMin[0], 0);
             EXPECT_EQ(v->CropMin[1], 0);
             EXPECT_EQ(v->CropMin[2], 2);
             // Held to the rates the script editor offers.
             EXPECT_EQ(v->FramesPerSecond, 100);
             // Unlike CropMin, a slice plane goes to the nearer end of the box: 9 above and 0
             // below.
             EXPECT_EQ(v->SlicePlanes[0], 9);
             EXPECT_EQ(v->SlicePlanes[1], 0);
         }},
        {"frame after the largest number",
         "KeyFrame 3e9\nEnd\nKeyFrame 1\nEnd\n",
         {},
         [](const View *v) {
             ASSERT_NE(v->KeyFrames, nullptr);
             ASSERT_NE(v->KeyFrames->Next, nullptr);
             // 3e9 is held at INT32_MAX, so the next frame has no larger number left. It must
             // repeat the maximum, as adding one would overflow.
             EXPECT_EQ(v->KeyFrames->Next->FrameNumber, INT32_MAX);
         }},
        {"unknown words",
         "Frobnicate 3\nBegin\nLighting Off\nOff\n",
         {"Unknown Token in View File.", "Unknown Token in View File."},
         [](const View *v) { EXPECT_EQ(v->Lighting, 0); }},
        {"short entries",
         "Light 1 2 Lighting Off\nCropMin 1 2\n",
         {"Error Loading View: Bad Light Entry.", "Error Loading View: Bad CropMin Entry."},
         [](const View *v) {
             // A command word in place of a number ends the entry with a message and is then
             // carried out itself, so Lighting is off.
             EXPECT_EQ(v->Lighting, 0);
             // The two numbers read before the entry broke off are kept.
             EXPECT_EQ(v->CropMin[0], 1);
             EXPECT_EQ(v->CropMin[1], 2);
         }},
        {"a value word ends an entry quietly",
         "Translation 1 X 3\nSliceDir Low Middle\n",
         {"Error Loading View: Bad SliceDir Entry."},
         [](const View *v) {
             // X is a word with a meaning of its own as a value, so it ends the entry without a
             // message. The number before it is kept and the 3 after it is not used for the third
             // place.
             EXPECT_FLOAT_EQ(v->Transform.Translation[0], 1.0f);
             EXPECT_FLOAT_EQ(v->Transform.Translation[1], 0.0f);
             EXPECT_EQ(v->SliceDir[0], 0);
             EXPECT_EQ(v->SliceDir[1], 1);
         }},
        {"short rotation",
         "RotationMat 1 0 0 0 1\nAmbient 0.1\n",
         {"Error Loading View: Bad Translation Entry."},
         [](const View *v) {
             EXPECT_EQ(v->Transform.Flags, RotationValid);
             // The matrix is filled row by row, so the fifth number lands in row 1, column 1. The
             // short entry does not disturb the Ambient line after it.
             EXPECT_EQ(v->Transform.Rotation[1][1], 1.0f);
             EXPECT_FLOAT_EQ(v->Ambient, 0.1f);
         }},
        {"plane with a command for its flag",
         "SectionPlane Y 0.5 2 Lighting Off\n",
         {},
         [](const View *v) {
             // Without its flag the plane is dropped whole, and the command that stood there is
             // carried out.
             EXPECT_EQ(v->SectionPlaneCount, 0);
             EXPECT_EQ(v->Lighting, 0);
         }},
        {"plane with another word for its flag",
         "SectionPlane User1 0.5 2 Maybe 0.25\n",
         {},
         [](const View *v) {
             ASSERT_EQ(v->SectionPlaneCount, 1);
             EXPECT_EQ(v->SectionPlanes[0].Kind, PlaneKindUser1);
             // An unknown word counts as False and is used up, so the opacity after it is still
             // read.
             EXPECT_EQ(v->SectionPlanes[0].VariableOpacity, 0);
             EXPECT_FLOAT_EQ(v->SectionPlanes[0].Opacity, 0.25f);
         }},
        {"short colour map keeps what it read",
         "ColorMap\n0.5 0.25 0.125 1\n0.75 Lighting Off\n",
         {"Error Loading View: Bad Colormap Entry."},
         [](const View *v) {
             // A row holds alpha, red, green and blue in that order. The second row breaks off
             // after its alpha, which is kept, and the command that ended it still runs.
             EXPECT_EQ(v->AlphaTable[0], 0.5f);
             EXPECT_EQ(v->GreenTable[0], 0.125f);
             EXPECT_EQ(v->BlueTable[0], 1.0f);
             EXPECT_EQ(v->AlphaTable[1], 0.75f);
             EXPECT_EQ(v->Lighting, 0);
         }},
        {"rect needs four numbers",
         "TitleRect 1 2 3\n",
         {},
         [](const View *v) {
             // Three numbers change nothing: the rectangle is stored as a whole or not at all.
             EXPECT_EQ(v->Title.Rect.left, 0);
             EXPECT_EQ(v->Title.Rect.right, 256);
         }},
        {"annotations hidden together",
         "AnnotationMode Off\nAxesMode True\n",
         {},
         [](const View *v) {
             EXPECT_EQ(v->Title.Flags & AnnotationShown, 0u);
             EXPECT_EQ(v->Comment.Flags & AnnotationShown, 0u);
             EXPECT_EQ(v->Axes.AxesMode & AxesShown, AxesShown);
         }},
        {"axes follow the read crop box",
         "CropMin 2 0 0\nCropMax 7 9 9\n",
         {},
         [](const View *v) {
             // The axis limits are worked out again from the crop box once it has been read.
             EXPECT_FLOAT_EQ(v->Axes.Spec[0].Min, 2.0f);
             EXPECT_FLOAT_EQ(v->Axes.Spec[0].Max, 7.0f);
         }},
        {"refine is the setting's",
         "Refine True\n",
         {},
         [](const View *v) { EXPECT_EQ(v->Refine, 0); }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case, so no setting leaks from one case into the next.
        View *v = NewView(ten);
        ASSERT_NE(v, nullptr);
        // A view with lists and a cache of its own, replaced by the file's.
        v->SectionPlanes = ArrayOf<SectionPlane>({Plane(PlaneKindX, 0.5f, 1, 0, 1.0f)});
        v->SectionPlaneCount = 1;
        v->RenderModes = SliceMode | VolumeMode;
        v->EmptyArray = static_cast<int32_t *>(std::calloc(256, sizeof(int32_t)));
        // Cleared so that a ResizePending found by a check was raised by this read.
        v->RenderFlags = 0;
        WriteFile("edge.tvw", c.text);
        MessageBoxHistoryClear();
        // Even files with bad entries return 0. Complaints go to the message box, and the read
        // carries on.
        ASSERT_EQ(ViewFileRead(PathOf("edge.tvw").c_str(), v), 0);
        EXPECT_EQ(Messages(), c.messages);
        c.check(v);
    }
}

TEST_F(ViewFile, IdsRaiseTheCounter) {
    // Starts low, so the ids in the files are what pushes the counter up.
    NextSurfaceId = 5;
    View *v = ReadText("SectionPlane X 0.1 3 False 1\nSectionPlane Z 0.2 40 True 1\n");
    // New surfaces take their ids from the counter, so it must pass the largest id read: 40
    // requires at least 41.
    EXPECT_GE(NextSurfaceId, 41);
    ASSERT_EQ(v->SectionPlaneCount, 2);
    EXPECT_EQ(v->SectionPlanes[1].Id, 40);
    // Ids below the counter leave it be.
    ReadText("KeyFrame 2\nIsoSurfaceLevel 0.5 7 False 1\nEnd\n");
    EXPECT_GE(NextSurfaceId, 41);
    ReadText("KeyFrame 2\nIsoSurfaceLevel 0.5 70 False 1\nEnd\n");
    // Ids inside a key frame count as well: 70 moves the counter to 71.
    EXPECT_EQ(NextSurfaceId, 71);
}

TEST_F(ViewFile, CrlfFileReadsAsItsLfForm) {
    View *a = NewView();
    ASSERT_NE(a, nullptr);
    RichSettings(a);
    ASSERT_EQ(ViewFileWrite(PathOf("lf.tvw").c_str(), a), 0);
    std::string lf = ReadFile("lf.tvw"), crlf;
    // Every line end is changed, those inside text blocks included. A carriage return left on a
    // title or a format would then fail the comparison.
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    View *b = ReadText(crlf);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ExpectSameSettings(a, b);
}

TEST_F(ViewFile, LongLinesAreReadWholeAndTruncated) {
    std::string longLine(400, 'a');
    std::string text = "TitleFont \"" + std::string(300, 'F') + "\" -12 400 1 2 3 Italic\n" +
                       "TitleText 2\n" + longLine + "\nsecond\nLighting Off\n" + "CommentText 9\n";
    // Nine lines of 200 digits with eight breaks between them would make 1808 characters, well
    // over what a text block can hold.
    for (int i = 0; i < 9; ++i) text += std::string(200, static_cast<char>('0' + i)) + "\n";
    text += "Ambient 0.125\n";
    View *v = ReadText(text);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The font line keeps 254 characters: the quote is never closed there,
    // so the five numbers are missing and the font stays.
    EXPECT_STREQ(v->Title.Font.lfFaceName, "MS Sans Serif");
    ASSERT_NE(v->Title.Text, nullptr);
    // The first line is cut to 255 characters, but its remaining 145 must be skipped. Otherwise
    // they would pass for the second line and "second" would be taken as a command.
    EXPECT_EQ(std::string(v->Title.Text), std::string(255, 'a') + "\nsecond");
    ASSERT_NE(v->Comment.Text, nullptr);
    // The whole text is cut at 1023 characters, while all nine lines are still consumed from the
    // file.
    EXPECT_EQ(std::strlen(v->Comment.Text), 1023u);
    // Nothing of the long lines was taken for commands.
    EXPECT_EQ(v->Lighting, 0);
    EXPECT_FLOAT_EQ(v->Ambient, 0.125f);

    // A view whose text the program wrote with a long line reads back in step.
    View *w = NewView();
    // The writer announces two lines, and the reader must count the long one as a single line
    // although it keeps just part of it. The comment text and the axes mode that follow prove that
    // the count held.
    w->Title.Text = StrDup((std::string(300, 'b') + "\nend").c_str());
    w->Comment.Text = StrDup("after");
    w->Axes.AxesMode = AxesShown;
    ASSERT_EQ(ViewFileWrite(PathOf("long.tvw").c_str(), w), 0);
    View *r = NewView();
    MessageBoxHistoryClear();
    ASSERT_EQ(ViewFileRead(PathOf("long.tvw").c_str(), r), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_NE(r->Title.Text, nullptr);
    EXPECT_EQ(std::string(r->Title.Text), std::string(255, 'b') + "\nend");
    ASSERT_NE(r->Comment.Text, nullptr);
    EXPECT_STREQ(r->Comment.Text, "after");
    EXPECT_EQ(r->Axes.AxesMode, AxesShown);
}

// One font line and the title font expected after it. Where changes is false, the remaining fields
// are the defaults, because a line that is refused alters nothing.
struct FontCase {
    const char *line;
    bool changes;
    const char *face;
    LONG height, weight;
    // Each colour number keeps its low eight bits: -1, 256 and 300 become 255, 0 and 44, packed
    // with red lowest as 0x2C00FF.
    uint32_t color;
    BYTE italic, strikeOut, underline;
};

TEST_F(ViewFile, FontLines) {
    // A face must be quoted and stand on the command's own line, followed by all five numbers. A
    // name of 40 characters is cut to 31, as lfFaceName holds 32 with its terminator. Style words
    // are taken in either case.
    const FontCase cases[] = {
        {"TitleFont \"Arial\" -20 700 255 0 16 italic strikeout\n", true, "Arial", -20, 700,
         0x1000FF, 1, 1, 0},
        {"TitleFont \"A B\" 12 400 -1 256 300 Underlined ITALICS\n", true, "A B", 12, 400, 0x2C00FF,
         1, 0, 1},
        {"TitleFont \""
         "0123456789012345678901234567890123456789"
         "\" 1 2 3 4 5\n",
         true, "0123456789012345678901234567890", 1, 2, 0x050403, 0, 0, 0},
        {"TitleFont Arial -20 700 0 0 0\n", false, "MS Sans Serif", -24, 700, 0xFF, 0, 0, 0},
        {"TitleFont \"Arial\" -20 700\n", false, "MS Sans Serif", -24, 700, 0xFF, 0, 0, 0},
        {"TitleFont\n\"Arial\" 1 2 3 4 5\n", false, "MS Sans Serif", -24, 700, 0xFF, 0, 0, 0},
        {"TitleFont \"Arial\" -9 300 1 1 1\r\n", true, "Arial", -9, 300, 0x010101, 0, 0, 0},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.line);
        // The command appended after the font line shows that the reader finds its place again
        // whether the line was accepted or not.
        View *v = ReadText(std::string(c.line) + "Lighting Off\n");
        EXPECT_EQ(v->Lighting, 0);
        EXPECT_STREQ(v->Title.Font.lfFaceName, c.face);
        EXPECT_EQ(v->Title.Font.lfHeight, c.height);
        EXPECT_EQ(v->Title.Font.lfWeight, c.weight);
        EXPECT_EQ(v->Title.Color, c.color);
        EXPECT_EQ(v->Title.Font.lfItalic, c.italic);
        EXPECT_EQ(v->Title.Font.lfStrikeOut, c.strikeOut);
        EXPECT_EQ(v->Title.Font.lfUnderline, c.underline);
        if (c.changes) {
            // The line carries no character set, so an accepted font gets 0.
            EXPECT_EQ(v->Title.Font.lfCharSet, 0);
        }
    }
}

// The number after the command tells how many lines follow as text. Fewer lines before the end of
// the file are accepted, and a block with nothing but an empty line counts as no text.
struct TextCase {
    const char *text;
    const char *stored;  // none: no text
};

TEST_F(ViewFile, TextBlocks) {
    const TextCase cases[] = {
        {"TitleText 2\nfirst\nsecond\n\n", "first\nsecond"},
        {"TitleText 1\n\n", nullptr},
        {"TitleText 0\n", nullptr},
        {"TitleText 3\nonly one\n", "only one"},
        {"TitleText 1   \nspaced\n", "spaced"},
        {"TitleText 1\n; a comment line is text\n", "; a comment line is text"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        View *v = NewView();
        // Old text must disappear even when the file announces zero lines, which a view without
        // text could not show.
        v->Title.Text = StrDup("old");
        WriteFile("text.tvw", c.text);
        ASSERT_EQ(ViewFileRead(PathOf("text.tvw").c_str(), v), 0);
        ExpectSameText(v->Title.Text, c.stored, "title");
    }
}

struct FormatCase {
    const char *text;
    const char *format;
};

// The stored text later serves as a printf format for one double, so just a fixed set of formats
// is accepted. Anything else, even a good format with something after it or in a block of two
// lines, leaves "%3.2f".
TEST_F(ViewFile, NumberFormatMustBeOneOfTheTen) {
    const FormatCase cases[] = {
        {"AxesNumFormat 1\n%5.4e\n", "%5.4e"},
        {"AxesNumFormat 1\n%1.0f\n", "%1.0f"},
        {"AxesNumFormat 1\n%s%s%s%n\n", "%3.2f"},
        {"AxesNumFormat 1\n%3.2f%n\n", "%3.2f"},
        {"AxesNumFormat 1\n%300.2f\n", "%3.2f"},
        {"AxesNumFormat 1\n%3.2F\n", "%3.2f"},
        {"AxesNumFormat 1\n%3.2fxxxxxxxxxxxxxxxxxx\n", "%3.2f"},
        {"AxesNumFormat 0\n", "%3.2f"},
        {"AxesNumFormat 2\n%2.1f\nmore\n", "%3.2f"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.text);
        View *v = ReadText(std::string(c.text) + "Lighting Off\n");
        EXPECT_STREQ(v->Axes.NumFormat, c.format);
        EXPECT_EQ(v->Lighting, 0);
        char printed[64];
        // Prints with the format as it would be used, with one double and nothing more; a
        // conversion such as %s or %n here would be undefined behaviour.
        std::snprintf(printed, sizeof printed, v->Axes.NumFormat, 1.5);
        EXPECT_NE(printed[0], '\0');
    }
}

struct SpecCase {
    const char *line;
    bool taken;
};

// Ticks are placed by stepping along the axis, so a step that is zero, negative, not a number or
// too small would never finish or take far too long. A refused line is dropped as a whole. For
// example, a step of 0.01 over 0..15 makes 1500 major ticks, and 300 minor ones for each make
// 450000.
TEST_F(ViewFile, AxisSpecsThatCannotEndAreRefused) {
    // The volume's axes run 0..15.
    const SpecCase cases[] = {
        {"AxisXSpec 2 4 1 2", true},      {"AxisXSpec -100 0.5 3 4", true},
        {"AxisXSpec 0 0 1 2", false},     {"AxisXSpec 0 -2 1 2", false},
        {"AxisXSpec 0 nan 1 2", false},   {"AxisXSpec 0 1e-6 1 2", false},
        {"AxisXSpec 0 1e-50 1 2", false}, {"AxisXSpec 0 1e300 1 2", false},
        {"AxisXSpec 1e300 1 1 2", false}, {"AxisXSpec 0 1 0 2", false},
        {"AxisXSpec 0 1 1 0", false},     {"AxisXSpec 0 1 1 -3", false},
        {"AxisXSpec 0 1 1 1e12", false},  {"AxisXSpec 0 0.01 1 300", false},
        {"AxisXSpec 0 1 1", false},
    };
    for (const SpecCase &c : cases) {
        SCOPED_TRACE(c.line);
        View *v = ReadText(std::string(c.line) + "\nLighting Off\n");
        EXPECT_EQ(v->Lighting, 0);
        const AxisSpec &s = v->Axes.Spec[0];
        if (c.taken) {
            // Takes the expected value from the last character of the line, so an accepted case
            // must end in a single digit.
            EXPECT_EQ(s.MinorPerMajor, c.line[std::strlen(c.line) - 1] - '0');
        } else {
            // The defaults for this axis, all three still in place: no part of a refused line is
            // stored.
            EXPECT_FLOAT_EQ(s.MajorTickStep, 5.0f);
            EXPECT_EQ(s.MajorPerNumber, 1);
            EXPECT_EQ(s.MinorPerMajor, 2);
        }
        EXPECT_GT(s.MajorTickStep, 0.0f);
    }
}

TEST_F(ViewFile, MissingFileChangesNothing) {
    View *v = NewView();
    v->Lighting = 0;
    v->SectionPlanes = ArrayOf<SectionPlane>({Plane(PlaneKindX, 0.5f, 1, 0, 1.0f)});
    v->SectionPlaneCount = 1;
    // The file is opened before anything in the view is cleared, so a failure returns 1 with the
    // lists and settings intact.
    EXPECT_EQ(ViewFileRead(PathOf("absent.tvw").c_str(), v), 1);
    EXPECT_EQ(v->SectionPlaneCount, 1);
    EXPECT_EQ(v->Lighting, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ViewFile, WriteFailuresAreReported) {
    View *v = NewView();
    RichSettings(v);
    EXPECT_EQ(ViewFileWrite(PathOf("no/such/dir/v.tvw").c_str(), v), 1);
    // A full device accepts the open and fails the writes.
    if (FILE *probe = std::fopen("/dev/full", "w")) {
        std::fclose(probe);
        // Output is buffered, so the error may not appear until the data is flushed. The writer
        // has to notice it then and still return 1.
        EXPECT_EQ(ViewFileWrite("/dev/full", v), 1);
    }
    // The result alone reports a failed write; telling the user is left to the caller.
    EXPECT_TRUE(Messages().empty());
}

// FitRecord leaves its call count and last view in these two, so a test has to reset the count
// before installing it.
int FitCount = 0;
View *FitView = nullptr;
void FitRecord(View *v) {
    ++FitCount;
    FitView = v;
}

TEST_F(ViewFile, ReadFitsTheWindowOfAViewThatHasOne) {
    View *v = NewView();
    // An invented handle: a non-null Window is what marks the view as having a window to fit.
    v->Window = reinterpret_cast<HWND>(0x42);
    WriteFile("w.tvw", "WindowSize 320 240\n");
    FitCount = 0;
    ViewWindowFit = FitRecord;
    EXPECT_EQ(ViewFileRead(PathOf("w.tvw").c_str(), v), 0);
    // Put back before the checks, so the recorder does not stay installed for later tests.
    ViewWindowFit = ViewWindowFitNone;
    // One call for the whole read, not one for each line that changes the size.
    EXPECT_EQ(FitCount, 1);
    EXPECT_EQ(FitView, v);
    EXPECT_EQ(v->WindowWidth, 320);
}

// A locale with a decimal comma, built for the test; skipped where the
// locale sources are missing.
TEST_F(ViewFile, WritesInTheCLocaleWhateverTheProgramUses) {
    std::string localeDir = dir + "/locales";
    std::string command = "mkdir -p '" + localeDir + "' && localedef -i de_DE -f UTF-8 '" +
                          localeDir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no locale sources";
    const char *oldPath = std::getenv("LOCPATH");
    // Copied because setenv may invalidate the text getenv returned. Afterwards oldPath serves
    // just to tell whether the variable was set at all.
    std::string savedPath = oldPath ? oldPath : "";
    setenv("LOCPATH", localeDir.c_str(), 1);
    // Copied for the same reason: the next setlocale call may overwrite the returned name.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char *set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!set) {
        // The environment is restored on this way out too, and a variable that was not set before
        // is removed, not left empty.
        oldPath ? setenv("LOCPATH", savedPath.c_str(), 1) : unsetenv("LOCPATH");
        GTEST_SKIP() << "locale not usable";
    }
    char probe[16];
    // Shows that the comma is really in force at the time of the write; without it the test could
    // pass without testing anything.
    std::snprintf(probe, sizeof probe, "%4.2f", 0.5);
    View *v = NewView();
    v->Ambient = 0.35f;
    int result = ViewFileWrite(PathOf("c.tvw").c_str(), v);
    // Locale and environment are restored before the first assertion, which could otherwise leave
    // the test with the comma still active for those that follow.
    std::setlocale(LC_NUMERIC, previous.c_str());
    oldPath ? setenv("LOCPATH", savedPath.c_str(), 1) : unsetenv("LOCPATH");
    EXPECT_STREQ(probe, "0,50");
    ASSERT_EQ(result, 0);
    std::string text = ReadFile("c.tvw");
    EXPECT_NE(text.find("Ambient 0.35\n"), std::string::npos);
    // Looks through the whole file, so a comma in any other number is found as well. This works
    // just as long as the view's own texts contain none.
    EXPECT_EQ(text.find(','), std::string::npos);
}

}  // namespace
