/*
 * Checks the Targa reader in three ways: run-length packets decoded from a temporary stream, whole
 * files put together byte by byte, and files written by ImageMagick and Pillow. A hand-made file
 * starts with TgaHeader, has its ID, colour map and pixels appended in file order, and goes to
 * disk before ReadSlice or TgaReadSize opens it by path. Pixels are compared in the order the file
 * stores them, so the tool tests first flip Pillow's picture unless the origin bit is set. The
 * tool tests are skipped where a tool is absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/targa_read.h"

namespace {

using fixture::Bytes;

using fixture::Slice;

// Hands TgaReadSlice to the shared fixture code, which returns the result code and the pixels
// together; the tests look at the pixels only where ok is 1.
Slice ReadSlice(const std::string &path, int width, int height) {
    return fixture::ReadSliceWith(TgaReadSlice, path, width, height);
}

// An 18-byte header, field by field.
Bytes TgaHeader(unsigned idLength, unsigned mapType, unsigned imageType, unsigned mapLength,
                unsigned mapBits, unsigned width, unsigned height, unsigned bits) {
    // Six single bytes and six 16-bit values make 6 + 12 = 18 bytes. The order of the calls is the
    // file layout, so none of them can be moved.
    Bytes b;
    fixture::PutU8(b, idLength);
    fixture::PutU8(b, mapType);
    fixture::PutU8(b, imageType);
    fixture::PutU16(b, 0);
    fixture::PutU16(b, mapLength);
    fixture::PutU8(b, mapBits);
    fixture::PutU16(b, 0);
    fixture::PutU16(b, 0);
    fixture::PutU16(b, width);
    fixture::PutU16(b, height);
    fixture::PutU8(b, bits);
    // A zero descriptor byte leaves the top-down bit 0x20 clear, so these files have their bottom
    // row first.
    fixture::PutU8(b, 0);
    return b;
}

// A packet header with its top bit set starts a run, one without it a literal, and the low seven
// bits plus one give the length. So 0x83 is four copies of the next byte, and 0x02 is followed by
// three separate pixels.
TEST(TgaReadRleRow, Packets) {
    struct Case {
        const char *name;
        Bytes stream;
        int count;
        int ok;
        Bytes row;
        int left;  // bytes of the stream not consumed
    };
    // A packet longer than the row is cut, yet consumed whole. For a row of 3, {0x85, 6} offers
    // six pixels, three are kept and the bytes 0x00, 1 stay unread. For a row of 2, the literal
    // 0x03 uses up its header and all four pixels, which again leaves two bytes. The next row
    // therefore starts at a packet header and not in the middle of pixel data.
    const Case cases[] = {
        {"run of four", {0x83, 0x07}, 4, 1, {7, 7, 7, 7}, 0},
        {"literal of three", {0x02, 1, 2, 3}, 3, 1, {1, 2, 3}, 0},
        {"run then literal", {0x81, 9, 0x01, 4, 5}, 4, 1, {9, 9, 4, 5}, 0},
        {"run longer than the row", {0x85, 6, 0x00, 1}, 3, 1, {6, 6, 6}, 2},
        {"literal longer than the row", {0x03, 1, 2, 3, 4, 0x00, 8}, 2, 1, {1, 2}, 2},
        {"stream ends inside a literal", {0x03, 1, 2}, 4, 0, {}, 0},
        {"stream ends after a run header", {0x83}, 4, 0, {}, 0},
        {"empty stream", {}, 1, 0, {}, 0},
    };
    for (const Case &c : cases) {
        std::FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        if (!c.stream.empty()) std::fwrite(c.stream.data(), 1, c.stream.size(), f);
        // C requires a repositioning call between writing and reading one stream; it also puts the
        // reader at byte 0, from which ftell counts below.
        std::rewind(f);
        // No expected row contains 0xCD, so a pixel the reader leaves unwritten shows up in the
        // comparison.
        std::vector<unsigned char> row(static_cast<size_t>(c.count), 0xCD);
        EXPECT_EQ(TgaReadRleRow(row.data(), c.count, f), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(Bytes(row.begin(), row.end()), c.row) << c.name;
            long at = std::ftell(f);
            EXPECT_EQ(static_cast<long>(c.stream.size()) - at, c.left) << c.name;
        }
        std::fclose(f);
    }
}

// Every accepted layout carries the same 5 x 3 picture of 15 bytes, so one expected result serves
// them all.
TEST(TgaReadHandMade, Layouts) {
    const int w = 5, h = 3;
    const Bytes picture = fixture::Pattern(w, h);
    struct Case {
        const char *name;
        Bytes file;
        int ok;
    };
    std::vector<Case> cases;
    {
        Bytes b = TgaHeader(0, 0, 3, 0, 0, w, h, 8);
        fixture::PutBytes(b, picture);
        cases.push_back({"grey", b, 1});
    }
    {
        // An image ID of 5 bytes and a colour map of 10 16-bit entries
        // before the pixels.
        Bytes b = TgaHeader(5, 1, 1, 10, 16, w, h, 8);
        fixture::PutText(b, "hello");
        // Ten entries of two bytes are 20 bytes. A skip of any other length would shift the start
        // of the pixels.
        fixture::PutBytes(b, Bytes(20, 0xEE));
        fixture::PutBytes(b, picture);
        cases.push_back({"ID and 16-bit colour map", b, 1});
    }
    {
        // 15-bit entries take two bytes each.
        Bytes b = TgaHeader(0, 1, 1, 3, 15, w, h, 8);
        // 15 bits round up to (15 + 7) / 8 = 2 bytes, so three entries take 6. Without the
        // rounding the skip would be only 3.
        fixture::PutBytes(b, Bytes(6, 0xEE));
        fixture::PutBytes(b, picture);
        cases.push_back({"15-bit colour map", b, 1});
    }
    {
        // A colour-map type other than 1 has no map to skip.
        Bytes b = TgaHeader(0, 0, 3, 99, 24, w, h, 8);
        // Going by the length and depth alone would skip 99 * 3 = 297 bytes, far past the 15
        // pixels.
        fixture::PutBytes(b, picture);
        cases.push_back({"map fields without a map", b, 1});
    }
    {
        Bytes b = TgaHeader(0, 0, 11, 0, 0, w, h, 8);
        for (int y = 0; y < h; ++y) {
            fixture::PutU8(b, static_cast<unsigned>(w - 1));  // one literal packet per row
            for (int x = 0; x < w; ++x) fixture::PutU8(b, picture[static_cast<size_t>(y * w + x)]);
        }
        cases.push_back({"run-length literals", b, 1});
    }
    {
        Bytes b = TgaHeader(0, 0, 3, 0, 0, w, h, 8);
        fixture::PutBytes(b, Bytes(picture.begin(), picture.end() - 1));
        cases.push_back({"file ends one byte early", b, 0});
    }
    {
        Bytes b = TgaHeader(0, 0, 11, 0, 0, w, h, 8);
        // 0x84 is a run of five pixels, which fills the first row; the second row then finds no
        // packet.
        fixture::PutU8(b, 0x80 | static_cast<unsigned>(w - 1));
        fixture::PutU8(b, 1);
        cases.push_back({"run-length data ends after one row", b, 0});
    }
    for (unsigned type : {2u, 10u, 32u}) {
        // Size, depth and pixel bytes are those of the accepted grey case, so only the image type
        // can cause the refusal.
        Bytes b = TgaHeader(0, 0, type, 0, 0, w, h, 8);
        fixture::PutBytes(b, picture);
        cases.push_back({"type not accepted", b, 0});
    }
    {
        Bytes b = TgaHeader(0, 0, 3, 0, 0, w, h, 16);
        // The picture goes in twice to supply the 30 bytes that 16-bit pixels need: the depth is
        // refused, not a short file.
        fixture::PutBytes(b, picture);
        fixture::PutBytes(b, picture);
        cases.push_back({"16 bits per pixel", b, 0});
    }
    for (const Case &c : cases) {
        fixture::TempDir dir;
        std::string path = dir.File("hand.tga");
        fixture::WriteFile(path, c.file);
        Slice s = ReadSlice(path, w, h);
        EXPECT_EQ(s.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(s.pixels == picture) << c.name;
        }
    }
}

TEST(TgaReadHandMade, SizeReader) {
    fixture::TempDir dir;
    struct Case {
        const char *name;
        Bytes file;
        int ok, width, height;
    };
    Bytes rgb = TgaHeader(0, 0, 2, 0, 0, 300, 200, 24);
    Bytes grey = TgaHeader(0, 0, 3, 0, 0, 300, 200, 8);
    Bytes greyWithPixels = grey;
    // One byte for each of 300 * 200 pixels makes a file of 60018 bytes with the header.
    greyWithPixels.resize(grey.size() + 300 * 200, 0x40);
    Bytes rle = TgaHeader(0, 0, 11, 0, 0, 300, 200, 8);
    Bytes rleWithPackets = rle;
    // A packet holds at most 128 pixels, so a row of 300 needs three. 0xFF is a run of 128, and
    // the third one overruns its row. With packets kept to their rows this is the shortest
    // possible data: 200 * 3 * 2 = 1200 bytes.
    for (int row = 0; row < 200; ++row)
        for (int packet = 0; packet < 3; ++packet)
            rleWithPackets.insert(rleWithPackets.end(), {0xFF, 0x40});
    const Case cases[] = {
        {"8 bits", greyWithPixels, 1, 300, 200},
        // A header that promises more pixels than the file holds is refused
        // before a volume of such slices is allocated.
        {"8 bits, header only", grey, 0, 0, 0},
        {"8 bits, one pixel short", Bytes(greyWithPixels.begin(), greyWithPixels.end() - 1), 0, 0,
         0},
        {"run-length, a packet per 128 pixels of each row", rleWithPackets, 1, 300, 200},
        {"run-length, header only", rle, 0, 0, 0},
        {"24 bits", rgb, 0, 0, 0},
        {"header cut short", Bytes(grey.begin(), grey.begin() + 17), 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::string path = dir.File("size.tga");
        fixture::WriteFile(path, c.file);
        int w = -1, h = -1;
        EXPECT_EQ(TgaReadSize(path.c_str(), &w, &h), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
    }
    int w = 0, h = 0;
    EXPECT_EQ(TgaReadSize(dir.File("missing.tga").c_str(), &w, &h), 0);

    // A slice whose size differs from the one asked for is refused.
    std::string path = dir.File("grey.tga");
    Bytes b = TgaHeader(0, 0, 3, 0, 0, 4, 4, 8);
    fixture::PutBytes(b, Bytes(16, 3));
    fixture::WriteFile(path, b);
    EXPECT_EQ(ReadSlice(path, 4, 4).ok, 1);
    EXPECT_EQ(ReadSlice(path, 4, 5).ok, 0);
    // A 3 x 4 slice needs 12 pixels and the file has 16, so this refusal comes from the header's
    // width and not from missing data.
    EXPECT_EQ(ReadSlice(path, 3, 4).ok, 0);
}

// Files written by outside tools. Pillow's reading of a file (the picture's
// top row first) is the reference; the reader keeps the rows in file order,
// which is the other way round unless the origin bit says top-down.
class TgaFromTools : public ::testing::Test {
protected:
    // A skip or a fatal failure here also keeps the test body from running, so the bodies rely on
    // Pillow and Dir without checking again.
    void SetUp() override {
        if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
        ASSERT_TRUE(Dir.Ok());
    }

    // Pillow writes its decoded bytes to a second file beside the first, and they are read back
    // from there. The flip works on w * h single bytes, which suits grey and indexed pictures
    // only.
    Bytes InFileOrder(const std::string &path, int w, int h) {
        EXPECT_TRUE(fixture::RunPython(Dir, "from PIL import Image\nopen('" + path +
                                                ".raw', 'wb').write(Image.open('" + path +
                                                "').tobytes())\n"));
        Bytes picture = fixture::ReadFile(path + ".raw");
        Bytes file = fixture::ReadFile(path);
        if (file.size() >= 18 && (file[17] & 0x20)) return picture;
        return fixture::FlipRows(picture, w, h);
    }

    fixture::TempDir Dir;
};

TEST_F(TgaFromTools, GreyFilesFromConvert) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const int w = 37, h = 23;
    const Bytes picture = fixture::Pattern(w, h);
    std::string pgm = Dir.File("src.pgm");
    fixture::WritePgm(pgm, picture, w, h);
    struct Case {
        const char *name;
        const char *options;
        unsigned type;
    };
    const Case cases[] = {
        {"uncompressed grey", "", 3},
        {"run-length grey", "-compress RLE", 11},
    };
    for (const Case &c : cases) {
        std::string tga = Dir.File("grey.tga");
        ASSERT_TRUE(fixture::Run(std::string("convert ") + pgm + " " + c.options + " " + tga))
            << c.name;
        Bytes file = fixture::ReadFile(tga);
        ASSERT_GE(file.size(), 18u);
        // Byte 2 is the image type. Without this check a tool that ignored the option would leave
        // the run-length path untested.
        ASSERT_EQ(file[2], c.type) << c.name;
        int rw = 0, rh = 0;
        ASSERT_EQ(TgaReadSize(tga.c_str(), &rw, &rh), 1) << c.name;
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        Slice s = ReadSlice(tga, w, h);
        ASSERT_EQ(s.ok, 1) << c.name;
        EXPECT_TRUE(s.pixels == InFileOrder(tga, w, h)) << c.name;
    }
    // convert's Targa of a colour picture is 24-bit: refused.
    std::string rgb = Dir.File("rgb.tga");
    ASSERT_TRUE(fixture::Run("convert " + pgm + " -type TrueColor " + rgb));
    int rw = 0, rh = 0;
    EXPECT_EQ(TgaReadSize(rgb.c_str(), &rw, &rh), 0);
    EXPECT_EQ(ReadSlice(rgb, w, h).ok, 0);
}

TEST_F(TgaFromTools, ColourMappedFilesFromPillow) {
    const int w = 41, h = 17;
    std::string pgm = Dir.File("src.pgm");
    fixture::WritePgm(pgm, fixture::Pattern(w, h), w, h);
    // The palette is fitted to the picture, so an index need not equal the grey value it stands
    // for. Both files come from the same image q and differ in compression alone.
    std::string program = "from PIL import Image\n"
                          "q = Image.open('" +
                          pgm +
                          "').convert('P', palette=Image.ADAPTIVE, colors=100)\n"
                          "q.save('" +
                          Dir.File("map.tga") +
                          "')\n"
                          "q.save('" +
                          Dir.File("maprle.tga") + "', compression='tga_rle')\n";
    ASSERT_TRUE(fixture::RunPython(Dir, program));
    struct Case {
        const char *file;
        unsigned type;
    };
    for (const Case &c : {Case{"map.tga", 1}, Case{"maprle.tga", 9}}) {
        std::string path = Dir.File(c.file);
        Bytes file = fixture::ReadFile(path);
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[2], c.type) << c.file;
        ASSERT_EQ(file[1], 1) << c.file << ": expected a colour map";
        Slice s = ReadSlice(path, w, h);
        ASSERT_EQ(s.ok, 1) << c.file;
        // Pillow reads a colour-mapped file as its indexes.
        EXPECT_TRUE(s.pixels == InFileOrder(path, w, h)) << c.file;
    }
}

}  // namespace
