// The RLE8 codec: the bytes of rows the encoder must code just so, the worst
// case of its buffer, round trips of deltas, and hostile frames decoded into
// images of exactly their size (AddressSanitizer shows a stray byte).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/rle8_codec.h"
#include "imaging/dib_buffers.h"
#include "movie_fixture.h"
#include "scene/movie_frames.h"

namespace {

using fixture::Bytes;
using moviefix::Dib8Ptr;
using moviefix::ImageOf;

// Returns the coded bytes alone; a null previous asks for a picture coded whole, not as a delta. A
// refused encode gives no bytes, which can't match an expected code, since even an unchanged row
// has its end marks.
Bytes Encoded(const Bytes *previous, const Bytes &picture, int width, int height) {
    Dib8Ptr image = ImageOf(picture, width, height);
    Dib8Ptr before = previous ? ImageOf(*previous, width, height) : Dib8Ptr();
    DibRle8 *rle = RleEncodeFrame(before.get(), image.get(), width, height);
    if (!rle) return {};
    Bytes out(rle->Bits, rle->Bits + rle->Header->biSizeImage);
    DibRle8Free(rle);
    return out;
}

Bytes Distinct(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(i));
    return b;
}

// The bytes of a literal of the pixels from..to-1 of Distinct.
Bytes Literal(int from, int to) {
    // A literal is a 0, the count, the pixels and a pad byte when the count is odd. Values wrap at
    // 256 as in Distinct: Literal(255, 300) is 0, 45, then 255, 0, 1 up to 43, then the pad.
    Bytes b{0, static_cast<unsigned char>(to - from)};
    for (int i = from; i < to; ++i) b.push_back(static_cast<unsigned char>(i));
    if ((to - from) & 1) b.push_back(0);
    return b;
}

