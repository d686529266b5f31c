// The colours an 8-bit copy refers to, the overlay colours of an export,
// and Merge Palettes across views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "color_reduce_fixture.h"
#include "core/view_settings.h"
#include "globals.h"
#include "view.h"
#include "volume.h"

namespace {

using PaletteColorsTest = ColorReduceTest;

// The 4 x 4 image holds 16 different colours. The standard techniques ignore them and list a fixed
// colour cube, while the octree makes one entry for each.
TEST_F(PaletteColorsTest, StandardAndOptimisedColoursWithOverlays) {
    DisplayBitsPerPixel = 8;
    Pixmap *p = PixmapCreate(4, 4, 4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) PixmapSetPixel(p, x, y, Pack({x * 80, y * 80, 9}));
    uint32_t colours[256];

    const int standard[] = {TechniqueStandard, TechniqueStandardErrDiff};
    for (int technique : standard) {
        p->Palette.Technique = technique;
        EXPECT_EQ(PaletteGetColors(p, colours), 216);
        // The cube index is 36 * red + 6 * green + blue, with levels 0 to 5 in steps of 51, so
        // entry 188 is 255, 51, 102.
        EXPECT_EQ(colours[36 * 5 + 6 * 1 + 2], Pack({255, 51, 102}));
        // The steady colours are listed past the 216 that are counted.
        EXPECT_EQ(colours[216], kSteadyColors[0]);
        EXPECT_EQ(colours[235], kSteadyColors[kSteadyColorCount - 1]);
        EXPECT_EQ(colours[236], 0u);
        // On a standard palette the overlays take slots 216 and 217, hiding two steady colours,
        // and the global StandardExtraColors counts them. They must be removed before the next
        // technique, which expects 216 again.
        PaletteAddOverlayColors(&p->Palette, 0x0000FF, 0x00FF00);
        EXPECT_EQ(StandardExtraColors, 2);
        EXPECT_EQ(PaletteGetColors(p, colours), 218);
        EXPECT_EQ(colours[216], 0x0000FFu);
        EXPECT_EQ(colours[217], 0x00FF00u);
        PaletteRemoveOverlayColors(&p->Palette);
        EXPECT_EQ(StandardExtraColors, 0);
        EXPECT_EQ(PaletteGetColors(p, nullptr), 216);
        PaletteGetColors(p, colours);
        // The steady colour again, as the display shows it.
        EXPECT_EQ(colours[216], kSteadyColors[0]);
        EXPECT_EQ(colours[217], kSteadyColors[1]);
    }

    p->Palette.Technique = TechniqueOctTree;
    ASSERT_EQ(PaletteBuild(p), 1);
    EXPECT_EQ(PaletteGetColors(p, colours), 16);
    // The tree decides the order of its entries, so the colour of pixel (3, 2) is looked up in a
    // set, not at an index.
    std::set<uint32_t> seen(colours, colours + 16);
    EXPECT_EQ(seen.count(Pack({240, 160, 9})), 1u);
    EXPECT_EQ(colours[16], 0u);
    PaletteAddOverlayColors(&p->Palette, 0x123456, 0x654321);
    // An octree palette places the overlays after its own 16 colours and leaves the global counter
    // at 0.
    EXPECT_EQ(StandardExtraColors, 0);
    EXPECT_EQ(PaletteGetColors(p, colours), 18);
    EXPECT_EQ(colours[16], 0x123456u);
    EXPECT_EQ(colours[17], 0x654321u);
    PaletteRemoveOverlayColors(&p->Palette);
    EXPECT_EQ(PaletteGetColors(p, nullptr), 16);
    PixmapFree(p);
}

// Converting an octree Pixmap whose tree the renderer cleared builds the
// palette again rather than mapping every pixel to entry 0.
TEST_F(PaletteColorsTest, ConvertAfterClearBuildsAgain) {
    DisplayBitsPerPixel = 8;
    Pixmap *p = PixmapCreate(2, 1, 2, 1);
    p->Palette.Technique = TechniqueOctTree;
    PixmapSetPixel(p, 0, 0, Pack({10, 20, 30}));
    PixmapSetPixel(p, 1, 0, Pack({200, 100, 0}));
    ASSERT_EQ(PaletteBuild(p), 1);
    PixmapPaletteReset(&p->Palette);
    EXPECT_EQ(p->Palette.Built, 0);
    PixmapConvert8(p);
    EXPECT_EQ(p->Palette.Built, 1);
    EXPECT_NE(Dib8At(p->Display8, 0, 0), Dib8At(p->Display8, 1, 0));
    PixmapFree(p);
}

// Two volumes with a view each and a third view of the first volume.
class PaletteMergeTest : public ColorReduceTest {
protected:
    // Puts views 0 and 2 on the first volume and view 1 on the second, so a walk of the list meets
    // them as 0, 2, 1. calloc leaves the other Next pointers null, which ends each list.
    void SetUp() override {
        ColorReduceTest::SetUp();
        DisplayBitsPerPixel = 8;
        savedTechnique_ = ColorTechnique;
        savedList_ = VolumeList;
        ColorTechnique = TechniqueOctTree;
        for (Volume *&v : volumes_) v = static_cast<Volume *>(std::calloc(1, sizeof(Volume)));
        volumes_[0]->Next = volumes_[1];
        for (int i = 0; i < 3; i++) {
            views_[i] = static_cast<View *>(std::calloc(1, sizeof(View)));
            views_[i]->Pixmap = PixmapCreate(6, 5, 6, 5);
            // Blue is 0, 100 or 200 by view, so the three images share no colour.
            const int shade = i;
            Dib24Fill(views_[i]->Pixmap->Image, [shade](int x, int y) {
                return Rgb8{40 * x, 50 * y, 100 * shade};
            });
        }
        volumes_[0]->Views = views_[0];
        views_[0]->Next = views_[2];
        volumes_[1]->Views = views_[1];
        VolumeList = volumes_[0];
    }
    // Frees through the arrays, not the lists, so a test may cut Next links without losing a view
    // or volume. VolumeList is put back because it would otherwise point at freed memory.
    void TearDown() override {
        for (View *v : views_) {
            PixmapFree(v->Pixmap);
            std::free(v);
        }
        for (Volume *v : volumes_) std::free(v);
        VolumeList = savedList_;
        ColorTechnique = savedTechnique_;
        ColorReduceTest::TearDown();
    }
    Volume *volumes_[2] = {};
    View *views_[3] = {};
    int32_t savedTechnique_ = 2;
    Volume *savedList_ = nullptr;
};

TEST_F(PaletteMergeTest, EveryViewGetsOnePaletteOfAllImages) {
    EXPECT_EQ(PaletteCanMerge(), 1);
    PaletteMerge(VolumeList);
    const PaletteState &first = views_[0]->Pixmap->Palette;
    ASSERT_EQ(first.Built, 1);
    // 3 x 30 pixels of 90 distinct colours: one entry each.
    ASSERT_EQ(first.Palette.palNumEntries, 90);
    for (View *v : views_) {
        const PaletteState &s = v->Pixmap->Palette;
        EXPECT_EQ(s.Built, 1);
        EXPECT_EQ(v->Pixmap->Stale, 1);
        ASSERT_EQ(s.Palette.palNumEntries, first.Palette.palNumEntries);
        EXPECT_EQ(std::memcmp(s.Palette.palPalEntry, first.Palette.palPalEntry,
                              90 * sizeof(PALETTEENTRY)),
                  0);
    }
    EXPECT_NE(views_[0]->Pixmap->Palette.Root, views_[1]->Pixmap->Palette.Root);
    // Each image maps onto its own colours exactly through the merged tree.
    for (int i = 0; i < 3; i++) {
        Pixmap *p = views_[i]->Pixmap;
        PixmapConvert8(p);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 6; x++) {
                const PALETTEENTRY &e = p->Palette.Palette.palPalEntry[Dib8At(p->Display8, x, y)];
                // The 90 colours fit into 256 entries, so none has to be blended with a neighbour
                // and the match can be exact.
                ASSERT_EQ(Pack({e.peRed, e.peGreen, e.peBlue}), Pack({40 * x, 50 * y, 100 * i}));
            }
    }
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// A standard palette does not depend on the image, so there is nothing to merge; PaletteMerge is
// called all the same and must leave each palette unbuilt.
TEST_F(PaletteMergeTest, StandardSettingsAndSingleViewsDoNotMerge) {
    const int standard[] = {TechniqueStandard, TechniqueStandardErrDiff};
    for (int technique : standard) {
        ColorTechnique = technique;
        EXPECT_EQ(PaletteCanMerge(), 0);
        PaletteMerge(VolumeList);
        for (View *v : views_) EXPECT_EQ(v->Pixmap->Palette.Built, 0);
    }
    ColorTechnique = TechniqueOctTreeErrDiff;
    EXPECT_EQ(PaletteCanMerge(), 1);
    // Cutting both links leaves view 0 alone: view 2 hung from its Next, and view 1 from the
    // second volume.
    views_[0]->Next = nullptr;
    volumes_[0]->Next = nullptr;
    EXPECT_EQ(PaletteCanMerge(), 0);  // one view left in the list
    views_[0]->Next = views_[2];
    volumes_[0]->Next = volumes_[1];
}

// The 90 colours need at least as many leaves, so a limit of 20 nodes stops the build midway. The
// merge is all or nothing: one message, and no view is left with a partial palette.
TEST_F(PaletteMergeTest, NodeFailureStopsTheMerge) {
    OctTreeNodeSetFailAfter(20);
    PaletteMerge(VolumeList);
    // Switched off before the ASSERT below, which on failure would leave the test with the limit
    // still armed.
    OctTreeNodeSetFailAfter(-1);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "OctTree Node allocate failed.");
    for (View *v : views_) EXPECT_EQ(v->Pixmap->Palette.Built, 0);
}

}  // namespace
