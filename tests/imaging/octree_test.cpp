// The colour octree: palettes of few and of many colours, nearest-leaf
// lookup, the node pool and its failures, and the octree mappings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "color_reduce_fixture.h"

namespace {

struct PixmapDeleter {
    void operator()(Pixmap *p) const { PixmapFree(p); }
};
using PixmapPtr = std::unique_ptr<Pixmap, PixmapDeleter>;

PixmapPtr MakePixmap(int w, int h, int dw, int dh, int technique, const ColourAt &colour) {
    PixmapPtr p(PixmapCreate(w, h, dw, dh));
    Dib24Fill(p->Image, colour);
    p->Palette.Technique = technique;
    return p;
}

// A state of its own, cleared on the way out.
struct TreeState {
    PaletteState state;
    TreeState() { std::memset(&state, 0, sizeof state); }
    ~TreeState() { OctTreeClear(&state); }
    void Insert(std::initializer_list<Rgb8> colours) {
        for (Rgb8 c : colours) ASSERT_EQ(OctTreeInsert(Pack(c), &state), 1);
    }
};

// 234 colours far apart: red and green in 13 and 18 steps, blue varied.
Rgb8 Distinct(int i) { return {(i % 13) * 19, (i / 13) * 15, (i * 37) % 256}; }

using OctTreeTest = ColorReduceTest;

TEST_F(OctTreeTest, PathCodeSpreadsTheBitsMostSignificantFirst) {
    struct Case {
        Rgb8 colour;
        uint32_t code;
    };
    const Case cases[] = {
        {{0x80, 0, 0}, 0x1},       // red bit 7 -> bit 0
        {{0, 0x80, 0}, 0x2},       // green bit 7 -> bit 1
        {{0, 0, 0x80}, 0x4},       // blue bit 7 -> bit 2
        {{0x01, 0, 0}, 1u << 21},  // red bit 0 -> bit 21
        {{0, 0, 0x01}, 1u << 23}, {{0xFF, 0xFF, 0xFF}, 0xFFFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OctTreePathCode(Pack(c.colour)), c.code) << std::hex << Pack(c.colour);
}

TEST_F(OctTreeTest, NearestOctantOrder) {
    struct Case {
        uint32_t mask;
        int octant, expected;
    };
    const Case cases[] = {
        {0xFF, 0, 1},                         // k^1 first
        {1u << 2 | 1u << 4, 0, 2},            // then k^2 before k^4
        {1u << 4 | 1u << 3, 0, 4},            // one channel off before two
        {1u << 3 | 1u << 5 | 1u << 6, 0, 3},  // k^3, k^5, k^6 in that order
        {1u << 6, 0, 6},
        {1u << 7, 0, 7},            // only the opposite corner left
        {0, 5, 2},                  // nothing set: k^7
        {1u << 4 | 1u << 7, 5, 4},  // 5^1 = 4
    };
    for (const Case &c : cases)
        EXPECT_EQ(OctTreeNearest(c.mask, c.octant), c.expected)
            << std::hex << c.mask << " " << c.octant;
}

TEST_F(OctTreeTest, FewColoursAreReproducedExactly) {
    PixmapPtr p = MakePixmap(107, 2, 107, 2, TechniqueOctTree,
                             [](int x, int y) { return Distinct(y * 107 + x); });
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    const PaletteState &s = p->Palette;
    EXPECT_EQ(s.Built, 1);
    EXPECT_EQ(s.LeafCount, kOctTreeMaxColors);
    ASSERT_EQ(s.Palette.palNumEntries, kOctTreeMaxColors);
    EXPECT_EQ(s.Palette.palVersion, 0x300);
    std::set<uint32_t> entries;
    for (int i = 0; i < kOctTreeMaxColors; i++) {
        const PALETTEENTRY &e = s.Palette.palPalEntry[i];
        entries.insert(Pack({e.peRed, e.peGreen, e.peBlue}));
        EXPECT_EQ(e.peFlags, PC_RESERVED);
    }
    EXPECT_EQ(entries.size(), static_cast<size_t>(kOctTreeMaxColors));

    Dib8 *dst = Dib8Create(107, 2);
    DibMapOctTree(dst, 0, 0, 107, 2, p->Image, 0, 0, 107, 2, &p->Palette);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 107; x++) {
            const PALETTEENTRY &e = s.Palette.palPalEntry[Dib8At(dst, x, y)];
            Rgb8 want = Distinct(y * 107 + x);
            ASSERT_EQ(Pack({e.peRed, e.peGreen, e.peBlue}), Pack(want)) << x << "," << y;
        }
    }
    Dib8Free(dst);
}

