#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/gif_compress.h"

namespace {

using fixture::Bytes;
using fixture::NoRepeatedPairs;

struct Compressed {
    int rc;
    Bytes data;  // everything GifCompress wrote
};

Compressed Compress(int codeSize, const unsigned char *first, std::ptrdiff_t stride, int width,
                    int height) {
    Compressed c{0, {}};
    std::FILE *f = std::tmpfile();
    if (!f) {
        c.rc = -100;
        return c;
    }
    c.rc = GifCompress(f, codeSize, first, stride, width, height);
    long size = std::ftell(f);
    std::rewind(f);
    c.data.resize(static_cast<size_t>(size));
    if (size > 0 && std::fread(c.data.data(), 1, c.data.size(), f) != c.data.size()) c.rc = -101;
    std::fclose(f);
    return c;
}

Compressed Compress(int codeSize, const Bytes &pixels, int width, int height) {
    return Compress(codeSize, pixels.data(), width, width, height);
}

// Splits image data into its code size byte and the sub-blocks' lengths;
// false when the structure is broken (a block running past the end, no
// terminating empty block, bytes after it).
bool SubBlocks(const Bytes &data, std::vector<int> *lengths) {
    lengths->clear();
    if (data.empty()) return false;
    size_t at = 1;
    while (at < data.size()) {
        int n = data[at++];
        if (n == 0) return at == data.size();
        lengths->push_back(n);
        at += static_cast<size_t>(n);
    }
    return false;
}

// A GIF87a file around the image data, with a grey global colour table, as
// the image writer lays it out.
Bytes GifFile(const Bytes &imageData, int width, int height) {
    Bytes b;
    fixture::PutText(b, "GIF87a");
    fixture::PutU16(b, static_cast<unsigned>(width));
    fixture::PutU16(b, static_cast<unsigned>(height));
    fixture::PutU8(b, 0xF7);
    fixture::PutU8(b, 0);
    fixture::PutU8(b, 0);
    for (unsigned i = 0; i < 256; ++i) {
        fixture::PutU8(b, i);
        fixture::PutU8(b, i);
        fixture::PutU8(b, i);
    }
    fixture::PutU8(b, ',');
    fixture::PutU16(b, 0);
    fixture::PutU16(b, 0);
    fixture::PutU16(b, static_cast<unsigned>(width));
    fixture::PutU16(b, static_cast<unsigned>(height));
    fixture::PutU8(b, 7);
    fixture::PutBytes(b, imageData);
    fixture::PutU8(b, ';');
    return b;
}

TEST(GifCompress, OnePixel) {
    // Clear (256), the pixel, End of Information (257): 27 bits, low bits
    // first, in one sub-block of 4 bytes.
    const Bytes pixel = {0};
    Compressed c = Compress(8, pixel, 1, 1);
    ASSERT_EQ(c.rc, 0);
    EXPECT_EQ(c.data, (Bytes{8, 4, 0x00, 0x01, 0x04, 0x04, 0}));
    const Bytes other = {0xFF};
    c = Compress(8, other, 1, 1);
    ASSERT_EQ(c.rc, 0);
    // 0xFF sets bits 9..16 (its 9-bit code's top bit is 0); bit 8 is Clear's
    // top bit, bits 18 and 26 are End's.
    EXPECT_EQ(c.data, (Bytes{8, 4, 0x00, 0xFF, 0x05, 0x04, 0}));
}

TEST(GifCompress, CodeSizes) {
    const Bytes pixels = {1, 0, 1, 1};
    struct Case {
        int codeSize;
        int rc;
        int sizeByte;  // -1: nothing checked
    };
    const Case cases[] = {{0, -3, -1}, {-1, -3, -1}, {10, -3, -1}, {1, 0, 2},
                          {2, 0, 2},   {4, 0, 4},    {9, 0, 9}};
    for (const Case &c : cases) {
        Compressed r = Compress(c.codeSize, pixels, 2, 2);
        EXPECT_EQ(r.rc, c.rc) << "code size " << c.codeSize;
        if (c.rc == -3) {
            EXPECT_TRUE(r.data.empty()) << "code size " << c.codeSize;
        }
        if (c.sizeByte >= 0) {
            ASSERT_FALSE(r.data.empty());
            EXPECT_EQ(r.data[0], c.sizeByte) << "code size " << c.codeSize;
        }
    }
}

TEST(GifCompress, SubBlocksNeverExceed254Bytes) {
    // Rows of every length through all four code widths: the last codes
    // fall at every position of a block, including across the end of a
    // full one.
    const Bytes pixels = NoRepeatedPairs(2300);
    for (int n = 1; n <= 2300; ++n) {
        Compressed c = Compress(8, pixels, n, 1);
        ASSERT_EQ(c.rc, 0);
        std::vector<int> lengths;
        ASSERT_TRUE(SubBlocks(c.data, &lengths)) << "n = " << n;
        for (size_t i = 0; i < lengths.size(); ++i) {
            ASSERT_LE(lengths[i], 254) << "n = " << n;
            if (i + 1 < lengths.size()) {
                ASSERT_EQ(lengths[i], 254) << "n = " << n << ": only the last block may be short";
            }
        }
    }
}

TEST(GifCompress, OutsideReaderDecodesEveryPixel) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char *name;
        int codeSize, width, height;
        Bytes pixels;
        bool bottomUp;  // pixels are stored bottom row first and walked with a negative stride
    };
    std::vector<Case> cases = {
        {"one pixel", 8, 1, 1, {42}, false},
        // Random pixels fill the table again and again: every width, and
        // Clear after code 4095.
        {"random", 8, 320, 240, fixture::RandomBytes(320 * 240, 5), false},
        {"one value", 8, 256, 256, Bytes(256 * 256, 17), false},
        {"no repeated pairs", 8, 700, 90, NoRepeatedPairs(700 * 90), false},
        {"picture", 8, 123, 77, fixture::Pattern(123, 77), false},
        {"bottom-up picture", 8, 64, 48, fixture::Pattern(64, 48), true},
        {"two colours", 1, 50, 40, {}, false},
        {"sixteen colours", 4, 90, 70, {}, false},
    };
    for (Case &c : cases) {
        if (c.pixels.empty()) {
            Bytes r = fixture::RandomBytes(static_cast<size_t>(c.width * c.height), 6);
            for (auto &p : r)
                p = static_cast<unsigned char>(p & ((1 << (c.codeSize == 1 ? 1 : c.codeSize)) - 1));
            c.pixels = r;
        }
    }
    // Sizes spread over the block positions, decoded as well.
    const Bytes spread = NoRepeatedPairs(4000);
    for (int n = 180; n <= 4000; n += 173)
        cases.push_back({"single row", 8, n, 1, Bytes(spread.begin(), spread.begin() + n), false});

    std::string program = "from PIL import Image\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        Compressed r;
        if (c.bottomUp) {
            // Memory holds the picture's last row first, as a bottom-up DIB.
            Bytes stored = fixture::FlipRows(c.pixels, c.width, c.height);
            const unsigned char *top = stored.data() + static_cast<size_t>(c.height - 1) * c.width;
            r = Compress(c.codeSize, top, -c.width, c.width, c.height);
        } else {
            r = Compress(c.codeSize, c.pixels, c.width, c.height);
        }
        ASSERT_EQ(r.rc, 0) << c.name;
        std::string gif = dir.File("g" + std::to_string(i) + ".gif");
        fixture::WriteFile(gif, GifFile(r.data, c.width, c.height));
        program += "im = Image.open('" + gif + "')\nim.load()\nopen('" + gif +
                   ".raw', 'wb').write(im.tobytes())\n";
    }
    ASSERT_TRUE(fixture::RunPython(dir, program));
    for (size_t i = 0; i < cases.size(); ++i) {
        Bytes decoded = fixture::ReadFile(dir.File("g" + std::to_string(i) + ".gif.raw"));
        EXPECT_TRUE(decoded == cases[i].pixels) << cases[i].name << " " << cases[i].width;
    }
}

