/*
 * Reads and writes fixed-width numbers in memory and in stdio files and checks byte order, bounds
 * and failure. An LeReader is a cursor that keeps its failure: a read that doesn't fit gives zero
 * and leaves At alone, and later reads fail too. The stream readers instead return false and leave
 * the caller's value untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/le_bytes.h"

namespace {

enum Width { U8, U16, U32, I32 };

// Widening to 64 bits lets one expected value serve all widths: an unsigned 0x80000000 stays
// positive while a signed -2 stays negative.
int64_t ReadOne(LeReader *r, Width width) {
    switch (width) {
    case U8: return LeGetU8(r);
    case U16: return LeGetU16(r);
    case U32: return LeGetU32(r);
    case I32: return LeGetI32(r);
    }
    return -1;
}

TEST(LeReaderTest, ReadsEachWidthInEitherOrderAndNeverPastTheEnd) {
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        bool bigEndian;
        Width width;
        int64_t value;
        bool failed;
        // A failed read consumes nothing, so the short cases expect 0 here.
        size_t at;  // where the cursor stands afterwards
    };
    const Case cases[] = {
        {"u8", {0xAB, 0x01}, false, U8, 0xAB, false, 1},
        {"u16 little", {0x34, 0x12, 0x99}, false, U16, 0x1234, false, 2},
        {"u16 big", {0x12, 0x34}, true, U16, 0x1234, false, 2},
        {"u32 little", {0x78, 0x56, 0x34, 0x12}, false, U32, 0x12345678, false, 4},
        {"u32 big", {0x12, 0x34, 0x56, 0x78}, true, U32, 0x12345678, false, 4},
        {"u32 top bit not sign-extended", {0, 0, 0, 0x80}, false, U32, 0x80000000LL, false, 4},
        {"i32 negative", {0xFE, 0xFF, 0xFF, 0xFF}, false, I32, -2, false, 4},
        {"u8 of nothing", {}, false, U8, 0, true, 0},
        {"u16 one byte short", {0x34}, false, U16, 0, true, 0},
        {"u32 one byte short", {0x78, 0x56, 0x34}, false, U32, 0, true, 0},
        {"u32 big one byte short", {0x12, 0x34, 0x56}, true, U32, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the case without bytes, data() may be null and goes with a size of 0.
        LeReader r = LeReaderOf(c.bytes.data(), c.bytes.size(), c.bigEndian);
        EXPECT_EQ(ReadOne(&r, c.width), c.value);
        EXPECT_EQ(r.Failed, c.failed);
        EXPECT_EQ(r.At, c.at);
    }
}

TEST(LeReaderTest, AFailedReadStaysFailedAndGivesZeros) {
    const unsigned char bytes[3] = {1, 2, 3};
    LeReader r = LeReaderOf(bytes, sizeof bytes);
    // Without the third argument the reader is little-endian, so the bytes 1, 2 give 0x0201.
    EXPECT_EQ(LeGetU16(&r), 0x0201u);
    // One byte is left and two are needed.
    EXPECT_EQ(LeGetU16(&r), 0u);
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(LeGetU8(&r), 0u) << "the byte left is not read after a failure";
    unsigned char out[2] = {9, 9};
    // After a failure the output is filled with zeros, so the nines must not survive.
    LeGetBytes(&r, out, sizeof out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(r.At, 2u);
}

TEST(LeReaderTest, SkipAndBytesReachTheLastByteExactly) {
    const unsigned char bytes[6] = {'B', 'M', 0, 0, 0x2A, 0x00};
    LeReader r = LeReaderOf(bytes, sizeof bytes);
    unsigned char magic[2];
    LeGetBytes(&r, magic, sizeof magic);
    EXPECT_EQ(magic[0], 'B');
    EXPECT_EQ(magic[1], 'M');
    LeSkip(&r, 2);
    // 2 bytes of magic and 2 skipped put the cursor at 4. The last two, 0x2A and 0x00, give 42 and
    // end exactly at 6.
    EXPECT_EQ(LeGetU16(&r), 42u);
    EXPECT_FALSE(r.Failed);
    LeSkip(&r, 1);
    EXPECT_TRUE(r.Failed) << "a skip past the end fails like a read";
    EXPECT_EQ(r.At, sizeof bytes);
}

// What an LeWriter puts into a file, the stream readers and an LeReader
// over the file's bytes read back.
TEST(LeBytesTest, WrittenNumbersReadBackFromTheStreamAndFromMemory) {
    std::FILE *f = std::tmpfile();
    ASSERT_TRUE(f);
    LeWriter w{f, false};
    LePutU8(&w, 0x1FF);  // only the low byte is written
    LePutU16(&w, 0xBEEF);
    LePutU32(&w, 0xDEADBEEFu);
    LePutZeros(&w, 3);
    ASSERT_FALSE(w.Failed);

    // Besides going back to the start, this is the repositioning that C requires between writing
    // and reading the same stream.
    std::rewind(f);
    unsigned char bytes[10];
    ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, f), sizeof bytes);
    LeReader r = LeReaderOf(bytes, sizeof bytes);
    EXPECT_EQ(LeGetU8(&r), 0xFFu);
    EXPECT_EQ(LeGetU16(&r), 0xBEEFu);
    EXPECT_EQ(LeGetU32(&r), 0xDEADBEEFu);
    // 1 + 2 + 4 = 7 of the 10 bytes are read, which leaves the three zeros.
    EXPECT_EQ(r.Size - r.At, 3u);

    // Offset 1 steps over the single byte written first.
    std::fseek(f, 1, SEEK_SET);
    uint32_t word = 0, dword = 0;
    EXPECT_TRUE(LeReadU16(f, &word));
    EXPECT_EQ(word, 0xBEEFu);
    EXPECT_TRUE(LeReadU32(f, &dword));
    EXPECT_EQ(dword, 0xDEADBEEFu);
    // Three zero bytes are left: a 32-bit read comes up short.
    dword = 7;
    EXPECT_FALSE(LeReadU32(f, &dword));
    EXPECT_EQ(dword, 7u) << "a short read leaves the value alone";
    std::fclose(f);
}

TEST(LeBytesTest, StoredNumbersReadBackInMemory) {
    unsigned char bytes[8];
    LeStoreU32(bytes, 0x01020304u);
    LeStoreFloat(bytes + 4, -1.5f);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    LeReader r = LeReaderOf(bytes, sizeof bytes);
    EXPECT_EQ(LeGetU32(&r), 0x01020304u);
    // -1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(LeGetFloat(&r), -1.5f);
}

}  // namespace
