// The movie record: what it refuses to make, where frames go, and that a
// movie goes with the script and with the view (the leak checker shows a
// movie left behind).
#include <gtest/gtest.h>

#include <cstdlib>

#include "globals.h"
#include "scene/key_frames.h"
#include "scene/movie_frames.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "view_fixture.h"

namespace {

// Builds a small movie with every frame slot filled. The frames and the palette belong to the
// movie once they are set, so whoever frees the movie frees them too.
MovieFrames *ThreeFrameMovie() {
    MovieFrames *movie = MovieAlloc(4, 6, 65, 48);
    if (!movie) return nullptr;
    for (int n = 4; n <= 6; ++n) MovieSetFrame(movie, MovieFrameDibAlloc(3, 10), n);
    MovieSetPalette(movie, static_cast<PaletteLog *>(std::calloc(1, sizeof(PaletteLog))));
    return movie;
}

TEST(MovieFrames, AllocRefusesWhatItCannotHold) {
    struct Case {
        int first, last, width, height;
    } cases[] = {
        {5, 4, 10, 10},     // no frames
        {1, 2, 0, 10},      // no width
        {1, 2, 10, -1},     // no height
        {1, 2, 65536, 10},  // the record keeps 16-bit sizes
        {1, 2, 10, 70000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.first << ".." << c.last << " " << c.width << "x" << c.height);
        EXPECT_EQ(MovieAlloc(c.first, c.last, c.width, c.height), nullptr);
    }
    MovieFrames *movie = MovieAlloc(3, 7, 65, 48);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->FrameCount, 5);
    EXPECT_EQ(movie->FramesPerSecond, 24);
    EXPECT_EQ(movie->BitsPerPixel, 8);
    // The header keeps the true width of 65, although a row of an 8-bit DIB is padded to 68 bytes.
    EXPECT_EQ(movie->FrameBuffer->Header->biWidth, 65);
    MovieFree(movie);
}

// A slot is the frame number less the first number, so frame 2 of 1..3 lands in Frames[1]. Frames
// 0 and 4 lie just outside.
TEST(MovieFrames, FramesOutsideTheRangeAreFreedNotStored) {
    MovieFrames *movie = MovieAlloc(1, 3, 8, 8);
    ASSERT_NE(movie, nullptr);
    MovieSetFrame(movie, MovieFrameDibAlloc(2, 4), 0);
    MovieSetFrame(movie, MovieFrameDibAlloc(2, 4), 4);
    MovieSetFrame(movie, MovieFrameDibAlloc(2, 4), 2);
    MovieSetFrame(movie, MovieFrameDibAlloc(2, 6), 2);  // replaces and frees the first
    EXPECT_EQ(movie->Frames[0], nullptr);
    ASSERT_NE(movie->Frames[1], nullptr);
    // 6 is the data size of the second block, so the later frame has taken the slot.
    EXPECT_EQ(movie->Frames[1]->Header.biSizeImage, 6u);
    EXPECT_EQ(movie->Frames[2], nullptr);
    MovieFree(movie);
    // Even without a movie the call takes over the frame, so the caller must not free it.
    MovieSetFrame(nullptr, MovieFrameDibAlloc(2, 4), 1);
}

TEST(MovieFrames, FrameBlockHoldsIndexesThenData) {
    MovieFrameDib *frame = MovieFrameDibAlloc(3, 5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Header.biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(frame->Header.biClrUsed, 3u);
    // The indexes start right behind the header. Three of them at 2 bytes each put the pixel data
    // 6 bytes further on.
    const auto *indexes = reinterpret_cast<const uint16_t *>(&frame->Header + 1);
    EXPECT_EQ(indexes[2], 2);
    EXPECT_EQ(MovieFrameDibData(frame), reinterpret_cast<unsigned char *>(&frame->Header + 1) + 6);
    // Header, indexes and data are one block, so a single free releases them.
    std::free(frame);
    // An 8-bit pixel can name at most 256 colours.
    EXPECT_EQ(MovieFrameDibAlloc(257, 1), nullptr);
}

// Rates are held within 1..100. The low 16 bits of 65536 are zero, so cutting the value down
// before the limit is applied would give 1 and not 100.
TEST(MovieFrames, RateIsHeldWhereAMovieTakesIt) {
    const struct {
        int64_t given;
        int held;
    } cases[] = {{0, 1},     {-5, 1},    {1, 1},       {24, 24},
                 {100, 100}, {101, 100}, {65536, 100}, {2147483647, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(MovieRateHeld(c.given), c.held);
    }
}

TEST(MovieFrames, DeleteScriptFreesTheMovie) {
    View view{};
    view.Movie = ThreeFrameMovie();
    ASSERT_NE(view.Movie, nullptr);
    AnimDeleteScript(&view);
    // The pointer must be cleared as well, or a later destroy of the view would free the movie
    // again.
    EXPECT_EQ(view.Movie, nullptr);
}

using MovieViewLife = ViewFixture;

TEST_F(MovieViewLife, ViewDestroyFreesItsMovie) {
    Volume *volume = MakeVolume(8, 8, 8);
    ASSERT_NE(volume, nullptr);
    // The window handle is a made-up value; no real window stands behind it.
    View *view = ViewCreate(volume, reinterpret_cast<HWND>(0x77));
    ASSERT_NE(view, nullptr);
    view->Movie = ThreeFrameMovie();
    ASSERT_NE(view->Movie, nullptr);
    ViewDestroy(view);
}

}  // namespace