TEST(GifCompress, ReportsAFailedWrite) {
    std::FILE *f = std::fopen("/dev/full", "wb");
    if (!f) GTEST_SKIP() << "no /dev/full";
    // Unbuffered, so that the first write already fails.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const Bytes pixels = fixture::RandomBytes(1000, 8);
    EXPECT_EQ(GifCompress(f, 8, pixels.data(), 100, 100, 10), -1);
    std::fclose(f);
}

// The probe path of a key: its home slot, then steps of 1, 3, 5, ...
std::vector<int> ProbePath(unsigned prefix, unsigned pixel, int probes) {
    std::vector<int> path;
    unsigned slot = (prefix ^ (pixel << 5)) % GIF_HASH_SLOTS;
    unsigned step = 1;
    for (int k = 0; k < probes; ++k) {
        path.push_back(static_cast<int>(slot));
        slot = (slot + step) % GIF_HASH_SLOTS;
        step += 2;
    }
    return path;
}

TEST(GifHashProbe, FindsStringsAndEmptySlots) {
    GifHashTable *table = GifHashTableAlloc();
    ASSERT_NE(table, nullptr);
    bool found = true;
    // 4999 = 0x1387 hashes near the end of the table, so its path wraps.
    const unsigned prefix = 4999, pixel = 0;
    const std::vector<int> path = ProbePath(prefix, pixel, 4);
    EXPECT_EQ(GifHashProbe(table, prefix, pixel, &found), path[0]);
    EXPECT_FALSE(found);
    // Other strings in the first three slots of the path.
    for (int k = 0; k < 3; ++k)
        table->Slots[path[static_cast<size_t>(k)]] = {static_cast<uint16_t>(300 + k),
                                                      static_cast<uint16_t>(258 + k), 9};
    EXPECT_EQ(GifHashProbe(table, prefix, pixel, &found), path[3]);
    EXPECT_FALSE(found);
    table->Slots[path[3]] = {static_cast<uint16_t>(prefix), 700, static_cast<unsigned char>(pixel)};
    EXPECT_EQ(GifHashProbe(table, prefix, pixel, &found), path[3]);
    EXPECT_TRUE(found);
    // The same prefix with another pixel is another string.
    table->Slots[path[3]].Pixel = 1;
    EXPECT_NE(GifHashProbe(table, prefix, pixel, &found), path[3]);
    GifHashTableFree(table);
}

TEST(GifHashProbe, GivesUpWhenNoSlotOnThePathIsFree) {
    GifHashTable *table = GifHashTableAlloc();
    ASSERT_NE(table, nullptr);
    const unsigned prefix = 1234, pixel = 77;
    const std::vector<int> path = ProbePath(prefix, pixel, GIF_HASH_SLOTS);
    std::set<int> reachable(path.begin(), path.end());
    // The path reaches only half the table; fill those slots with other
    // strings and leave the rest empty.
    for (int slot : reachable) table->Slots[slot] = {1, 300, 1};
    ASSERT_LT(reachable.size(), static_cast<size_t>(GIF_HASH_SLOTS));
    bool found = true;
    EXPECT_EQ(GifHashProbe(table, prefix, pixel, &found), -1);
    EXPECT_FALSE(found);
    // A completely full table ends the same way.
    for (GifHashSlot &slot : table->Slots) slot = {1, 300, 1};
    EXPECT_EQ(GifHashProbe(table, prefix, pixel, &found), -1);
    GifHashTableFree(table);
}

}  // namespace