Bytes Cat(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A literal can't be shorter than 3, since 0, 1 and 2 after a 0 mean end of row, end of picture
// and move. At 256 and 258 pixels a first literal of 255 would leave 1 and 3, so it stops at 251;
// at 259 the 4 left over may stand as a literal. Three lone pixels cost 6 bytes either way and are
// coded as runs of one.
TEST(Rle8Codec, RowsEncodeAsTheCodeSays) {
    const Bytes eol{0, 0}, eop{0, 1};
    const Bytes equalRow(10, 9);
    const Bytes row123{1, 2, 3};
    Bytes withRun{4, 5, 6, 7, 7, 7, 7, 7, 7, 1, 2, 3, 4, 5};  // a run of 6 between literals
    Bytes previous10(10, 9);
    Bytes changed10 = previous10;
    // Only columns 4 and 5 change: the move 0 2 4 0 skips four columns, two runs of one draw the
    // pixels, and the unchanged rest of the row gets no code.
    changed10[4] = 1;
    changed10[5] = 2;
    const struct {
        const char *name;
        Bytes picture;
        const Bytes *previous;
        int width;
        Bytes expected;
    } cases[] = {
        {"10 equal", equalRow, nullptr, 10, Cat({{10, 9}, eol, eop})},
        {"1 2 3", row123, nullptr, 3, Cat({{1, 1, 1, 2, 1, 3}, eol, eop})},
        {"3 pixels, a run of 6, a literal of 5", withRun, nullptr, 14,
         Cat({{1, 4, 1, 5, 1, 6}, {6, 7}, {0, 5, 1, 2, 3, 4, 5, 0}, eol, eop})},
        {"a frame equal to the last", previous10, &previous10, 10, Cat({eol, eop})},
        {"a changed span", changed10, &previous10, 10, Cat({{0, 2, 4, 0, 1, 1, 1, 2}, eol, eop})},
        {"300 distinct", Distinct(300), nullptr, 300,
         Cat({Literal(0, 255), Literal(255, 300), eol, eop})},
        {"256 distinct: 4 shorter", Distinct(256), nullptr, 256,
         Cat({Literal(0, 251), Literal(251, 256), eol, eop})},
        {"258 distinct", Distinct(258), nullptr, 258,
         Cat({Literal(0, 251), Literal(251, 258), eol, eop})},
        {"259 distinct", Distinct(259), nullptr, 259,
         Cat({Literal(0, 255), Literal(255, 259), eol, eop})},
        {"run of 300", Bytes(300, 4), nullptr, 300, Cat({{255, 4, 45, 4}, eol, eop})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encoded(c.previous, c.picture, c.width, 1), c.expected);
    }
}

// Changed pixels alternating with unchanged ones, an unchanged one first:
// a move and a run of one for every two pixels, the worst case exactly.
TEST(Rle8Codec, AlternatingDeltaFillsTheWorstCase) {
    // The even width makes each row start with an unchanged pixel. A row is 32 pairs of 4 + 2
    // bytes plus 2 for its end, 194 in all; 9 rows and the end of picture give 1748.
    const int width = 64, height = 9;
    Bytes previous(static_cast<size_t>(width) * height, 0), picture = previous;
    for (size_t i = 1; i < picture.size(); i += 2) picture[i] = 1;
    const Bytes rle = Encoded(&previous, picture, width, height);
    EXPECT_EQ(static_cast<int64_t>(rle.size()), RleWorstCaseBytes(width, height));
    EXPECT_EQ(RleWorstCaseBytes(width, height), 3 * width * height + 2 * height + 2);
}

TEST(Rle8Codec, DeltasDecodedInTurnRebuildEveryFrame) {
    // 65 and 3 leave padding in the rows, 64 leaves none, and 300 is more than one code can cover.
    for (int width : {65, 64, 3, 300}) {
        SCOPED_TRACE(width);
        const int height = 40;
        std::vector<Bytes> pictures;
        for (int i = 0; i < 5; ++i)
            pictures.push_back(moviefix::MovingPicture(width, height, i, 200));
        pictures.push_back(fixture::RandomBytes(static_cast<size_t>(width) * height, 7));
        // The repeated picture gives a delta with nothing to draw, which must leave the noise
        // before it standing.
        pictures.push_back(pictures.back());
        moviefix::MoviePtr movie = moviefix::MovieOf(pictures, width, height, 1, 200);
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(moviefix::DecodedFrames(movie.get()), pictures);
    }
}

// A frame of the given data for a width x height image.
struct HostileFrame {
    MovieFrameDib *Frame;
    explicit HostileFrame(const Bytes &data, int width, int height)
        : Frame(MovieFrameDibAlloc(0, static_cast<uint32_t>(data.size()))) {
        // The decoder compares these with the size of the target image, so they must be set before
        // a frame is decoded.
        Frame->Header.biWidth = width;
        Frame->Header.biHeight = height;
        std::memcpy(MovieFrameDibData(Frame), data.data(), data.size());
    }
    ~HostileFrame() { std::free(Frame); }
};

// Damaged data is no error to the decoder: it draws what fits and returns 0. Pixels beyond column
// 4 are dropped, not carried into the next row, so a run of 255 fills 5 pixels. A literal that
// claims 9 pixels with 2 bytes left is dropped whole, while the codes before it keep their effect.
TEST(Rle8Codec, HostileFramesAreClippedToTheImage) {
    const int width = 5, height = 3;
    const Bytes blank(15, 0);
    const struct {
        const char *name;
        Bytes data;
        Bytes expected;  // bottom row first
    } cases[] = {
        {"run past the row end", {255, 7, 0, 1}, {7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"literal past the row end",
         {0, 2, 3, 0, 0, 3, 9, 8, 7, 0, 0, 1},
         {0, 0, 0, 9, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"literal cut by the data's end",
         {2, 1, 0, 9, 5, 5},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"move far out, then a run", {0, 2, 255, 255, 9, 9}, blank},
        {"move cut short", {1, 4, 0, 2, 1}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rows past the top", {0, 0, 0, 0, 0, 0, 0, 0, 3, 8}, blank},
        {"no end of picture", {1, 1, 1, 2}, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"odd byte at the end", {3, 6, 0}, {6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"move then literal in the last row",
         {0, 0, 0, 0, 0, 2, 3, 0, 0, 3, 1, 2, 3, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the image's bytes, padding included, so that a stray write shows.
        Dib8Ptr image = ImageOf(blank, width, height);
        HostileFrame frame(c.data, width, height);
        ASSERT_EQ(MovieDecodeFrame(image.get(), nullptr, frame.Frame), 0);
        EXPECT_EQ(moviefix::PixelsOf(image.get()), c.expected);
    }
}

TEST(Rle8Codec, MismatchedFormatsAreRefused) {
    // Both sizes hold 20 pixels, so a comparison of areas would not tell them apart.
    Dib8Ptr image = ImageOf(Bytes(20, 0), 5, 4);
    Dib8Ptr other = ImageOf(Bytes(20, 0), 4, 5);
    HostileFrame good(Bytes{0, 1}, 5, 4);
    HostileFrame wrongSize(Bytes{0, 1}, 4, 5);
    EXPECT_EQ(MovieDecodeFrame(image.get(), nullptr, good.Frame), 0);
    EXPECT_EQ(MovieDecodeFrame(image.get(), nullptr, wrongSize.Frame), -1);
    EXPECT_EQ(MovieDecodeFrame(image.get(), other.get(), good.Frame), -1);
    // This comes last because it spoils the frame the checks above use. The size is still right,
    // so the compression alone causes the refusal.
    good.Frame->Header.biCompression = BI_RGB;
    EXPECT_EQ(MovieDecodeFrame(image.get(), nullptr, good.Frame), -1);
    EXPECT_EQ(RleEncodeFrame(nullptr, image.get(), 6, 4), nullptr);  // wider than the image
}

}  // namespace
