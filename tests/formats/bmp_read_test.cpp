/*
 * Checks BmpReadSize and BmpReadSlice on two kinds of input: 8-bit bitmaps assembled in memory by
 * Bmp8, and files made by ImageMagick and Pillow. The files live in a temporary directory, and
 * both functions are tried on the same path. Slices come back in the order the rows are stored, so
 * a hand-made file must equal the pattern it was built from, while Pillow's top-down bytes are
 * flipped before the comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/bmp_read.h"

namespace {

using fixture::Bytes;

using fixture::Slice;

// The width and height are what the caller expects of the file, not values taken from it, so a
// test can ask for a size the file does not have.
Slice ReadSlice(const std::string &path, int width, int height) {
    return fixture::ReadSliceWith(BmpReadSlice, path, width, height);
}

// An 8-bit bitmap laid out field by field: file header, 40-byte info
// header, a palette of paletteSize entries, then the rows in the order
// given, each padded to a multiple of 4 bytes.
Bytes Bmp8(int width, int32_t height, const Bytes &rows, unsigned bits = 8,
           uint32_t compression = 0, unsigned paletteSize = 256) {
    // Rounds the width up to a multiple of 4: 5 gives 8, 37 gives 40, and 4 stays 4.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) + 3) / 4 * 4;
    // A negative height marks the row order, so the size fields use its magnitude. The signed
    // value still goes into the header, where -4 is stored as 0xFFFFFFFC.
    const uint32_t absHeight = static_cast<uint32_t>(height < 0 ? -height : height);
    // 14 bytes of file header, 40 of info header and 4 for each palette entry: 1078 with 256
    // colours, 998 with 236.
    const uint32_t pixelOffset = 54 + 4 * paletteSize;
    Bytes b;
    fixture::PutText(b, "BM");
    fixture::PutU32(b, pixelOffset + rowBytes * absHeight);
    fixture::PutU16(b, 0);
    fixture::PutU16(b, 0);
    fixture::PutU32(b, pixelOffset);
    fixture::PutU32(b, 40);
    fixture::PutU32(b, static_cast<uint32_t>(width));
    fixture::PutU32(b, static_cast<uint32_t>(height));
    fixture::PutU16(b, 1);
    // The bit count and compression change only what the header claims; the rows below are laid
    // out as uncompressed 8-bit pixels either way.
    fixture::PutU16(b, bits);
    fixture::PutU32(b, compression);
    fixture::PutU32(b, rowBytes * absHeight);
    fixture::PutU32(b, 2835);
    fixture::PutU32(b, 2835);
    fixture::PutU32(b, paletteSize);
    fixture::PutU32(b, 0);
    for (unsigned i = 0; i < paletteSize; ++i) {
        fixture::PutU8(b, i);
        fixture::PutU8(b, i);
        fixture::PutU8(b, i);
        fixture::PutU8(b, 0);
    }
    // The rows argument must hold width * absHeight bytes without padding, because the padding is
    // added here.
    for (uint32_t y = 0; y < absHeight; ++y) {
        for (int x = 0; x < width; ++x)
            fixture::PutU8(b, rows[y * static_cast<size_t>(width) + static_cast<size_t>(x)]);
        for (uint32_t p = static_cast<uint32_t>(width); p < rowBytes; ++p)
            fixture::PutU8(b, 0xAB);  // padding that must not reach the slice
    }
    return b;
}

TEST(BmpReadHandMade, Layouts) {
    struct Case {
        const char *name;
        int width, height;
        Bytes file;
        // Expected results of the size reader and of the slice reader, which are called
        // independently of each other.
        int sizeOk;
        int ok;
    };
    std::vector<Case> cases;
    // These widths need 3, 2, 1, 0, 3 and 3 bytes of padding, so every possible amount occurs.
    for (int w : {1, 2, 3, 4, 5, 37}) {
        const Bytes rows = fixture::Pattern(w, 3);
        cases.push_back({"padded rows", w, 3, Bmp8(w, 3, rows), 1, 1});
    }
    {
        const Bytes rows = fixture::Pattern(6, 4);
        // The shorter palette puts the pixels at 998 instead of 1078; a reader that assumed 256
        // entries would start 80 bytes too late.
        cases.push_back({"236-colour palette", 6, 4, Bmp8(6, 4, rows, 8, 0, 236), 1, 1});
        // Width 6 is padded to 8, so the byte cut off is padding: all 24 pixels are still there,
        // and the file must be refused all the same.
        Bytes cut = Bmp8(6, 4, rows);
        cut.resize(cut.size() - 1);  // the last row's padding is missing
        // Too short for its rows: refused by the size reader too, before a
        // volume of such slices is allocated.
        cases.push_back({"last row cut short", 6, 4, cut, 0, 0});
        cases.push_back({"24 bits", 6, 4, Bmp8(6, 4, rows, 24), 0, 0});
        cases.push_back({"run-length compression", 6, 4, Bmp8(6, 4, rows, 8, 1), 0, 0});
        cases.push_back({"top-down rows", 6, 4, Bmp8(6, -4, rows), 0, 0});
        Bytes notBmp = Bmp8(6, 4, rows);
        notBmp[0] = 'M';
        notBmp[1] = 'B';
        cases.push_back({"magic reversed", 6, 4, notBmp, 0, 0});
    }
    for (const Case &c : cases) {
        fixture::TempDir dir;
        std::string path = dir.File("hand.bmp");
        fixture::WriteFile(path, c.file);
        // No valid size is -1, so a match below shows that the reader stored both values.
        int w = -1, h = -1;
        EXPECT_EQ(BmpReadSize(path.c_str(), &w, &h), c.sizeOk) << c.name;
        Slice s = ReadSlice(path, c.width, c.height);
        EXPECT_EQ(s.ok, c.ok) << c.name << " width " << c.width;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
            EXPECT_TRUE(s.pixels == fixture::Pattern(c.width, c.height))
                << c.name << " width " << c.width;
        }
    }
}

// Asking for width 7 is the telling case: 7 and 8 both pad to 8 bytes, so the file length fits
// either and only the header's width can give the mismatch away.
TEST(BmpReadHandMade, SliceOfAnotherSizeIsRefused) {
    fixture::TempDir dir;
    std::string path = dir.File("a.bmp");
    fixture::WriteFile(path, Bmp8(8, 5, fixture::Pattern(8, 5)));
    EXPECT_EQ(ReadSlice(path, 8, 5).ok, 1);
    EXPECT_EQ(ReadSlice(path, 8, 6).ok, 0);
    EXPECT_EQ(ReadSlice(path, 7, 5).ok, 0);
    int w = 0, h = 0;
    EXPECT_EQ(BmpReadSize(dir.File("missing.bmp").c_str(), &w, &h), 0);
    EXPECT_EQ(ReadSlice(dir.File("missing.bmp"), 8, 5).ok, 0);
}

// Files written by the outside tools; Pillow's reading of the palette
// indexes (top row first) is the reference, and the rows of these
// bottom-up files come in the other order.
TEST(BmpReadFromTools, EightBitFiles) {
    if (!fixture::HaveConvert() || !fixture::HavePillow())
        GTEST_SKIP() << "ImageMagick's convert or Pillow is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const int w = 37, h = 23;
    std::string pgm = dir.File("src.pgm");
    fixture::WritePgm(pgm, fixture::Pattern(w, h), w, h);
    struct Case {
        const char *name;
        std::string make;  // a shell command writing out.bmp
    };
    const std::string out = dir.File("out.bmp");
    const Case cases[] = {
        {"convert, 40-byte header", "convert " + pgm + " -type Palette -compress None BMP3:" + out},
        {"convert, 124-byte header", "convert " + pgm + " -type Palette -compress None " + out},
        {"Pillow grey", std::string(fixture::Python()) +
                            " -c \"from PIL import Image; Image.open('" + pgm + "').save('" + out +
                            "')\""},
    };
    // Each command writes the same out.bmp, so a file has to be checked before the next round
    // replaces it.
    for (const Case &c : cases) {
        ASSERT_TRUE(fixture::Run(c.make)) << c.name;
        // Dumps Pillow's indexes as one byte per pixel; the assert inside the script makes the run
        // fail if Pillow sees anything but a palette or grey image.
        ASSERT_TRUE(fixture::RunPython(dir, "from PIL import Image\nim = Image.open('" + out +
                                                "')\nassert im.mode in ('P', 'L')\nopen('" + out +
                                                ".raw', 'wb').write(im.tobytes())\n"))
            << c.name;
        int rw = 0, rh = 0;
        ASSERT_EQ(BmpReadSize(out.c_str(), &rw, &rh), 1) << c.name;
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        Slice s = ReadSlice(out, w, h);
        ASSERT_EQ(s.ok, 1) << c.name;
        EXPECT_TRUE(s.pixels == fixture::FlipRows(fixture::ReadFile(out + ".raw"), w, h)) << c.name;
    }
    // convert's default 8-bit bitmap is run-length compressed: refused.
    std::string rle = dir.File("rle.bmp");
    ASSERT_TRUE(fixture::Run("convert " + pgm + " -type Palette BMP3:" + rle));
    Bytes rleFile = fixture::ReadFile(rle);
    ASSERT_GE(rleFile.size(), 54u);
    // Byte 30 is the low byte of the compression field (14 + 16). Without this check, a tool that
    // wrote an uncompressed file would make the refusal below look wrong.
    ASSERT_EQ(rleFile[30], 1) << "expected run-length compression";
    int rw = 0, rh = 0;
    EXPECT_EQ(BmpReadSize(rle.c_str(), &rw, &rh), 0);
    EXPECT_EQ(ReadSlice(rle, w, h).ok, 0);
}

}  // namespace
