// The AVI writer, checked with an outside prober and decoder: the stream as
// players see it, its frames equal to the movie's decoded frames, the layout
// of its headers, and writes that fail leaving nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avi_outside_read.h"
#include "fixture_files.h"
#include "formats/avi_write.h"
#include "image_export_fixture.h"
#include "movie_fixture.h"

namespace {

using fixture::Bytes;
using imagefix::U32At;

// The width is deliberately not a multiple of four: a stored row of 65 pixels is padded to 68
// bytes, so confusing the two lengths shows up in the pictures and in the frame size.
constexpr int kWidth = 65, kHeight = 48;

std::vector<Bytes> ThreePictures() {
    std::vector<Bytes> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(moviefix::MovingPicture(kWidth, kHeight, i, 230));
    return pictures;
}

// A plain byte search from the start of the file that gives the offset of the first match, or
// npos. It does not walk the chunks.
size_t Find(const Bytes &file, const std::string &text) {
    const auto at = std::search(file.begin(), file.end(), text.begin(), text.end());
    return at == file.end() ? std::string::npos : static_cast<size_t>(at - file.begin());
}

class AviWriteTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder. Each test gets its
    // own fixture object, and so its own folder.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    fixture::TempDir dir;
};

TEST_F(AviWriteTest, PlayersDecodeTheMovieExactly) {
    if (!avifix::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    const std::vector<Bytes> pictures = ThreePictures();
    moviefix::MoviePtr movie = moviefix::MovieOf(pictures, kWidth, kHeight, 1, 230);
    ASSERT_NE(movie, nullptr);
    movie->FramesPerSecond = 5;
    const std::string path = dir.File("spin.avi");
    ASSERT_EQ(AviWrite(path.c_str(), movie.get()), 0);

    const auto probe = avifix::Probe(path);
    ASSERT_TRUE(probe.ok) << probe.text;
    for (const char *line : {"codec_name=msrle", "pix_fmt=pal8", "width=65", "height=48",
                             "r_frame_rate=5/1", "nb_read_frames=3"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(probe.text.find(line), std::string::npos) << probe.text;
    }

    const Bytes decoded = avifix::DecodedRgb(path, dir.File("frames.rgb"));
    const size_t frameBytes = 3 * kWidth * kHeight;
    ASSERT_EQ(decoded.size(), 3 * frameBytes);
    // Establishes that the movie itself gives the pictures back unchanged, so a difference found
    // below comes from the AVI file or its decoding.
    const std::vector<Bytes> frames = moviefix::DecodedFrames(movie.get());
    ASSERT_EQ(frames, pictures);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Bytes expected = moviefix::RgbTopDown(
            frames[i], kWidth, kHeight, [](int v) { return moviefix::PaletteColour(v); });
        // Frame i fills bytes i * 9360 up to (i + 1) * 9360, as 3 * 65 * 48 = 9360 and the raw
        // output has no row padding.
        EXPECT_TRUE(Bytes(decoded.begin() + static_cast<long>(i * frameBytes),
                          decoded.begin() + static_cast<long>((i + 1) * frameBytes)) == expected);
    }
}

// The rate is held between 1 and 100, and the time per frame is 1000000 / rate cut to a whole
// number: 24 gives 41666. Frame bytes are the width rounded up to four times the height. A movie
// without a palette gets the 216 colours of a 6 x 6 x 6 cube.
TEST_F(AviWriteTest, HeadersAsWritten) {
    struct Case {
        const char *name;
        int width, height, rate, colours;
        uint32_t usPerFrame, rateWritten, frameBytes, coloursWritten;
    } cases[] = {
        {"5 at 5 per second", kWidth, kHeight, 5, 230, 200000, 5, 68 * 48, 230},
        {"no palette", 160, 120, 24, 0, 41666, 24, 160 * 120, 216},
        {"rate 0 held at 1", 8, 8, 0, 10, 1000000, 1, 8 * 8, 10},
        {"rate 1000 held at 100", 8, 8, 1000, 10, 10000, 100, 8 * 8, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> pictures;
        for (int i = 0; i < 5; ++i)
            pictures.push_back(
                moviefix::MovingPicture(c.width, c.height, i, c.colours ? c.colours : 216));
        moviefix::MoviePtr movie = moviefix::MovieOf(pictures, c.width, c.height, 3, c.colours);
        ASSERT_NE(movie, nullptr);
        movie->FramesPerSecond = static_cast<uint16_t>(c.rate);
        const std::string path = dir.File("headers.avi");
        ASSERT_EQ(AviWrite(path.c_str(), movie.get()), 0);
        const Bytes file = fixture::ReadFile(path);
        ASSERT_GT(file.size(), 300u);
        EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "AVI ");
        EXPECT_EQ(U32At(file, 4), file.size() - 8);
        const size_t avih = Find(file, "avih");
        ASSERT_NE(avih, std::string::npos);
        // The four bytes after a tag hold the length of the chunk and the data starts at tag + 8,
        // so the offsets below are written as 8 plus the position inside the header.
        EXPECT_EQ(U32At(file, avih + 4), 56u);
        EXPECT_EQ(U32At(file, avih + 8), c.usPerFrame);
        EXPECT_EQ(U32At(file, avih + 8 + 16), 5u);  // total frames
        EXPECT_EQ(U32At(file, avih + 8 + 28), c.frameBytes);
        const size_t strh = Find(file, "strh");
        ASSERT_NE(strh, std::string::npos);
        EXPECT_EQ(U32At(file, strh + 4), 48u);
        EXPECT_EQ(std::string(file.begin() + strh + 8, file.begin() + strh + 16), "vidsRLE ");
        EXPECT_EQ(U32At(file, strh + 8 + 24), c.rateWritten);
        EXPECT_EQ(U32At(file, strh + 8 + 32), 5u);  // length
        const size_t strf = Find(file, "strf");
        ASSERT_NE(strf, std::string::npos);
        // The format chunk is a 40-byte bitmap header followed by four bytes for each colour, so
        // 230 colours make 960 bytes.
        EXPECT_EQ(U32At(file, strf + 4), 40 + 4 * c.coloursWritten);
        EXPECT_EQ(U32At(file, strf + 8 + 4), static_cast<uint32_t>(c.width));
        EXPECT_EQ(U32At(file, strf + 8 + 20), c.frameBytes);
        EXPECT_EQ(U32At(file, strf + 8 + 32), c.coloursWritten);
        if (!c.colours) {
            // Cube entry 36i + 6j + k is (51i, 51j, 51k), stored blue first.
            const size_t entry = strf + 8 + 40 + 4 * (36 * 1 + 6 * 2 + 3);
            EXPECT_EQ(file[entry], 153);
            EXPECT_EQ(file[entry + 1], 102);
            EXPECT_EQ(file[entry + 2], 51);
        }
        EXPECT_EQ(Find(file, "idx1"), std::string::npos);
        size_t frames = 0;
        for (size_t at = Find(file, "00dc"); at != std::string::npos;) {
            ++frames;
            const size_t next =
                Find(Bytes(file.begin() + static_cast<long>(at) + 4, file.end()), "00dc");
            // The search ran on a copy that begins four bytes past the current tag, so its result
            // is relative to at + 4. Starting past the tag keeps it from being found again.
            at = next == std::string::npos ? next : at + 4 + next;
        }
        EXPECT_EQ(frames, 5u);
    }
}

TEST_F(AviWriteTest, MissingFramesAreLeftOut) {
    moviefix::MoviePtr movie = moviefix::MovieOf(ThreePictures(), kWidth, kHeight, 1, 230);
    ASSERT_NE(movie, nullptr);
    MovieSetFrame(movie.get(), nullptr, 2);
    const std::string path = dir.File("gap.avi");
    ASSERT_EQ(AviWrite(path.c_str(), movie.get()), 0);
    const Bytes file = fixture::ReadFile(path);
    const size_t first = Find(file, "00dc");
    ASSERT_NE(first, std::string::npos);
    const size_t firstLength = U32At(file, first + 4);
    // Steps over the tag and length, the data, and one padding byte when the length is odd: a
    // length of 101 puts the next chunk 110 bytes on.
    const size_t second = first + 8 + firstLength + (firstLength & 1);
    EXPECT_EQ(std::string(file.begin() + static_cast<long>(second),
                          file.begin() + static_cast<long>(second) + 4),
              "00dc");
    // The second chunk ends exactly at the end of the file, so no third one, not even an empty
    // one, stands for the missing frame.
    EXPECT_EQ(second + 8 + U32At(file, second + 4), file.size());
}

TEST_F(AviWriteTest, FailuresGiveMinusOneAndLeaveNoFile) {
    moviefix::MoviePtr movie = moviefix::MovieOf(ThreePictures(), kWidth, kHeight, 1, 230);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(AviWrite(nullptr, movie.get()), -1);
    EXPECT_EQ(AviWrite(dir.File("none.avi").c_str(), nullptr), -1);
    EXPECT_EQ(AviWrite(dir.File("no/such/folder.avi").c_str(), movie.get()), -1);
    const std::string whole = dir.File("whole.avi");
    ASSERT_EQ(AviWrite(whole.c_str(), movie.get()), 0);
    const rlim_t size = fixture::ReadFile(whole).size();
    // A full disk part way through the headers, the frames and at the last byte.
    for (rlim_t limit : {size / 20, size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full.avi");
        int result;
        {
            // The limit lives only in this block, so it is gone before the result is checked and
            // the next round begins.
            imagefix::FileSizeLimit fsize(limit);
            ASSERT_TRUE(fsize.Ok());
            result = AviWrite(path.c_str(), movie.get());
        }
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

}  // namespace
