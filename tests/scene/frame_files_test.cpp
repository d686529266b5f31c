#include <gtest/gtest.h>

#include <string>

#include "scene/frame_files.h"

namespace {

class FrameFileTest : public ::testing::Test {
protected:
    void TearDown() override { FrameFileSetTemplate("", 0); }
};

struct NameCase {
    const char *Template;
    int N;
    const char *Expected;
};

const NameCase NameCases[] = {
    {"D:\\OUT\\FRAME#3.TIF", 7, "D:\\OUT\\FRAME007.TIF"},
    {"D:\\OUT\\ANIMATION#4.BMP", 12, "D:\\OUT\\ANIM0012.BMP"},
    {"D:\\OUT\\F.TIF", 12, "D:\\OUT\\F12.TIF"},
    {"/tmp/out/FRAME#3.TIF", 7, "/tmp/out/FRAME007.TIF"},
    {"/tmp/out/animation#4.bmp", 12, "/tmp/out/anim0012.bmp"},
    {"/tmp/out/f.tif", 12, "/tmp/out/f12.tif"},
    // The number grows past its width and squeezes the name further.
    {"/tmp/FRAME#3.TIF", 12345, "/tmp/FRA12345.TIF"},
    // Eight digits or more leave no room for the name at all.
    {"/tmp/FRAME#0.TIF", 12345678, "/tmp/12345678.TIF"},
    {"/tmp/FRAME#0.TIF", 123456789, "/tmp/123456789.TIF"},
    // Widths above 8 are 8; a character below '0' means unpadded.
    {"/tmp/F#9.TIF", 7, "/tmp/00000007.TIF"},
    {"/tmp/F#Z.TIF", 7, "/tmp/00000007.TIF"},
    {"/tmp/F# .TIF", 7, "/tmp/F7.TIF"},
    // The width character goes with the '#', whatever it is.
    {"/tmp/F#..TIF", 7, "/tmp/F7.TIF"},
    // A '#' at the very end has no width and goes alone.
    {"/tmp/FRAME#", 3, "/tmp/FRAME3"},
    // No extension, no directory, only the first '.' starts the extension.
    {"/tmp/FRAME#2", 3, "/tmp/FRAME03"},
    {"FRAME#3.TIF", 7, "FRAME007.TIF"},
    {"/tmp/a.b.c#2", 5, "/tmp/a05.b.c"},
    {"/tmp.d/F#2.TIF", 5, "/tmp.d/F05.TIF"},
    {"", 4, "4"},
};

TEST_F(FrameFileTest, NumberedNamesFromTemplate) {
    for (const NameCase &c : NameCases) {
        FrameFileSetTemplate(c.Template, 0);
        EXPECT_EQ(FrameFileName(c.N), c.Expected) << c.Template << " " << c.N;
    }
}

TEST_F(FrameFileTest, TemplateAndFlagsAreStoredWithinBounds) {
    FrameFileSetTemplate("/tmp/F#3.TIF", kFrameFileCompress | kFrameFileEightBit);
    EXPECT_STREQ(FrameFileTemplate, "/tmp/F#3.TIF");
    EXPECT_EQ(FrameFileFlags, kFrameFileCompress | kFrameFileEightBit);

    const std::string longPath = "/" + std::string(400, 'd') + "/F#3.TIF";
    FrameFileSetTemplate(longPath.c_str(), 0);
    EXPECT_EQ(std::string(FrameFileTemplate), longPath.substr(0, kFrameFileTemplateSize - 1));

    FrameFileSetTemplate(nullptr, 1);
    EXPECT_STREQ(FrameFileTemplate, "");
    EXPECT_EQ(FrameFileName(9), "9");
}

}  // namespace
