// The colour table editor's Load and Save: opacity squared in the file and
// rooted after a load, clamping, and one message for every failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "formats/hdf_palette.h"
#include "frame_fixture.h"
#include "ui/color_edit_files.h"
#include "view.h"
#include "volume.h"

namespace {

// Checks that colour tables come back from a file as they were saved, and that a failed load
// leaves the view alone. The struct builds a bare view without a window over four vectors that it
// owns; the tests save or load through that view and then compare the tables, the cache pointer
// and the recorded message boxes. The view holds raw pointers into the vectors, so a test may
// overwrite entries but must not make a vector reallocate.
struct TableView {
    Volume volume{};
    View view{};
    std::vector<float> t[4];
    char name[16] = "brain.vol";
    TableView() {
        for (auto &table : t) table.resize(256);
        // Each table has its own shape (rising, falling, a saw of seven steps, flat), so columns
        // that change places in a file show up.
        for (int k = 0; k < 256; ++k) {
            t[0][k] = (float)k / 255.0f;
            t[1][k] = 1.0f - (float)k / 255.0f;
            t[2][k] = (float)(k % 7) / 6.0f;
            t[3][k] = 0.25f;
        }
        volume.Name = name;
        view.Volume = &volume;
        view.AlphaTable = t[0].data();
        view.RedTable = t[1].data();
        view.GreenTable = t[2].data();
        view.BlueTable = t[3].data();
        view.AlphaScale = 1.0f;
        // Taken from calloc to match the free in the destructor. A load that drops the cache
        // leaves null here, which free accepts.
        view.EmptyArray = (int32_t *)std::calloc(256, sizeof(int32_t));
    }
    ~TableView() { std::free(view.EmptyArray); }
    std::vector<float> All() const {
        std::vector<float> all;
        for (const auto &table : t) all.insert(all.end(), table.begin(), table.end());
        return all;
    }
};

// Compares bits, so even a rounding in the last place counts as a change. The sizes are compared
// first because memcmp reads a.size() floats from both sides.
bool SameBytes(const std::vector<float> &a, const std::vector<float> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct ColorEditFiles : FrameFixture {
    std::string Path(const char *name) const { return root + "/data/" + name; }
    std::string WriteText(const char *name, const std::string &text) {
        return WriteData(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    static bool Exists(const std::string &path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};

TEST_F(ColorEditFiles, SaveLeavesTheLiveOpacityAndLoadGivesItBack) {
    TableView source;
    source.t[0][1] = 1e-30f;  // its square is below what a float holds
    source.t[0][2] = 0.0005f;
    source.t[0][3] = 0.0015f;
    source.t[0][4] = 0.3f;
    // Taken once the tiny values are in: a save that squared the opacity in place and rooted it
    // afterwards would turn 1e-30 into 0 and fail the comparison below.
    std::vector<float> live = source.All();
    std::string path = Path("saved.cmp");
    ASSERT_TRUE(ColorEditSaveFile(&source.view, path.c_str()));
    EXPECT_TRUE(SameBytes(source.All(), live));

    TableView target;
    // Assigning 256 entries to a vector of 256 reuses its buffer, so the view's pointer stays
    // good.
    target.t[0].assign(256, 0.9f);
    ASSERT_TRUE(ColorEditLoadFile(&target.view, path.c_str()));
    EXPECT_EQ(target.view.EmptyArray, nullptr);
    struct Case {
        int k;
        float alpha;
    } cases[] = {{2, 0.0005f}, {3, 0.0015f}, {4, 0.3f}, {255, 1.0f}, {128, 128.0f / 255.0f}};
    // Entry 2 is stored as 0.0005 squared, 2.5e-7. Rooting it back to within 2e-6 needs that
    // square to about 2e-9, so a file with six fixed decimals would give 0 here.
    for (const Case &c : cases) EXPECT_NEAR(target.t[0][c.k], c.alpha, 2e-6f) << c.k;
    for (int k = 0; k < 256; ++k) EXPECT_NEAR(target.t[1][k], source.t[1][k], 1e-8f) << k;
    EXPECT_TRUE(Messages().empty());
}

// An HDF palette holds colours only: the opacity stays as it was, not
// rooted as a colour map's is.
TEST_F(ColorEditFiles, AnHdfPaletteLoadLeavesTheOpacity) {
    TableView source;
    std::string path = Path("palette.hdf");
    ASSERT_TRUE(ColorEditSaveFile(&source.view, path.c_str()));
    TableView target;
    // Red starts at zero, so the check on entry 10, about 0.96 in the source, proves that the
    // colours were read.
    target.t[1].assign(256, 0.0f);
    std::vector<float> alpha = target.t[0];
    ASSERT_TRUE(ColorEditLoadFile(&target.view, path.c_str()));
    EXPECT_TRUE(SameBytes(target.t[0], alpha));
    // The tolerance is one step of the palette's eight-bit colours.
    EXPECT_NEAR(target.t[1][10], source.t[1][10], 1.0f / 255.0f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ColorEditFiles, ValuesOutsideZeroToOneLoadClamped) {
    // The columns are alpha, red, green and blue. In the first row alpha is raised to 0 before its
    // root is taken, and red 1.004 and blue 2 are lowered to 1; in the other rows alpha 0.25 loads
    // as its root, 0.5.
    std::string text = "ColorMap\n\t-0.25 1.004 0.5 2\n";
    for (int k = 1; k < 256; ++k) text += "\t0.25 0.5 0.5 0.5\n";
    std::string path = WriteText("wide.cmp", text);
    TableView target;
    ASSERT_TRUE(ColorEditLoadFile(&target.view, path.c_str()));
    EXPECT_EQ(target.t[0][0], 0.0f) << "not the root of a negative number";
    EXPECT_EQ(target.t[1][0], 1.0f);
    EXPECT_EQ(target.t[3][0], 1.0f);
    EXPECT_EQ(target.t[0][1], 0.5f);
}

TEST_F(ColorEditFiles, FailuresChangeNothingAndSaySoOnce) {
    std::string shortBlock = "ColorMap\n";
    for (int k = 0; k < 100; ++k) shortBlock += "\t0.25 0.5 0.5 0.5\n";
    struct Case {
        const char *name;
        std::string path;
        const char *message;
    } cases[] = {
        {"no such file", Path("missing.cmp"), "An error occurred while reading the color table."},
        {"a short block", WriteText("short.cmp", shortBlock),
         "Error Loading View: Bad Colormap Entry."},
        {"no block", WriteText("none.tvw", "AutoRender On\n"),
         "Error Loading View: Bad Colormap Entry."},
        {"another kind", WriteText("table.txt", "ColorMap\n"),
         "The specified filename does not have a valid extension for a color table."},
        {"an HDF file that is none", WriteText("bad.hdf", "not hdf"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets what the previous case reported, so the count of one below belongs to this case
        // alone.
        MessageBoxHistoryClear();
        TableView target;
        std::vector<float> before = target.All();
        // The same pointer afterwards means the failed load neither dropped nor replaced the
        // cache.
        int32_t *cache = target.view.EmptyArray;
        EXPECT_FALSE(ColorEditLoadFile(&target.view, c.path.c_str()));
        EXPECT_TRUE(SameBytes(target.All(), before));
        EXPECT_EQ(target.view.EmptyArray, cache);
        ASSERT_EQ(Messages().size(), 1u);
        // The broken HDF file has no expected text, so for it the number of messages is all that
        // is checked.
        if (c.message) EXPECT_EQ(Messages()[0], c.message);
    }
}

TEST_F(ColorEditFiles, SaveRefusesOtherNamesAndReportsAFailedWrite) {
    struct Case {
        const char *name;
        std::string path;
        const char *message;
    } cases[] = {
        {"a .txt name", Path("table.txt"),
         "The specified filename does not have a valid extension for a color table."},
        {"a folder that does not exist", root + "/nowhere/table.cmp",
         "An error occurred while writing the color table."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        TableView source;
        EXPECT_FALSE(ColorEditSaveFile(&source.view, c.path.c_str()));
        // A refused name must be turned down before a file is created under it.
        EXPECT_FALSE(Exists(c.path));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], c.message);
    }
}

}  // namespace