TEST_F(OctTreeTest, ManyColoursReduceTo234) {
    const int sizes[][2] = {{16, 15}, {64, 64}, {300, 200}};  // 240, 4096, 60000 pixels of noise
    for (const auto &size : sizes) {
        PixmapPtr p = MakePixmap(size[0], size[1], size[0], size[1], TechniqueOctTree, Noise);
        ASSERT_EQ(PaletteBuild(p.get()), 1);
        EXPECT_LE(p->Palette.LeafCount, 234) << size[0];
        EXPECT_GE(p->Palette.LeafCount, 100) << size[0];
        EXPECT_EQ(p->Palette.Palette.palNumEntries, p->Palette.LeafCount);
        // Every pixel maps to an entry of the palette, close to its colour.
        Dib8 *dst = Dib8Create(size[0], size[1]);
        DibMapOctTree(dst, 0, 0, size[0], size[1], p->Image, 0, 0, size[0], size[1], &p->Palette);
        for (int y = 0; y < size[1]; y++)
            for (int x = 0; x < size[0]; x++) ASSERT_LT(Dib8At(dst, x, y), p->Palette.LeafCount);
        Dib8Free(dst);
    }
}

// A leaf's mean is the average of the colours merged into it.
TEST_F(OctTreeTest, ReducedLeafHoldsTheMean) {
    TreeState t;
    // 255 colours, then one more: the deepest pair of siblings merges.
    for (int i = 0; i < 256; i++) ASSERT_EQ(OctTreeInsert(Pack({i, 0, 0}), &t.state), 1);
    EXPECT_EQ(t.state.LeafCount, 256);
    ASSERT_EQ(OctTreeInsert(Pack({0, 0, 1}), &t.state), 1);
    // 257 leaves: one reduction merged the first non-leaf of depth 7, the
    // parent of red 254 and 255 (listed last, found first).
    EXPECT_EQ(t.state.LeafCount, 256);
    int r, g, b;
    int index = OctTreeMakePalette(&t.state);
    EXPECT_LE(index, 234);
    OctTreeLookup(Pack({128, 0, 0}), t.state.Root, &r, &g, &b);
    EXPECT_NEAR(r, 128, 8);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
}

// 16843010 white pixels sum past 2^32 in each channel.
TEST_F(OctTreeTest, SumsDoNotWrap) {
    TreeState t;
    const uint32_t white = Pack({255, 255, 255});
    for (int i = 0; i < 16843010; i++) ASSERT_EQ(OctTreeInsert(white, &t.state), 1);
    ASSERT_EQ(OctTreeMakePalette(&t.state), 1);
    const PALETTEENTRY &e = t.state.Palette.palPalEntry[0];
    EXPECT_EQ(e.peRed, 255);
    EXPECT_EQ(e.peGreen, 255);
    EXPECT_EQ(e.peBlue, 255);
}

TEST_F(OctTreeTest, LookupOfAMissingOctantGoesToTheNeighbour) {
    struct Case {
        std::vector<Rgb8> tree;
        Rgb8 probe;
        Rgb8 expected;
    };
    const Case cases[] = {
        // Found as it is.
        {{{0, 0, 0}, {255, 255, 255}}, {255, 255, 255}, {255, 255, 255}},
        // Red octant missing at depth 1: the red neighbour (k^1).
        {{{0, 0, 0}, {255, 255, 255}}, {200, 10, 10}, {0, 0, 0}},
        // Red and green set, blue not: k = 3; k^1, k^2 missing, k^4 = 7.
        {{{0, 0, 0}, {255, 255, 255}}, {200, 200, 10}, {255, 255, 255}},
        // Red 0x80 moved into the lower half stands at its top, 0x7F: at
        // depth 2 it takes the 0x60 leaf, not the 0x00 one.
        {{{0x00, 0, 0}, {0x60, 0, 0}}, {0x80, 0, 0}, {0x60, 0, 0}},
        // Red 0x7F moved into the upper half stands at its bottom, 0x80.
        {{{0x80, 0, 0}, {0xE0, 0, 0}}, {0x7F, 0, 0}, {0x80, 0, 0}},
        // Blue and green move together.
        {{{0, 0xC0, 0xC0}, {0, 0xFF, 0xFF}}, {0, 0x40, 0x40}, {0, 0xC0, 0xC0}},
    };
    for (const Case &c : cases) {
        TreeState t;
        for (Rgb8 colour : c.tree) ASSERT_EQ(OctTreeInsert(Pack(colour), &t.state), 1);
        ASSERT_EQ(OctTreeMakePalette(&t.state), static_cast<int>(c.tree.size()));
        int r = -1, g = -1, b = -1;
        const int index = OctTreeLookup(Pack(c.probe), t.state.Root, &r, &g, &b);
        EXPECT_EQ(Pack({r, g, b}), Pack(c.expected)) << std::hex << Pack(c.probe);
        const PALETTEENTRY &e = t.state.Palette.palPalEntry[index];
        EXPECT_EQ(Pack({e.peRed, e.peGreen, e.peBlue}), Pack(c.expected));
    }
    int r = 1, g = 1, b = 1;
    EXPECT_EQ(OctTreeLookup(0x123456, nullptr, &r, &g, &b), 0);
    EXPECT_EQ(r + g + b, 0);
}

