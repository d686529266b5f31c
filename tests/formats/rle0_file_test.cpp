// The RLE movie file: read back as written, and refused, without a large
// allocation, when its headers, counts or lengths do not fit the file; a
// write that fails leaves no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/bmp_write.h"
#include "formats/rle0_file.h"
#include "image_export_fixture.h"
#include "movie_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"

namespace {

using fixture::Bytes;

// The odd width brings row padding into play: 65 pixels of 24 bits take 195 bytes, stored as 196.
constexpr int kWidth = 65, kHeight = 48;

// Each test starts with four DIB frames on disk, numbered from 1, and with moviePath naming a
// movie that doesn't exist yet.
class Rle0FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
        BusyReset();
        pixmap.reset(imagefix::PatternPixmap(kWidth, kHeight));
        ASSERT_NE(pixmap, nullptr);
        pixmap->Palette.Technique = TechniqueStandard;
        // The changes add up from frame to frame: a touched byte is 40, 120, 240 and then 144
        // above its start, modulo 256, so all four frames differ.
        for (int i = 1; i <= 4; ++i) {
            // Each frame shifts the pattern, so that the deltas are not empty.
            for (int64_t k = 0; k < Dib24Stride(kWidth) * kHeight; k += 7)
                pixmap->Image->Bits[k] = static_cast<BYTE>(pixmap->Image->Bits[k] + 40 * i);
            ASSERT_EQ(
                BmpWrite(dir.File("frame" + std::to_string(i) + ".dib").c_str(), pixmap.get(), 0),
                1);
        }
        moviePath = dir.File("movie.rl0");
    }
    void TearDown() override { MessageBoxHistoryClear(); }
    int Write(int first, int last, int bounce = 0) {
        return Rle0Write(pixmap.get(), moviePath.c_str(), dir.File("frame1.dib").c_str(), first,
                         last, bounce, 12);
    }
    fixture::TempDir dir;
    std::unique_ptr<Pixmap, imagefix::PixmapDeleter> pixmap;
    std::string moviePath;
};

// With bounce set the frames run forward and back without repeating either end, so 4 frames become
// 4 + 2 = 6, and frames 1 and 5, like 2 and 4, are equal when counted from 0. The first frame
// number comes from the caller of Rle0Read, not from the range written.
TEST_F(Rle0FileTest, ReadsBackAsWritten) {
    ASSERT_EQ(Write(1, 4, 1), 1);
    moviefix::MoviePtr movie(Rle0Read(moviePath.c_str(), 10));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->FirstFrame, 10);
    EXPECT_EQ(movie->FrameCount, 6);  // 1 2 3 4 3 2
    EXPECT_EQ(movie->FramesPerSecond, 12);
    EXPECT_EQ(movie->Width, kWidth);
    ASSERT_NE(movie->Palette, nullptr);
    EXPECT_EQ(movie->Palette->palNumEntries, 216);
    const std::vector<Bytes> frames = moviefix::DecodedFrames(movie.get());
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1], frames[5]);
    EXPECT_EQ(frames[2], frames[4]);
    EXPECT_NE(frames[0], frames[1]);
    const Bytes file = fixture::ReadFile(moviePath);
    EXPECT_EQ(imagefix::U32At(file, 4), file.size() - 8);
    EXPECT_EQ(fixture::OnlyMessage(), "");
}

TEST_F(Rle0FileTest, WritesThatCannotBeMadeGiveZeroAndNoFile) {
    EXPECT_EQ(Write(2, 2), 0);  // one frame is no movie
    EXPECT_FALSE(imagefix::FileExists(moviePath));
    EXPECT_EQ(Write(3, 5), 0);  // frame 5 was never written
    EXPECT_FALSE(imagefix::FileExists(moviePath));
    ASSERT_EQ(Write(1, 4), 1);
    const rlim_t size = fixture::ReadFile(moviePath).size();
    // The limits stop the write early, halfway and at the last byte. The first round also finds
    // the good movie from above at this path, and that must be gone afterwards too.
    for (rlim_t limit : {size / 20, size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        int result;
        {
            imagefix::FileSizeLimit fsize(limit);
            ASSERT_TRUE(fsize.Ok());
            result = Write(1, 4);
        }
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(imagefix::FileExists(moviePath));
    }
    EXPECT_EQ(fixture::OnlyMessage(), "");
}

TEST_F(Rle0FileTest, HeadersThatDoNotFitAreRefused) {
    ASSERT_EQ(Write(1, 4), 1);
    const Bytes good = fixture::ReadFile(moviePath);
    // 92 bytes of headers and 216 colours of 4 bytes put the first frame chunk at 956 and its size
    // field at 960. Each case changes one field of a good file, so a refusal can be laid to that
    // field.
    const size_t firstFrame = 92 + 4 * 216;
    const struct {
        const char *name;
        size_t at;
        uint32_t value;
        bool u16;
    } cases[] = {
        {"a 24-bit DIBh", 44 + 14, 24, true},
        {"no colours", 44 + 32, 0, false},
        {"257 colours", 44 + 32, 257, false},
        {"RLEh of 15 bytes", 16, 15, false},
        {"a huge frame count", 24, 0x7FFFFFFF, false},
        {"more frames than the file holds", 24, 5, false},
        {"a huge width", 44 + 4, 0x7FFFFFFF, false},
        {"a frame longer than the file", firstFrame + 4, 0xFFFFFFF0u, false},
        {"a frame one byte past the end", firstFrame + 4, 0, false},
        {"not RLE0", 8, 0x31454C52u, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        if (c.u16) {
            bad[c.at] = static_cast<unsigned char>(c.value);
            bad[c.at + 1] = 0;
        } else if (std::string(c.name) == "a frame one byte past the end") {
            // The data starts 4 bytes after the size field, so size - at - 4 would end exactly
            // with the file and 1 more is the smallest excess. The table holds 0 because the value
            // depends on the file's length.
            fixture::SetU32(bad, c.at, static_cast<uint32_t>(good.size() - c.at - 4 + 1));
        } else {
            fixture::SetU32(bad, c.at, c.value);
        }
        const std::string path = dir.File("bad.rl0");
        fixture::WriteFile(path, bad);
        MovieFrames *movie = Rle0Read(path.c_str(), 1);
        EXPECT_EQ(movie, nullptr);
        // EXPECT lets the loop go on, so a movie accepted by mistake is still freed here.
        MovieFree(movie);
    }
    EXPECT_EQ(Rle0Read(dir.File("missing.rl0").c_str(), 1), nullptr);
}

}  // namespace
