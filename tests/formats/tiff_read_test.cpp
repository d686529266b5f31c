/*
 * Checks TiffReadSize and TiffReadSlice against TIFF files from two sources. The convert fixture
 * writes a known byte picture as a PGM, has ImageMagick turn it into a TIFF with chosen options,
 * and compares the pixels read back with the picture. The hand-made half starts from a one-strip
 * layout that reads correctly, alters directory entries in memory and serialises the result just
 * before reading, so a refusal can be traced to the change made. Entries must be edited before the
 * file is built, because the directory offsets are computed from the sizes at that moment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/lzw.h"
#include "formats/tiff_read.h"

namespace {

using fixture::Bytes;
using fixture::LzwPack;

using fixture::Slice;

// The width and height are what the caller expects, not what the file says; the tests rely on a
// mismatch giving ok 0.
Slice ReadSlice(const std::string &path, int width, int height) {
    return fixture::ReadSliceWith(TiffReadSlice, path, width, height);
}

class TiffFromConvert : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, so the tests call convert without
        // checking for it again.
        if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
        ASSERT_TRUE(Dir.Ok());
    }

    // The picture as a TIFF made by convert with the given options.
    std::string Make(const std::string &name, const Bytes &picture, int width, int height,
                     const std::string &options) {
        std::string pgm = Dir.File(name + ".pgm");
        std::string tif = Dir.File(name + ".tif");
        fixture::WritePgm(pgm, picture, width, height);
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
        // conversion the path still goes back to the caller. The paths are joined into the command
        // unquoted, so name has to be a plain word without spaces.
        EXPECT_TRUE(fixture::Run("convert " + pgm + " " + options + " " + tif)) << name;
        return tif;
    }

    fixture::TempDir Dir;
};

TEST_F(TiffFromConvert, ReadsEightBitImages) {
    struct Case {
        const char *name;
        int width, height;
        Bytes picture;
        const char *options;
    };
    const Case cases[] = {
        {"II one strip", 37, 23, fixture::Pattern(37, 23), "-depth 8"},
        {"MM 16 rows per strip", 37, 23, fixture::Pattern(37, 23),
         "-depth 8 -define tiff:endian=msb -define tiff:rows-per-strip=16"},
        {"II LZW 4 rows per strip", 37, 23, fixture::Pattern(37, 23),
         "-depth 8 -compress LZW -define tiff:predictor=1 -define tiff:rows-per-strip=4"},
        // Two strips: the SHORT byte counts fit in the entry itself.
        {"MM LZW 16 rows per strip", 37, 23, fixture::Pattern(37, 23),
         "-depth 8 -define tiff:endian=msb -compress LZW -define tiff:predictor=1 -define "
         "tiff:rows-per-strip=16"},
        // Strips of several thousand random bytes cross every code width and
        // the encoder's table resets.
        {"LZW random", 300, 200, fixture::RandomBytes(300 * 200, 11),
         "-depth 8 -compress LZW -define tiff:predictor=1"},
        {"LZW one value", 256, 256, Bytes(256 * 256, 128),
         "-depth 8 -compress LZW -define tiff:predictor=1"},
        {"one row per strip", 1000, 3, fixture::Pattern(1000, 3),
         "-depth 8 -define tiff:rows-per-strip=1"},
    };
    for (const Case &c : cases) {
        // Later cases overwrite the files of earlier ones; the descriptive case name contains
        // spaces and serves only in failure messages.
        std::string tif = Make("img", c.picture, c.width, c.height, c.options);
        int w = 0, h = 0;
        ASSERT_EQ(TiffReadSize(tif.c_str(), &w, &h), 1) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        Slice s = ReadSlice(tif, c.width, c.height);
        ASSERT_EQ(s.ok, 1) << c.name;
        EXPECT_TRUE(s.pixels == c.picture) << c.name;
    }
}

TEST_F(TiffFromConvert, PaletteImageGivesItsIndexes) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    const Bytes picture = fixture::Pattern(40, 30);
    std::string tif = Make("pal", picture, 40, 30, "-type Palette -depth 8");
    // Pillow's own reading of the indexes is the reference.
    ASSERT_TRUE(fixture::RunPython(Dir, "from PIL import Image\nim = Image.open('" + tif +
                                            "')\nassert im.mode == 'P'\nopen('" + tif +
                                            ".raw', 'wb').write(im.tobytes())\n"));
    Slice s = ReadSlice(tif, 40, 30);
    ASSERT_EQ(s.ok, 1);
    EXPECT_TRUE(s.pixels == fixture::ReadFile(tif + ".raw"));
}

TEST_F(TiffFromConvert, RefusesWhatIsNotAnEightBitSlice) {
    const Bytes picture = fixture::Pattern(37, 23);
    struct Case {
        const char *name;
        const char *options;
    };
    // The size asked for below is the right one, so a refusal comes from the format and not from
    // the dimensions.
    const Case cases[] = {
        {"horizontal predictor", "-depth 8 -compress LZW -define tiff:predictor=2"},
        {"16 bits per sample", "-depth 16"},
        {"three samples per pixel", "-type TrueColor -depth 8"},
        {"deflate compression", "-depth 8 -compress Zip"},
    };
    for (const Case &c : cases) {
        std::string tif = Make("bad", picture, 37, 23, c.options);
        EXPECT_EQ(ReadSlice(tif, 37, 23).ok, 0) << c.name;
    }
    // A file that reads correctly at 37 x 23 is asked for with one column too many, then with one
    // row too few: a request has to match exactly, in both directions.
    std::string good = Make("good", picture, 37, 23, "-depth 8");
    EXPECT_EQ(ReadSlice(good, 38, 23).ok, 0) << "width differs";
    EXPECT_EQ(ReadSlice(good, 37, 22).ok, 0) << "height differs";
}

TEST_F(TiffFromConvert, RefusesFilesCutShort) {
    // Random bytes hardly compress, so the 4096 pixels stay well above 1000 bytes under LZW too,
    // and the cut at 1008 bytes falls inside the pixel data in both cases.
    const Bytes picture = fixture::RandomBytes(64 * 64, 12);
    struct Case {
        const char *name;
        const char *options;
    };
    const Case cases[] = {
        {"uncompressed", "-depth 8"},
        {"LZW", "-depth 8 -compress LZW -define tiff:predictor=1"},
    };
    for (const Case &c : cases) {
        std::string tif = Make("cut", picture, 64, 64, c.options);
        Bytes whole = fixture::ReadFile(tif);
        // convert writes the directory after the strips: a file cut inside
        // the strips has a header pointing past its end.
        Bytes cut(whole.begin(), whole.begin() + 8 + 1000);
        std::string path = Dir.File("cut.tif");
        fixture::WriteFile(path, cut);
        EXPECT_EQ(ReadSlice(path, 64, 64).ok, 0) << c.name;
        int w = 0, h = 0;
        // The size is stored in the directory, which the cut removed, so the size reader has to
        // fail as well.
        EXPECT_EQ(TiffReadSize(path.c_str(), &w, &h), 0) << c.name;
    }
}

// A TIFF laid out by hand: header, then the data blob at offset 8, then the
// directory.
struct HandEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    // Holds the value itself when it fits in four bytes, otherwise the file offset of a table, as
    // for the three-strip case below.
    uint32_t Value;  // a SHORT goes in the field's first two bytes
};

struct HandTiff {
    // True writes "MM" and big-endian numbers, false "II" and little-endian ones. Tables placed
    // inside Data are not converted and must already be in the matching order.
    bool Big = false;
    Bytes Data;
    std::vector<HandEntry> Entries;
    // Makes the last directory link back to the first instead of ending the chain with 0.
    bool LoopToSelf = false;
    std::vector<HandEntry> SecondDirectory;  // chained after the first when not empty

    static const uint32_t kDataOffset = 8;

    // Writes a 2-byte entry count, 12 bytes per entry and the 4-byte offset of the next directory,
    // where 0 ends the chain. Build relies on exactly this size when it places the second
    // directory.
    void PutDirectory(Bytes &b, const std::vector<HandEntry> &entries, uint32_t next) const {
        fixture::PutU16(b, static_cast<unsigned>(entries.size()), Big);
        for (const HandEntry &e : entries) {
            fixture::PutU16(b, e.Tag, Big);
            fixture::PutU16(b, e.Type, Big);
            fixture::PutU32(b, e.Count, Big);
            // A single SHORT is left-aligned in the 4-byte field. In big-endian order the value 8
            // must be 00 08 00 00; writing it as a 32-bit number would give 00 00 00 08, which
            // reads back as 0. In little-endian order both ways give the same bytes.
            if (e.Type == 3 && e.Count == 1) {
                fixture::PutU16(b, e.Value, Big);
                fixture::PutU16(b, 0, Big);
            } else {
                fixture::PutU32(b, e.Value, Big);
            }
        }
        fixture::PutU32(b, next, Big);
    }

    Bytes Build() const {
        Bytes b;
        fixture::PutText(b, Big ? "MM" : "II");
        fixture::PutU16(b, 42, Big);
        // The directory starts on an even offset, so odd data gets one padding byte, which is
        // added again below and must agree with this sum. The 63 pixels of a 9 x 7 image put the
        // directory at 8 + 63 + 1 = 72.
        uint32_t first = static_cast<uint32_t>(kDataOffset + Data.size() + (Data.size() & 1));
        fixture::PutU32(b, first, Big);
        fixture::PutBytes(b, Data);
        if (Data.size() & 1) b.push_back(0);
        // With nine entries the first directory takes 2 + 108 + 4 = 114 bytes, so after a start at
        // 72 the second one begins at 186.
        uint32_t second = first + 2 + 12 * static_cast<uint32_t>(Entries.size()) + 4;
        uint32_t loop = LoopToSelf ? first : 0;
        // With a second directory the first links to it, and the loop, if asked for, is closed by
        // the second one instead.
        uint32_t next = SecondDirectory.empty() ? loop : second;
        PutDirectory(b, Entries, next);
        if (!SecondDirectory.empty()) PutDirectory(b, SecondDirectory, loop);
        return b;
    }
};

// An 8-bit image of one uncompressed strip at offset 8.
HandTiff OneStrip(int width, int height, const Bytes &pixels, bool big = false) {
    HandTiff t;
    t.Big = big;
    t.Data = pixels;
    // The tags are in ascending order, as TIFF requires. Width is a SHORT and height a LONG, so
    // both number types are read. RowsPerStrip equals the height, which makes one strip, and its
    // offset and byte count sit in the entries themselves.
    t.Entries = {
        {256, 3, 1, static_cast<uint32_t>(width)},
        {257, 4, 1, static_cast<uint32_t>(height)},
        {258, 3, 1, 8},
        {259, 3, 1, 1},
        {262, 3, 1, 1},
        {273, 4, 1, HandTiff::kDataOffset},
        {277, 3, 1, 1},
        {278, 4, 1, static_cast<uint32_t>(height)},
        {279, 4, 1, static_cast<uint32_t>(pixels.size())},
    };
    return t;
}

// Replaces the first entry with this tag where it stands, or appends a new one. Appending keeps
// the ascending order only for tags above 279, such as 317.
void SetEntry(HandTiff &t, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    for (HandEntry &e : t.Entries)
        if (e.Tag == tag) {
            e = {tag, type, count, value};
            return;
        }
    t.Entries.push_back({tag, type, count, value});
}

// Removes the first match and returns at once, since erasing shifts the later entries. An absent
// tag changes nothing. The entry count in the file follows by itself, because Build takes it from
// the vector.
void DropEntry(HandTiff &t, uint16_t tag) {
    for (size_t i = 0; i < t.Entries.size(); ++i)
        if (t.Entries[i].Tag == tag) {
            t.Entries.erase(t.Entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

TEST(TiffReadHandMade, OddButReadableLayouts) {
    const int w = 9, h = 7;
    const Bytes picture = fixture::Pattern(w, h);
    struct Case {
        const char *name;
        HandTiff tiff;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", OneStrip(w, h, picture)});
    cases.push_back({"MM", OneStrip(w, h, picture, true)});
    {
        HandTiff t = OneStrip(w, h, picture);
        // TIFF's way of saying that the whole image is one strip. The reader has to bring it down
        // to the 7 rows there are; multiplying it by the width would overflow 32 bits.
        SetEntry(t, 278, 4, 1, 0xFFFFFFFFu);
        cases.push_back({"RowsPerStrip 2^32 - 1", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        DropEntry(t, 278);
        cases.push_back({"no RowsPerStrip", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        // For uncompressed data a count above the 63 bytes needed is accepted; RefusedLayouts
        // shows that 62 is not.
        SetEntry(t, 279, 4, 1, 0x7FFFFFF0u);
        cases.push_back({"byte count far larger than the strip", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        // An uncompressed strip's size follows from its rows, 9 x 7 = 63 bytes, so the count can
        // be missing. LZW data has no such substitute and is refused without it.
        DropEntry(t, 279);
        cases.push_back({"no StripByteCounts", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        // A reader that follows the links until it meets 0 would never return from this file.
        t.LoopToSelf = true;
        cases.push_back({"directory chain looping to itself", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        t.SecondDirectory = t.Entries;
        t.LoopToSelf = true;
        cases.push_back({"two directories looping back to the first", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        SetEntry(t, 317, 3, 1, 1);
        cases.push_back({"Predictor 1", t});
    }
    {
        HandTiff t = OneStrip(w, h, LzwPack(picture));
        SetEntry(t, 259, 3, 1, 5);
        // Replaces the packed length that OneStrip stored, so the case passes only if the reader
        // does not insist on having that many bytes.
        SetEntry(t, 279, 4, 1, 0xFFFFFFFFu);
        cases.push_back({"LZW strip with a byte count past the end of the file", t});
    }
    {
        // Three strips of 3, 3 and 1 rows, the tables after the pixels;
        // SHORT byte counts.
        HandTiff t = OneStrip(w, h, picture);
        // The 63 pixels end at 8 + 63 = 71, where the three 4-byte offsets begin; the 2-byte
        // counts follow 12 bytes later at 83.
        const uint32_t tables = HandTiff::kDataOffset + static_cast<uint32_t>(picture.size());
        Bytes offsets, counts;
        for (int s = 0; s < 3; ++s) {
            // Gives offsets 8, 35 and 62 and counts 27, 27 and 9; the last strip ends at 71,
            // exactly where the tables start.
            fixture::PutU32(offsets, HandTiff::kDataOffset + static_cast<uint32_t>(s * 3 * w));
            fixture::PutU16(counts, static_cast<unsigned>(s < 2 ? 3 * w : w));
        }
        fixture::PutBytes(t.Data, offsets);
        fixture::PutBytes(t.Data, counts);
        // Seven rows at three per strip make three strips, which the counts in both table entries
        // have to match.
        SetEntry(t, 278, 3, 1, 3);
        SetEntry(t, 273, 4, 3, tables);
        SetEntry(t, 279, 3, 3, tables + 12);
        cases.push_back({"three strips with tables", t});
    }
    for (const Case &c : cases) {
        fixture::TempDir dir;
        std::string path = dir.File("hand.tif");
        fixture::WriteFile(path, c.tiff.Build());
        int rw = 0, rh = 0;
        ASSERT_EQ(TiffReadSize(path.c_str(), &rw, &rh), 1) << c.name;
        EXPECT_EQ(rw, w) << c.name;
        EXPECT_EQ(rh, h) << c.name;
        Slice s = ReadSlice(path, w, h);
        ASSERT_EQ(s.ok, 1) << c.name;
        EXPECT_TRUE(s.pixels == picture) << c.name;
    }
}

TEST(TiffReadHandMade, RefusedLayouts) {
    const int w = 9, h = 7;
    const Bytes picture = fixture::Pattern(w, h);
    struct Case {
        const char *name;
        HandTiff tiff;
    };
    std::vector<Case> cases;
    // Changes one entry of a file that is otherwise readable, so that each refusal has a single
    // cause.
    auto changed = [&](const char *name, uint16_t tag, uint16_t type, uint32_t count,
                       uint32_t value) {
        HandTiff t = OneStrip(w, h, picture);
        SetEntry(t, tag, type, count, value);
        cases.push_back({name, t});
    };
    // The number of strips is the height divided by this value, so zero has to be caught before
    // the division.
    changed("RowsPerStrip 0", 278, 4, 1, 0);
    changed("two strip offsets for one strip", 273, 4, 2, HandTiff::kDataOffset);
    // TIFF itself allows SHORT offsets; this pins down that the reader takes them as LONG only.
    changed("StripOffsets as SHORT", 273, 3, 1, HandTiff::kDataOffset);
    changed("byte count shorter than the strip", 279, 4, 1,
            static_cast<uint32_t>(picture.size() - 1));
    changed("strip past the end of the file", 273, 4, 1, 100000);
    changed("BitsPerSample 4", 258, 3, 1, 4);
    // The value 8 is right and only the type differs, so the type has to be checked too.
    changed("BitsPerSample as LONG", 258, 4, 1, 8);
    changed("two samples per pixel", 277, 3, 1, 2);
    changed("Predictor 2", 317, 3, 1, 2);
    changed("Compression 32773", 259, 3, 1, 32773);
    {
        HandTiff t = OneStrip(w, h, picture);
        DropEntry(t, 258);
        cases.push_back({"no BitsPerSample", t});
    }
    {
        HandTiff t = OneStrip(w, h, picture);
        DropEntry(t, 273);
        cases.push_back({"no StripOffsets", t});
    }
    {
        HandTiff t = OneStrip(w, h, LzwPack(picture));
        SetEntry(t, 259, 3, 1, 5);
        DropEntry(t, 279);
        cases.push_back({"LZW without byte counts", t});
    }
    {
        // A strip table of 2^30 entries cannot be in a file this small.
        HandTiff t = OneStrip(w, h, picture);
        // One row per strip makes seven strips, so the counts of 7 agree with the image and the
        // position of the tables is what has to be refused.
        SetEntry(t, 278, 4, 1, 1);
        SetEntry(t, 273, 4, 7, 0x7FFFFFF0u);
        SetEntry(t, 279, 4, 7, 0x7FFFFFF0u);
        cases.push_back({"strip tables past the end of the file", t});
    }
    {
        // One byte more than the 63 expected, and below one byte less. OneStrip stores the true
        // packed length, so only the decoded length is wrong.
        Bytes tooLong = picture;
        tooLong.push_back(1);
        HandTiff t = OneStrip(w, h, LzwPack(tooLong));
        SetEntry(t, 259, 3, 1, 5);
        cases.push_back({"LZW strip decoding to more than its rows", t});
        Bytes tooShort(picture.begin(), picture.end() - 1);
        t = OneStrip(w, h, LzwPack(tooShort));
        SetEntry(t, 259, 3, 1, 5);
        cases.push_back({"LZW strip decoding to less than its rows", t});
    }
    for (const Case &c : cases) {
        fixture::TempDir dir;
        std::string path = dir.File("hand.tif");
        fixture::WriteFile(path, c.tiff.Build());
        EXPECT_EQ(ReadSlice(path, w, h).ok, 0) << c.name;
    }
}

TEST(TiffReadHandMade, SizeReader) {
    const Bytes picture = fixture::Pattern(9, 7);
    struct Case {
        const char *name;
        HandTiff tiff;
        int ok, width, height;
    };
    std::vector<Case> cases;
    {
        HandTiff t = OneStrip(9, 7, picture);
        // Only the size is read here, so the strip entries of the 5 x 3 image do not have to match
        // the data. The last directory in the chain decides.
        t.SecondDirectory = OneStrip(5, 3, picture).Entries;
        cases.push_back({"a later directory overwrites the size", t, 1, 5, 3});
    }
    {
        HandTiff t = OneStrip(9, 7, picture);
        SetEntry(t, 256, 5, 1, 9);
        cases.push_back({"width as RATIONAL", t, 0, 0, 0});
    }
    {
        HandTiff t = OneStrip(9, 7, picture);
        DropEntry(t, 257);
        cases.push_back({"no ImageLength", t, 0, 0, 0});
    }
    {
        HandTiff t = OneStrip(9, 7, picture);
        SetEntry(t, 256, 4, 1, 0);
        cases.push_back({"width 0", t, 0, 0, 0});
    }
    {
        HandTiff t = OneStrip(9, 7, picture);
        // 2147483648 is one more than the largest 32-bit int and would turn negative if it were
        // simply converted.
        SetEntry(t, 256, 4, 1, 0x80000000u);
        cases.push_back({"width beyond an int", t, 0, 0, 0});
    }
    for (const Case &c : cases) {
        fixture::TempDir dir;
        std::string path = dir.File("size.tif");
        fixture::WriteFile(path, c.tiff.Build());
        // Starting from -1 shows that a success really stores both numbers.
        int w = -1, h = -1;
        EXPECT_EQ(TiffReadSize(path.c_str(), &w, &h), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
    }

    fixture::TempDir dir;
    std::string notTiff = dir.File("not.tif");
    // A complete 8-byte header whose only difference from a classic TIFF is 43 in place of 42.
    fixture::WriteFile(notTiff, {'I', 'I', 43, 0, 8, 0, 0, 0});
    int w = 0, h = 0;
    EXPECT_EQ(TiffReadSize(notTiff.c_str(), &w, &h), 0);
    EXPECT_EQ(TiffReadSize(dir.File("missing.tif").c_str(), &w, &h), 0);
}

}  // namespace