int TreeNodes(const PaletteState &state) {
    int nodes = 0;
    for (OctTreeNode *list : state.Levels)
        for (OctTreeNode *n = list; n; n = n->Next) nodes++;
    return nodes;
}

TEST_F(OctTreeTest, ClearReturnsEveryNodeToThePool) {
    OctTreePoolRelease();
    PixmapPtr p = MakePixmap(30, 20, 30, 20, TechniqueOctTree, Noise);
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    // Reductions hand the merged children back to the pool as they go.
    const int nodes = TreeNodes(p->Palette);
    const int total = nodes + OctTreePoolCount();
    OctTreeClear(&p->Palette);
    EXPECT_EQ(OctTreePoolCount(), total);
    EXPECT_EQ(p->Palette.Root, nullptr);
    EXPECT_EQ(p->Palette.LeafCount, 0);
    EXPECT_EQ(p->Palette.Built, 0);
    for (OctTreeNode *list : p->Palette.Levels) EXPECT_EQ(list, nullptr);
    // A second build of the same image takes every node from the pool.
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    EXPECT_EQ(TreeNodes(p->Palette) + OctTreePoolCount(), total);
    // Freeing a built Pixmap clears its tree.
    p.reset();
    EXPECT_EQ(OctTreePoolCount(), total);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// However many colours an image has, the tree stays small while it is
// built: the leaves never pass 256.
TEST_F(OctTreeTest, TreeSizeIsBoundedWhileInserting) {
    TreeState t;
    int most = 0;
    for (int i = 0; i < 200000; i++) {
        Rgb8 c = Noise(i % 977, i / 977);
        ASSERT_EQ(OctTreeInsert(Pack(c), &t.state), 1);
        if (i % 1000 == 0) most = std::max(most, TreeNodes(t.state));
        ASSERT_LE(t.state.LeafCount, 256);
    }
    EXPECT_LT(most, 256 * 8);
}

TEST_F(OctTreeTest, RebuildDoesNotCountPixelsTwice) {
    PixmapPtr p = MakePixmap(4, 4, 4, 4, TechniqueOctTree, [](int x, int) {
        return Rgb8{x * 60, 0, 0};
    });
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    EXPECT_EQ(p->Palette.LeafCount, 4);
    uint64_t pixels = 0;
    for (OctTreeNode *n = p->Palette.Levels[0]; n; n = n->Next) pixels += n->PixelCount;
    EXPECT_EQ(pixels, 16u);
}

TEST_F(OctTreeTest, NodeFailureEndsTheBuildAndLeavesNoTree) {
    const int failAfter[] = {0, 1, 8, 9, 40};
    for (int n : failAfter) {
        MessageBoxHistoryClear();
        PixmapPtr p = MakePixmap(8, 8, 8, 8, TechniqueOctTree, Noise);
        OctTreeNodeSetFailAfter(n);
        EXPECT_EQ(PaletteBuild(p.get()), 0) << n;
        OctTreeNodeSetFailAfter(-1);
        ASSERT_EQ(MessageBoxHistory().size(), 1u) << n;
        EXPECT_EQ(MessageBoxHistory()[0].text, "OctTree Node allocate failed.");
        EXPECT_EQ(p->Palette.Root, nullptr);
        EXPECT_EQ(p->Palette.LeafCount, 0);
        EXPECT_EQ(p->Palette.Built, 0);
        for (OctTreeNode *list : p->Palette.Levels) EXPECT_EQ(list, nullptr);
    }
}

TEST_F(OctTreeTest, CopyIsNodeForNode) {
    PixmapPtr p = MakePixmap(20, 20, 20, 20, TechniqueOctTree, Noise);
    ASSERT_EQ(PaletteBuild(p.get()), 1);
    TreeState copy;
    ASSERT_EQ(OctTreeCopy(&copy.state, &p->Palette), 1);
    EXPECT_EQ(copy.state.LeafCount, p->Palette.LeafCount);
    for (int level = 0; level < 8; level++) {
        int a = 0, b = 0;
        for (OctTreeNode *n = p->Palette.Levels[level]; n; n = n->Next) a++;
        for (OctTreeNode *n = copy.state.Levels[level]; n; n = n->Next) b++;
        EXPECT_EQ(a, b) << "level " << level;
    }
    ASSERT_EQ(OctTreeMakePalette(&copy.state), p->Palette.Palette.palNumEntries);
    EXPECT_EQ(std::memcmp(copy.state.Palette.palPalEntry, p->Palette.Palette.palPalEntry,
                          sizeof(PALETTEENTRY) * p->Palette.Palette.palNumEntries),
              0);
    // A copy that runs out of nodes leaves nothing behind.
    TreeState failed;
    OctTreeNodeSetFailAfter(10);
    EXPECT_EQ(OctTreeCopy(&failed.state, &p->Palette), 0);
    OctTreeNodeSetFailAfter(-1);
    EXPECT_EQ(failed.state.Root, nullptr);
    EXPECT_EQ(failed.state.LeafCount, 0);
}

// The octree mappings cannot show their palette on a smaller destination:
// the Pixmap falls back to the standard technique.
TEST_F(OctTreeTest, SmallerDestinationSwitchesToStandard) {
    const int techniques[] = {TechniqueOctTree, TechniqueOctTreeErrDiff};
    for (int technique : techniques) {
        DisplayBitsPerPixel = 8;
        PixmapPtr p = MakePixmap(20, 16, 10, 16, technique, Noise);
        ASSERT_EQ(PaletteBuild(p.get()), 1);
        PixmapConvert8(p.get());
        EXPECT_EQ(p->Palette.Technique, TechniqueStandard) << technique;
        Dib8 *expected = Dib8Create(10, 16);
        DibDitherShrink(expected, 0, 0, 10, 16, p->Image, 0, 0, 20, 16);
        EXPECT_EQ(Dib8Pixels(p->Display8), Dib8Pixels(expected)) << technique;
        Dib8Free(expected);
    }
}

// Technique 3 against a palette of red 0, 100 and 200, worked by hand: the
// errors start at 0 in every row and the previous colour is carried over
// from the row before (row 1 starts with the colour row 0 ended with, so
// its first error is halved).
TEST_F(OctTreeTest, ErrorDiffusionOntoTheTree) {
    TreeState t;
    t.Insert({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ASSERT_EQ(OctTreeMakePalette(&t.state), 3);
    const int rows[2][4] = {{140, 140, 140, 60}, {60, 20, 140, 140}};
    Dib24 *src = Dib24Create(4, 2);
    Dib24Fill(src, [&](int x, int y) { return Rgb8{rows[y][x], 0, 0}; });
    Dib8 *dst = Dib8Create(4, 2);
    DibMapOctTreeErrDiff(dst, 0, 0, 4, 2, src, 0, 0, 4, 2, &t.state);
    const BYTE expected[2][4] = {{2, 1, 2, 0}, {0, 0, 2, 2}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(Dib8At(dst, x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(t.state.Technique, 0);  // left alone when not shrinking
    Dib8Free(dst);
    Dib24Free(src);
}

// The same image gives the same bytes on every run, for all four
// techniques, enlarged as the view window shows it.
TEST_F(OctTreeTest, ConversionsAreDeterministic) {
    struct Case {
        int technique;
        uint64_t hash;
    };
    const Case cases[] = {
        {TechniqueStandard, 0x0faf729382b255ceull},
        {TechniqueOctTree, 0xaed6df7284b76957ull},
        {TechniqueOctTreeErrDiff, 0x4937c5f6bd6646ebull},
        {TechniqueStandardErrDiff, 0x05a416bec9b473c8ull},
    };
    DisplayBitsPerPixel = 8;
    for (const Case &c : cases) {
        std::vector<BYTE> first;
        for (int run = 0; run < 2; run++) {
            PixmapPtr p = MakePixmap(37, 23, 83, 61, c.technique, Noise);
            PixmapConvert8(p.get());
            std::vector<BYTE> bytes = Dib8Pixels(p->Display8);
            if (run == 0) {
                first = bytes;
                uint64_t hash = 1469598103934665603ull;
                for (BYTE v : bytes) hash = (hash ^ v) * 1099511628211ull;
                std::printf("technique %d: 0x%016llx\n", c.technique,
                            static_cast<unsigned long long>(hash));
                if (c.hash) {
                    EXPECT_EQ(hash, c.hash) << c.technique;
                }
            } else {
                EXPECT_EQ(bytes, first) << c.technique;
            }
        }
    }
}

}  // namespace
