/*
 * Exports a small pattern picture from the current view with ImageFileSave into a temporary
 * directory, then reads the file back, often with outside tools, to compare pixels. The fixture
 * hangs the picture on a zeroed View, makes that View current and puts the globals it changed back
 * afterwards. Overlays reach the pixels through the ImageOverlayBurn hook, and a StubPalette
 * stands in for the colour reduction in most 8-bit tests. Besides the file, the tests check that
 * the picture, its 8-bit copy and the palette come out of an export as they went in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "fixture_files.h"
#include "formats/image_export.h"
#include "globals.h"
#include "image_export_fixture.h"
#include "imaging/color_reduce.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "view.h"

namespace {

using fixture::Bytes;
using fixture::OnlyMessage;
using imagefix::StubPalette;
using imagefix::U32At;

// The burn stand-in: lights a 2 x 2 block at the top left of the image the
// writer reads, in the label colour (24 bits) or the text overlay entry
// (8 bits), and counts its calls.
struct BurnRecord {
    int calls = 0;
    int bits = 0;
};
// Global because the burn hook is a plain function pointer with no context argument. Tests that
// loop over several saves reset it each time, so that the count belongs to one save.
BurnRecord Burns;

// Draws straight into the live pixmap and keeps no backup, so undoing the marks is left to the
// export under test.
void StubBurn(View *view, Pixmap *pixmap, int bits) {
    Burns.calls++;
    Burns.bits = bits;
    if (bits == 8) {
        const BITMAPINFOHEADER &h = *pixmap->Display8->Header;
        const int64_t stride = Dib8Stride(h.biWidth);
        // Only the count is used. With a 216-colour palette and both overlay colours appended the
        // count is 218, so colours - 2 picks entry 216, the first of the two appended.
        const int colours = PaletteCalls.GetColors(pixmap, nullptr);
        // Rows are stored bottom-up, so picture row y lies at h - 1 - y: in a picture 5 high, the
        // top row is stored row 4. The extra bounds keep the block inside pictures smaller than 2
        // x 2.
        for (int y = 0; y < 2 && y < h.biHeight; ++y)
            for (int x = 0; x < 2 && x < h.biWidth; ++x)
                pixmap->Display8->Bits[stride * (h.biHeight - 1 - y) + x] =
                    static_cast<BYTE>(colours - 2);
        return;
    }
    // Rows are padded to a multiple of four bytes: 7 pixels take 21 bytes but the stride is 24.
    // Using 3 * Width instead would slant the block.
    const int64_t stride = Dib24Stride(pixmap->Width);
    const uint32_t c = view->Axes.LabelColor;
    for (int y = 0; y < 2 && y < pixmap->Height; ++y)
        for (int x = 0; x < 2 && x < pixmap->Width; ++x) {
            BYTE *p = pixmap->Image->Bits + stride * (pixmap->Height - 1 - y) + 3 * x;
            // The colour has red in its low byte while the pixels are stored blue first, so the
            // bytes go in from high to low: 0x00FF00 gives 0, 255, 0.
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
}

// What the stand-in burn leaves in a top-down RGB picture.
Bytes BurnRgb(Bytes rgb, int width, int height, uint32_t colour) {
    // Must cover the same pixels as StubBurn. The picture is taken by value, so the caller's copy
    // stays plain for the next comparison.
    for (int y = 0; y < 2 && y < height; ++y)
        for (int x = 0; x < 2 && x < width; ++x) {
            // These rows run from the top and have no padding, unlike the pixmap's: at width 7,
            // pixel (1, 1) starts at byte 24.
            unsigned char *p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
            // Red comes first here, the reverse of the byte order in the pixmap.
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
        }
    return rgb;
}

class ImageExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        savedView = CurrentView;
        // Zeroed memory means that no overlay flag is set, so a test gets overlays only by calling
        // ShowOverlays. It pairs with std::free in TearDown.
        view = static_cast<View *>(std::calloc(1, sizeof(View)));
        view->Pixmap = imagefix::PatternPixmap(kWidth, kHeight);
        ASSERT_TRUE(view->Pixmap);
        // Overlays are burnt at block size 1; the block2.tif case below shows that 2 suppresses
        // them.
        view->PixmapBlockSize = 1;
        // Red for the title and green for the labels, so a pixel drawn in the wrong one of the two
        // colours shows up in the comparison.
        view->Title.Color = 0x0000FF;
        view->Axes.LabelColor = 0x00FF00;
        CurrentView = view;
        MessageBoxHistoryClear();
        Burns = BurnRecord();
        savedBurn = ImageOverlayBurn;
        // No burn by default; a test that wants one installs StubBurn itself.
        ImageOverlayBurn = nullptr;
    }
    void TearDown() override {
        // Done before the view is freed, so that the global does not point at released memory.
        CurrentView = savedView;
        PixmapFree(view->Pixmap);
        std::free(view);
        ImageOverlayBurn = savedBurn;
        // Puts the default palette functions back, so a stub cannot leak into the next test.
        PaletteCalls = PaletteSeamsDefault();
        MessageBoxHistoryClear();
    }
    // Each flag is set or cleared outright, so a call also undoes what an earlier case in the same
    // loop switched on.
    void ShowOverlays(bool annotations, bool axes) {
        view->Title.Flags = annotations ? AnnotationShown : 0;
        view->Axes.AxesMode = axes ? AxesShown : 0;
    }
    // The one message shown since the start, or "" when none was.
    static constexpr int kWidth = 7, kHeight = 5;
    fixture::TempDir dir;
    View *savedView = nullptr;
    View *view = nullptr;
    void (*savedBurn)(View *, Pixmap *, int) = nullptr;
};

TEST_F(ImageExportTest, UnknownNamesAreRefusedWithAMessage) {
    // The last name has its only dot in the directory part, which must not be taken for an
    // extension.
    for (const char *name : {"head.tiff", "head", "scans.old/head"}) {
        SCOPED_TRACE(name);
        MessageBoxHistoryClear();
        // Succeeds on the first pass only; later passes find the directory there already, so the
        // result is not checked.
        mkdir(dir.File("scans.old").c_str(), 0700);
        const std::string path = dir.File(name);
        EXPECT_EQ(ImageFileSave(path.c_str(), 0, 0), 0);
        EXPECT_EQ(OnlyMessage(), "Unrecognized file extension | Error");
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

TEST_F(ImageExportTest, EachFormatWritesTheViewImage) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_EQ(mkdir(dir.File("scans.old").c_str(), 0700), 0);
    struct Case {
        const char *name;
        int compress, eightBit;
        const char *tiffCompression;  // for TIFF names, what tiffinfo must report
    };
    // TIFF and Targa are always 24-bit; Targa and BMP never compressed.
    const Case cases[] = {
        {"scans.old/head.tif", 0, 0, "None"},
        {"lzw.TIF", 1, 1, "LZW"},
        {"a.tga", 1, 1, nullptr},
        {"a.bmp", 1, 0, nullptr},
        {"a.DIB", 0, 0, nullptr},
    };
    // Taken before the loop, so a save that altered the picture could not alter the expectation
    // along with it.
    const Bytes expected = imagefix::PixmapRgbTopDown(view->Pixmap);
    const Bytes before = imagefix::PixmapImageBytes(view->Pixmap);
    for (const Case &c : cases) {
        // The names also mix upper and lower case extensions, and one sits in a directory with a
        // dot in its name.
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(ImageFileSave(path.c_str(), c.compress, c.eightBit), 1);
        EXPECT_EQ(OnlyMessage(), "");
        EXPECT_EQ(imagefix::DecodeRgb(dir, path), expected);
        if (c.tiffCompression) {
            const imagefix::CommandOutput info = imagefix::RunCapture("tiffinfo '" + path + "'");
            EXPECT_NE(info.text.find(std::string("Compression Scheme: ") + c.tiffCompression),
                      std::string::npos)
                << info.text;
            // Three samples per pixel shows that the TIFF is 24-bit even when an 8-bit file was
            // asked for, as lzw.TIF does.
            EXPECT_NE(info.text.find("Samples/Pixel: 3"), std::string::npos) << info.text;
        }
        EXPECT_EQ(imagefix::PixmapImageBytes(view->Pixmap), before);
        EXPECT_EQ(view->Pixmap->Has8Bit, 0);
    }
}

TEST_F(ImageExportTest, GifIsAlwaysEightBit) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    StubPalette palette(216);
    const std::string path = dir.File("head.Gif");
    // The last argument asks for no 8-bit file, yet the palette must be used once, because the
    // format itself demands it.
    ASSERT_EQ(ImageFileSave(path.c_str(), 0, 0), 1);
    EXPECT_EQ(StubPalette::Conversions(), 1);
    Bytes indexes;
    // Repeats the index pattern expected from the stub's conversion, top row first. The decode
    // uses mode P, so it compares palette indexes, not colours.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            indexes.push_back(static_cast<unsigned char>((x + 2 * y) % 216));
    EXPECT_EQ(imagefix::DecodePillow(dir, path, "P"), indexes);
    // The copy made for the export is gone again.
    EXPECT_EQ(view->Pixmap->Has8Bit, 0);
    EXPECT_EQ(view->Pixmap->Display8, nullptr);
}

// A first export that left its two overlay colours in the palette would make the second start from
// 218 entries instead of 216, and the files would differ.
TEST_F(ImageExportTest, EightBitTwiceWritesTheSameFile) {
    StubPalette palette(216);
    ShowOverlays(true, true);
    ImageOverlayBurn = StubBurn;
    const std::string first = dir.File("first.bmp"), second = dir.File("second.bmp");
    ASSERT_EQ(ImageFileSave(first.c_str(), 0, 1), 1);
    ASSERT_EQ(ImageFileSave(second.c_str(), 0, 1), 1);
    const Bytes a = fixture::ReadFile(first);
    EXPECT_EQ(a, fixture::ReadFile(second));
    // The file and info headers take 14 + 40 bytes; this stops the test before the reads below
    // could run past a short file.
    ASSERT_GT(a.size(), 54u);
    // Offset 28 is the bits per pixel in the BMP header, and offset 46 the number of colours used.
    EXPECT_EQ(imagefix::U16At(a, 28), 8u);
    EXPECT_EQ(U32At(a, 46), 218u);  // the two overlay colours were in the palette
    EXPECT_EQ(view->Pixmap->Has8Bit, 0);
    EXPECT_EQ(view->Pixmap->Display8, nullptr);
    EXPECT_EQ(StubPalette::Count(), 216);
}

TEST_F(ImageExportTest, OverlaysAreBurntOnlyForTheWrite) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    ImageOverlayBurn = StubBurn;
    struct Case {
        const char *name;
        int blockSize;
        bool annotations, axes, burnt;
        int result;
    };
    const Case cases[] = {
        {"title.tif", 1, true, false, true, 1},  {"axes.bmp", 1, false, true, true, 1},
        {"both.tga", 1, true, true, true, 1},    {"hidden.tif", 1, false, false, false, 1},
        {"block2.tif", 2, true, true, false, 1}, {"missing/failed.tif", 1, true, true, true, 0},
    };
    const Bytes before = imagefix::PixmapImageBytes(view->Pixmap);
    const Bytes plain = imagefix::PixmapRgbTopDown(view->Pixmap);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count again, so each case expects 0 or 1 burn.
        Burns = BurnRecord();
        view->PixmapBlockSize = c.blockSize;
        ShowOverlays(c.annotations, c.axes);
        // Restoring the pixels must not mark the picture as changed, so the flag is compared with
        // its value before the save.
        const int32_t stale = view->Pixmap->Stale;
        const std::string path = dir.File(c.name);
        // The missing directory makes the last case fail only after the burn has happened, which
        // checks that the restore also runs on the error path.
        EXPECT_EQ(ImageFileSave(path.c_str(), 1, 0), c.result);
        EXPECT_EQ(Burns.calls, c.burnt ? 1 : 0);
        if (c.burnt) {
            EXPECT_EQ(Burns.bits, 24);
        }
        if (c.result) {
            const Bytes expected =
                c.burnt ? BurnRgb(plain, kWidth, kHeight, view->Axes.LabelColor) : plain;
            EXPECT_EQ(imagefix::DecodeRgb(dir, path), expected);
        }
        // The view's image is back as it was, byte for byte.
        EXPECT_EQ(imagefix::PixmapImageBytes(view->Pixmap), before);
        EXPECT_EQ(view->Pixmap->Stale, stale);
        // The history is not cleared in this loop, so this holds for all the cases so far; the
        // failed save is reported by its result alone.
        EXPECT_EQ(OnlyMessage(), "");
    }
}

TEST_F(ImageExportTest, EightBitOverlaysRestoreCopyAndPalette) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    StubPalette palette(216);
    ImageOverlayBurn = StubBurn;
    ShowOverlays(true, false);
    // The display has 256 colours: the Pixmap keeps an 8-bit copy of its own.
    ASSERT_TRUE(imagefix::Give8BitCopy(view->Pixmap, kWidth, kHeight,
                                       [](int x, int y) { return (x * y) % 216; }));
    // A copy that is not stale, with the standard technique, needs no conversion, so the burn goes
    // into the view's own copy and has to be undone there.
    view->Pixmap->Stale = 0;
    view->Pixmap->Palette.Technique = TechniqueStandard;
    const Bytes copyBefore = imagefix::Indexes8TopDown(view->Pixmap);
    const unsigned char *bits = view->Pixmap->Display8->Bits;
    // Holds whole rows including the padding, so the later comparison also catches stray writes
    // beyond the visible pixels.
    const Bytes rawBefore(bits, bits + Dib8Stride(kWidth) * kHeight);
    const Bytes imageBefore = imagefix::PixmapImageBytes(view->Pixmap);
    for (const char *name : {"eight.gif", "eight.bmp", "missing/eight.bmp"}) {
        SCOPED_TRACE(name);
        Burns = BurnRecord();
        const std::string path = dir.File(name);
        const bool fails = std::strncmp(name, "missing", 7) == 0;
        EXPECT_EQ(ImageFileSave(path.c_str(), 0, 1), fails ? 0 : 1);
        EXPECT_EQ(Burns.calls, 1);
        EXPECT_EQ(Burns.bits, 8);
        EXPECT_EQ(StubPalette::Conversions(), 0);  // the copy was current
        if (!fails) {
            // Starts from the copy's own indexes: outside the 2 x 2 block the file must hold them
            // unchanged.
            Bytes expected = copyBefore;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    expected[static_cast<size_t>(y) * kWidth + x] = 216;  // the text colour's entry
            EXPECT_EQ(imagefix::DecodePillow(dir, path, "P"), expected);
        }
        // Asserted, not merely expected: if the copy had been freed or replaced, reading through
        // bits below would touch memory that is gone.
        ASSERT_EQ(view->Pixmap->Has8Bit, 1);
        ASSERT_EQ(view->Pixmap->Display8->Bits, bits);
        EXPECT_EQ(Bytes(bits, bits + rawBefore.size()), rawBefore);
        EXPECT_EQ(imagefix::PixmapImageBytes(view->Pixmap), imageBefore);
        // The two overlay entries, 216 and 217, are dropped again, after the failed save too.
        EXPECT_EQ(StubPalette::Count(), 216);
    }
}

TEST_F(ImageExportTest, EightBitPreparation) {
    struct Case {
        const char *name;
        int32_t technique, built;
        bool haveCopy, stale, buildFails;
        int builds, conversions;
        int32_t techniqueAfter;
        int32_t staleAfter;
    };
    // An octree technique whose palette is not built triggers one build, and a failed build falls
    // back to the standard technique. Conversion is skipped only for a current copy with an
    // unchanged palette. A temporary copy leaves Stale as it was, while refreshing the pixmap's
    // own copy clears it. The cases with a copy must come last, since the loop never takes the
    // copy away again.
    const Case cases[] = {
        {"octree unbuilt", TechniqueOctTree, 0, false, false, false, 1, 1, TechniqueOctTree, 0},
        {"error diffusion unbuilt", TechniqueOctTreeErrDiff, 0, false, true, false, 1, 1,
         TechniqueOctTreeErrDiff, 1},
        {"octree built", TechniqueOctTree, 1, false, false, false, 0, 1, TechniqueOctTree, 0},
        {"build fails", TechniqueOctTree, 0, false, false, true, 1, 1, TechniqueStandard, 0},
        {"standard", TechniqueStandard, 0, false, false, false, 0, 1, TechniqueStandard, 0},
        {"own copy current", TechniqueStandard, 0, true, false, false, 0, 0, TechniqueStandard, 0},
        {"own copy stale", TechniqueStandard, 0, true, true, false, 0, 1, TechniqueStandard, 0},
        {"own copy, palette rebuilt", TechniqueOctTree, 0, true, false, false, 1, 1,
         TechniqueOctTree, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new stub for each case, so the expected counts cover a single export.
        StubPalette palette(216);
        StubPalette::BuildFails() = c.buildFails;
        Pixmap *p = view->Pixmap;
        p->Palette.Technique = c.technique;
        p->Palette.Built = c.built;
        // The copy from an earlier case is kept, so it is given only once.
        if (c.haveCopy && !p->Has8Bit) {
            ASSERT_TRUE(imagefix::Give8BitCopy(p, kWidth, kHeight, [](int, int) { return 0; }));
        }
        p->Stale = c.stale ? 1 : 0;
        const std::string path = dir.File("prep.bmp");
        EXPECT_EQ(ImageFileSave(path.c_str(), 0, 1), 1);
        EXPECT_EQ(StubPalette::Builds(), c.builds);
        EXPECT_EQ(StubPalette::Conversions(), c.conversions);
        EXPECT_EQ(p->Palette.Technique, c.techniqueAfter);
        EXPECT_EQ(p->Stale, c.staleAfter);
        EXPECT_EQ(p->Has8Bit, c.haveCopy ? 1 : 0);
        EXPECT_EQ(OnlyMessage(), "");
    }
}

// With the program's own colour reduction: a picture of fewer than 235
// colours goes through the octree palette unchanged, and the export leaves
// the palette with the entries it had.
TEST_F(ImageExportTest, EightBitFilesThroughTheRealPalette) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    // No StubPalette here, so the standard palette must be set up for the technique that uses it.
    StandardPaletteInit(&StandardPalette);
    ShowOverlays(true, true);
    ImageOverlayBurn = StubBurn;
    struct Case {
        const char *name;
        int32_t technique;
        bool exact;  // every pixel keeps its colour
    };
    const Case cases[] = {
        {"octree.gif", TechniqueOctTree, true},
        {"octree.bmp", TechniqueOctTree, true},
        {"diffusion.gif", TechniqueOctTreeErrDiff, false},
        {"standard.bmp", TechniqueStandard, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pixmap *p = view->Pixmap;
        // Drops the palette built for the previous case, so each case starts unbuilt; the
        // technique is set after the reset.
        PixmapPaletteReset(&p->Palette);
        p->Palette.Technique = c.technique;
        // The second name takes the last three characters of the first, so octree.gif is saved
        // again as again.gif and both files have the same format.
        const std::string path = dir.File(c.name),
                          again =
                              dir.File(std::string("again.") + (c.name + std::strlen(c.name) - 3));
        ASSERT_EQ(ImageFileSave(path.c_str(), 0, 1), 1);
        // Read after the first export, so that the second can be shown to add nothing to the
        // palette.
        const int colours = PaletteGetColors(p, nullptr);
        ASSERT_EQ(ImageFileSave(again.c_str(), 0, 1), 1);
        EXPECT_EQ(fixture::ReadFile(path), fixture::ReadFile(again));
        EXPECT_EQ(PaletteGetColors(p, nullptr), colours);
        EXPECT_EQ(StandardExtraColors, 0);
        EXPECT_EQ(p->Has8Bit, 0);
        EXPECT_EQ(p->Display8, nullptr);
        EXPECT_EQ(p->Palette.Technique, c.technique);
        const Bytes rgb = imagefix::DecodePillow(dir, path, "RGB");
        ASSERT_EQ(rgb.size(), 3u * kWidth * kHeight);
        // The burn's block was drawn in the text colour's entry (red).
        const Bytes burnt =
            BurnRgb(imagefix::PixmapRgbTopDown(p), kWidth, kHeight, view->Title.Color);
        // The other techniques may shift picture colours, so only the first six bytes are
        // compared: the two burnt pixels of the top row.
        if (c.exact) {
            EXPECT_EQ(rgb, burnt);
        } else {
            EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + 6), Bytes(burnt.begin(), burnt.begin() + 6));
        }
    }
}

TEST_F(ImageExportTest, RefusalsGiveOneMessage) {
    struct Case {
        const char *name;
        int eightBit;
        bool palette, noView;
        const char *message;
    };
    const Case cases[] = {
        {"a.tif", 0, true, true, "There is no image to save. | Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        std::unique_ptr<StubPalette> palette;
        // Held by pointer so that the stub exists only for the cases that ask for it and goes away
        // at the end of the pass.
        if (c.palette) palette.reset(new StubPalette(216));
        CurrentView = c.noView ? nullptr : view;
        const std::string path = dir.File(c.name);
        EXPECT_EQ(ImageFileSave(path.c_str(), 0, c.eightBit), 0);
        EXPECT_EQ(OnlyMessage(), c.message);
        EXPECT_FALSE(imagefix::FileExists(path));
        // Put back inside the loop, so that the next case starts with a view again.
        CurrentView = view;
    }
}

}  // namespace
