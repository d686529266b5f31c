// Generating a movie's frames and compressing them into the view's Movie:
// a palette that keeps up to 234 colours exact, bounce, the overlays burnt
// into the frame files only, the working files kept out of the image
// directory, and every way the compression can fail keeping the frames and
// saying so once.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/busy.h"
#include "core/view_settings.h"
#include "fixture_files.h"
#include "formats/movie_compress.h"
#include "formats/movie_frame_files.h"
#include "formats/rle8_codec.h"
#include "imaging/overlay_burn_fixture.h"
#include "movie_fixture.h"
#include "outcome_checks.h"
#include "platform/folders_temp.h"
#include "scene/remembered_dirs.h"

namespace {

using Data = fixture::Bytes;
using overlayfix::OverlayView;
using overlayfix::PixmapPtr;

// PaletteColour sets blue to 255 - i, so the 230 indexes 0 to 229 give 230 different colours, with
// blue running from 255 down to 26 and never reaching 0.
constexpr int kColours = 230;  // more than a display palette keeps, fewer than a movie's

// Skips names that begin with a dot, which also drops "." and "..". A folder that cannot be opened
// gives an empty list, so an empty result does not tell a missing folder from an empty one. The
// order is whatever readdir gives; callers rely only on the count and on name prefixes.
std::vector<std::string> FilesIn(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class MovieCompressTest : public overlayfix::OverlayBurnTest {
protected:
    void SetUp() override {
        OverlayBurnTest::SetUp();
        ASSERT_TRUE(images.Ok());
        ImageDirSet(images.File("").c_str(), 0);
        // The user's own files of the working files' names.
        fixture::WriteFile(images.File("movie.rl0"), Data(9, 'u'));
        fixture::WriteFile(images.File("frame1.dib"), Data(9, 'u'));
        savedTechnique = ColorTechnique;
        ColorTechnique = TechniqueOctTree;
        pixmap = MakePixmap(false);
        // The view only borrows the pixmap, which the fixture's smart pointer owns.
        v.view.Pixmap = pixmap.get();
        v.view.FramesPerSecond = 7;
        BusyReset();
    }
    void TearDown() override {
        // The pixmap member is declared after v and so is destroyed before it; clearing the
        // pointer keeps v from holding a freed pixmap.
        v.view.Pixmap = nullptr;
        MovieFree(v.view.Movie);
        v.view.Movie = nullptr;
        BusyReset();
        ColorTechnique = savedTechnique;
        ImageDirSet("", 0);
        OverlayBurnTest::TearDown();
    }

    // Frame i's colour at (x, y): one of kColours known colours.
    static uint32_t FrameColour(int x, int y, int i) {
        // Each frame shifts the index by 17: pixel (5, 2) has index 5 + 6 + 17 = 28 in frame 1 and
        // 45 in frame 2. For the few frames used here the shift never comes round to a multiple of
        // 230, so any two frames differ at every pixel and a swapped or repeated frame cannot
        // pass.
        return moviefix::PaletteColour((x + 3 * y + 17 * i) % kColours);
    }
    void Paint(int i) {
        const int64_t stride = Dib24Stride(pixmap->Width);
        for (int y = 0; y < pixmap->Height; ++y)
            for (int x = 0; x < pixmap->Width; ++x) {
                const uint32_t c = FrameColour(x, y, i);
                // Row 0 is the bottom row and rows are stride bytes apart, not 3 * Width. The
                // bytes go in as blue, green, red, while FrameColour keeps red in its low byte.
                BYTE *p = pixmap->Image->Bits + stride * y + 3 * x;
                p[0] = (c >> 16) & 255;
                p[1] = (c >> 8) & 255;
                p[2] = c & 255;
            }
    }
    void Generate(int frames) {
        // The reset comes before the work folder's name is read, so workDir belongs to the frames
        // about to be written. A failed ASSERT in this helper returns from Generate only, not from
        // the calling test.
        MovieFrameReset(pixmap.get());
        workDir = MovieWorkDir();
        ASSERT_FALSE(workDir.empty());
        for (int i = 1; i <= frames; ++i) {
            Paint(i);
            ASSERT_EQ(MovieFrameWrite(&v.view, i), 1);
        }
    }
    // Frame i as R, G, B from the top row down.
    Data Expected(int i) const {
        Data out;
        for (int y = pixmap->Height - 1; y >= 0; --y)
            for (int x = 0; x < pixmap->Width; ++x) {
                const uint32_t c = FrameColour(x, y, i);
                out.push_back(c & 255);
                out.push_back((c >> 8) & 255);
                out.push_back((c >> 16) & 255);
            }
        return out;
    }
    // Needs a movie with a palette, so tests assert at least the movie first. DecodedFrames
    // returns an empty list when a frame fails to decode, which the callers' size checks catch
    // before they index the result.
    std::vector<Data> MovieRgb() const {
        std::vector<Data> out;
        const PaletteLog *palette = v.view.Movie->Palette;
        for (const Data &frame : moviefix::DecodedFrames(v.view.Movie))
            out.push_back(moviefix::RgbTopDown(frame, v.view.Movie->Width, v.view.Movie->Height,
                                               [palette](int k) {
                                                   const PALETTEENTRY &e = palette->palPalEntry[k];
                                                   // Packed with red lowest, the layout RgbTopDown
                                                   // takes apart, so the result compares byte for byte
                                                   // with Expected.
                                                   return e.peRed | e.peGreen << 8 | e.peBlue << 16;
                                               }));
        return out;
    }
    void ExpectUsersFilesUntouched() {
        EXPECT_EQ(fixture::ReadFile(images.File("movie.rl0")), Data(9, 'u'));
        EXPECT_EQ(fixture::ReadFile(images.File("frame1.dib")), Data(9, 'u'));
    }

    fixture::TempDir images;
    // Must stay declared before tmpdir, whose initializer reads temp.path().
    TempFolder temp;
    ScopedEnv tmpdir{"TMPDIR", temp.path().c_str()};
    OverlayView v;
    PixmapPtr pixmap;
    std::string workDir;
    // TearDown also runs when an ASSERT ends SetUp early, so this needs a valid value before SetUp
    // saves the real one.
    int32_t savedTechnique = TechniqueOctTree;
};

TEST_F(MovieCompressTest, FramesBecomeTheViewsMovieWithEveryColourExact) {
    Generate(3);
    MovieCompress(&v.view);
    EXPECT_EQ(fixture::OnlyMessage(), "");
    ASSERT_NE(v.view.Movie, nullptr);
    EXPECT_EQ(v.view.Movie->FrameCount, 3);
    EXPECT_EQ(v.view.Movie->FramesPerSecond, 7);
    ASSERT_NE(v.view.Movie->Palette, nullptr);
    EXPECT_EQ(v.view.Movie->Palette->palNumEntries, kColours);
    const std::vector<Data> rgb = MovieRgb();
    ASSERT_EQ(rgb.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rgb[static_cast<size_t>(i - 1)] == Expected(i));
    }
    // Nothing is left of the working files, and the user's were never touched.
    EXPECT_TRUE(FilesIn(temp.path()).empty());
    ExpectUsersFilesUntouched();
    // The two files are those SetUp wrote; a third would mean that the compression had left
    // something in the image directory.
    EXPECT_EQ(FilesIn(images.File("")).size(), 2u);
}

TEST_F(MovieCompressTest, BounceRunsForwardThenBack) {
    v.view.Bounce = 1;
    Generate(5);
    MovieCompress(&v.view);
    ASSERT_NE(v.view.Movie, nullptr);
    const std::vector<Data> rgb = MovieRgb();
    // Neither end frame is repeated, so n frames give 2n - 2: 5 forward and 3 back make 8, and
    // looping goes from frame 2 to frame 1 without showing a frame twice.
    const int order[] = {1, 2, 3, 4, 5, 4, 3, 2};
    ASSERT_EQ(rgb.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(rgb[k] == Expected(order[k]));
    }
}

TEST_F(MovieCompressTest, FailuresKeepTheFramesAndSaySoOnce) {
    const struct {
        const char *name;
        int frames;
        int stopAtPoll;    // 0: none
        bool spoilFrame2;  // frame 2's file no longer a 24-bit bitmap
        const char *message;
    } cases[] = {
        {"stopped during compression", 3, 2, false, "Movie compression was stopped."},
        {"an unreadable frame file", 3, 0, true, "could not be read."},
        {"a single frame", 1, 0, false, "A movie needs at least two frames."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        // The case before has left its frames on disk. The last case expects one file in workDir
        // after a case with three, so old frames must not be counted with the new ones.
        Generate(c.frames);
        if (c.spoilFrame2) fixture::WriteFile(MovieFrameFileName(2), Data(60, 'x'));
        // Set after Generate, so that the stop cannot fall while the frames are being written.
        BusyStopAtPoll(c.stopAtPoll);
        MovieCompress(&v.view);
        BusyReset();
        EXPECT_EQ(v.view.Movie, nullptr);
        const std::vector<std::string> texts = fixture::MessageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(workDir), std::string::npos) << texts[0];
        std::vector<std::string> kept = FilesIn(workDir);
        EXPECT_EQ(kept.size(), static_cast<size_t>(c.frames));  // the frames, no movie file
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        for (const std::string &name : kept) EXPECT_EQ(name.rfind("frame", 0), 0u) << name;
        ExpectUsersFilesUntouched();
    }
}

TEST_F(MovieCompressTest, AMovieThatCannotBeReadBackIsKeptUnderAFreeName) {
    Generate(3);
    BusyStopAtPoll(4);  // three polls of the compression, then the first of the loading
    MovieCompress(&v.view);
    BusyReset();
    EXPECT_EQ(v.view.Movie, nullptr);
    // SetUp has already put a movie.rl0 in the image directory, so the next free name is
    // movie1.rl0.
    const std::string kept = images.File("movie1.rl0");
    EXPECT_EQ(fixture::OnlyMessage(),
              "Error loading movie. Saved as " + kept + " | Compress Movie");
    const Data file = fixture::ReadFile(kept);
    // Guards the iterators below, which read bytes 8 to 11.
    ASSERT_GT(file.size(), 12u);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "RLE0");
    ExpectUsersFilesUntouched();
    EXPECT_TRUE(FilesIn(temp.path()).empty());
}

TEST_F(MovieCompressTest, OverlaysAreBurntIntoTheFrameFileOnly) {
    Dress(v);
    MovieFrameReset(pixmap.get());
    Paint(1);
    const std::vector<BYTE> before = Bytes(pixmap.get(), false);
    ASSERT_EQ(MovieFrameWrite(&v.view, 1), 1);
    EXPECT_TRUE(Bytes(pixmap.get(), false) == before);
    const fixture::Bytes file = fixture::ReadFile(MovieFrameFileName(1));
    // A bitmap file has a 14-byte file header and a 40-byte info header before its pixels, 54
    // bytes in all.
    ASSERT_EQ(file.size(), 54 + before.size());
    int red = 0;
    // Counts pure red, stored as blue 0, green 0, red 255. No painted colour has a blue of 0, so
    // these pixels come from the overlays.
    for (size_t i = 54; i + 2 < file.size(); i += 3)
        red += file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 0xFF;
    EXPECT_GT(red, 100);
    // With its one frame still there, MovieCompress would report that a movie needs two frames and
    // keep the folder.
    MovieFrameFilesDelete(1, 1);
    MovieCompress(&v.view);  // nothing to compress: the folder goes
}

}  // namespace
