#include <gtest/gtest.h>

#include <string>

#include "fixture_files.h"
#include "image_export_fixture.h"

namespace {

using fixture::Bytes;

const std::string kTool = std::string(TESMAR_BINARY_DIR) + "/tesmar-render";

imagefix::CommandOutput RunTool(const std::string &arguments) {
    return imagefix::RunCapture("'" + kTool + "' " + arguments + " </dev/null");
}

// A 16 x 12 x 10 ".avs" volume: a bright block in a dim surround.
std::string WriteSmallVolume(const fixture::TempDir &dir) {
    Bytes b = {16, 12, 10};
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                b.push_back((x > 3 && x < 12 && y > 2 && y < 9 && z > 2 && z < 7) ? 230 : 40);
    const std::string path = dir.File("block.avs");
    fixture::WriteFile(path, b);
    return path;
}

int Lines(const std::string &text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

bool AllTimes(const std::string &text) {
    // Each line a number of milliseconds: digits, one point, digits.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line.find_first_not_of("0123456789.") != std::string::npos)
            return false;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

TEST(TesmarRender, RendersAndSavesByExtension) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    const std::string small = WriteSmallVolume(dir);
    struct Case {
        std::string volume, options, image;
        int width, height, repeats;
    };
    std::vector<Case> cases = {
        {small, "", "default.bmp", 256, 256, 1},
        {small, "--size 40 30 --repeat 3", "small.tif", 40, 30, 3},
        {small, "--repeat 2 --size 33 17", "odd.tga", 33, 17, 2},
        {small, "--size 24 20", "eight.gif", 24, 20, 1},
    };
    if (imagefix::FileExists(sample))
        cases.push_back({sample, "--size 64 48", "sample.bmp", 64, 48, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        const std::string image = dir.File(c.image);
        const imagefix::CommandOutput out =
            RunTool("'" + c.volume + "' " + c.options + " -o '" + image + "'");
        ASSERT_TRUE(out.ok) << out.text;
        EXPECT_EQ(Lines(out.text), c.repeats) << out.text;
        EXPECT_TRUE(AllTimes(out.text)) << out.text;
        EXPECT_EQ(imagefix::IdentifySize(image),
                  std::to_string(c.width) + " " + std::to_string(c.height));
        const Bytes rgb = imagefix::DecodeRgb(dir, image);
        ASSERT_EQ(rgb.size(), 3u * c.width * c.height);
        // The volume shows: the picture is neither empty nor one colour.
        int lit = 0;
        for (unsigned char v : rgb) lit += v != 0;
        EXPECT_GT(lit, static_cast<int>(rgb.size() / 20));
    }
}

TEST(TesmarRender, SameRenderInEveryFormat) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string volume = WriteSmallVolume(dir);
    Bytes first;
    for (const char *name : {"a.bmp", "a.tif", "a.tga", "b.bmp"}) {
        SCOPED_TRACE(name);
        const std::string image = dir.File(name);
        const imagefix::CommandOutput out =
            RunTool("'" + volume + "' --size 50 40 -o '" + image + "'");
        ASSERT_TRUE(out.ok) << out.text;
        const Bytes rgb = imagefix::DecodeRgb(dir, image);
        ASSERT_EQ(rgb.size(), 3u * 50 * 40);
        if (first.empty()) first = rgb;
        EXPECT_EQ(rgb, first);
    }
}

TEST(TesmarRender, FailuresExitWithTheMessage) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string volume = WriteSmallVolume(dir);
    fixture::WriteFile(dir.File("scan.hdf"), Bytes(64, 0));
    fixture::WriteFile(dir.File("bad.tvw"), Bytes{'E', 'n', 'd', '\n'});
    struct Case {
        std::string arguments, message;
    };
    const Case cases[] = {
        // No 3-D data set: read as one slice of a series that is not there.
        {"'" + dir.File("scan.hdf") + "' -o '" + dir.File("x.bmp") + "'",
         "File Open: Tesmar tried to read in this data as a series of slices"},
        {"'" + dir.File("none.vol") + "' -o '" + dir.File("x.bmp") + "'",
         "could not read the volume"},
        {"'" + volume + "' -o '" + dir.File("x.tiff") + "'", "Error: Unrecognized file extension"},
        {"'" + volume + "' -o '" + dir.File("missing/x.bmp") + "'", "could not write the image"},
        {"'" + volume + "' --view '" + dir.File("none.tvw") + "' -o '" + dir.File("x.bmp") + "'",
         "Couldn't read view file."},
        {"'" + volume + "' --view '" + dir.File("bad.tvw") + "' -o '" + dir.File("x.bmp") + "'",
         "Error: Error Loading View: Unexpected End Token."},
        {"'" + volume + "'", "-o IMAGE"},
        {"'" + volume + "' --size 0 10 -o x.bmp", "--size"},
        {"'" + volume + "' --repeat -1 -o x.bmp", "--repeat"},
        {"'" + volume + "' --bogus -o x.bmp", "unknown option --bogus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const imagefix::CommandOutput out = RunTool(c.arguments);
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.text.find(c.message), std::string::npos) << out.text;
    }
    EXPECT_FALSE(imagefix::FileExists(dir.File("x.bmp")));
    EXPECT_FALSE(imagefix::FileExists(dir.File("x.tiff")));
}

}  // namespace
