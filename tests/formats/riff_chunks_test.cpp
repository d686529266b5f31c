// The RIFF chunk layer: codes, chunk sizes and pad bytes as written, the
// open flags, and finding chunks in files whose sizes are hostile.
#include <gtest/gtest.h>

#include <string>

#include "fixture_files.h"
#include "formats/riff_chunks.h"
#include "image_export_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"

namespace {

using fixture::Bytes;
using fixture::OnlyMessage;

// The message history is shared by the whole program, so it is emptied on both sides of a test and
// OnlyMessage sees just what that test caused. If the temporary folder can't be made, the fatal
// check in SetUp keeps the test body from running.
class RiffTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
    }
    void TearDown() override { MessageBoxHistoryClear(); }
    fixture::TempDir dir;
};

// The first character lands in the lowest byte and short text is filled up with spaces: "RLE" is
// 52 4C 45 20, hence 0x20454C52. Text after the fourth character is ignored, as "AVI LIST" shows.
TEST_F(RiffTest, FourCharacterCodes) {
    const struct {
        const char *text;
        uint32_t code;
    } cases[] = {
        {"RIFF", 0x46464952}, {"RLE", 0x20454C52}, {"", 0x20202020}, {"AVI LIST", 0x20495641}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mmioStringToFOURCC(c.text, 0), c.code);
    }
}

// Writes a RIFF chunk with two chunks inside, checks the raw bytes, then finds the chunks again
// with mmioDescend. Each ChunkInfo is kept from create to ascend, and the inner chunks are
// ascended first so that the RIFF size can take them in.
TEST_F(RiffTest, OddChunkIsPaddedAndRiffSizeCountsItsType) {
    const std::string path = dir.File("chunks.riff");
    RiffFile *f = mmioOpen(path.c_str(), nullptr, MMIO_CREATE);
    ASSERT_NE(f, nullptr);
    ChunkInfo riff{}, odd{}, big{};
    riff.fccType = mmioStringToFOURCC("AVI ", 0);
    ASSERT_EQ(mmioCreateChunk(f, &riff, MMIO_CREATERIFF), 0);
    odd.ckid = mmioStringToFOURCC("odd5", 0);
    ASSERT_EQ(mmioCreateChunk(f, &odd, 0), 0);
    ASSERT_EQ(mmioWrite(f, "abcde", 5), 5);
    ASSERT_EQ(mmioAscend(f, &odd, 0), 0);
    big.ckid = mmioStringToFOURCC("rest", 0);
    ASSERT_EQ(mmioCreateChunk(f, &big, 0), 0);
    const Bytes rest(78, 7);  // 14 + 78 + 8 = 100 bytes of RIFF data after its type
    ASSERT_EQ(mmioWrite(f, rest.data(), 78), 78);
    ASSERT_EQ(mmioAscend(f, &big, 0), 0);
    ASSERT_EQ(mmioAscend(f, &riff, 0), 0);
    ASSERT_EQ(mmioClose(f, 0), 0);

    const Bytes file = fixture::ReadFile(path);
    ASSERT_EQ(file.size(), 112u);
    // 4 bytes of type, 8 + 5 + 1 for odd5 and 8 + 78 for rest make 104; the RIFF chunk's own
    // 8-byte header brings the file to 112.
    EXPECT_EQ(imagefix::U32At(file, 4), 104u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "odd5");
    EXPECT_EQ(imagefix::U32At(file, 16), 5u);
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 25), "abcde");
    EXPECT_EQ(file[25], 0);  // the pad byte the size does not count
    EXPECT_EQ(std::string(file.begin() + 26, file.begin() + 30), "rest");
    EXPECT_EQ(imagefix::U32At(file, 30), 78u);

    // Read back: the RIFF chunk, then both chunks inside it.
    f = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(f, nullptr);
    ChunkInfo found{};
    found.fccType = mmioStringToFOURCC("AVI ", 0);
    ASSERT_EQ(mmioDescend(f, &found, nullptr, MMIO_FINDRIFF), 0);
    EXPECT_EQ(found.cksize, 104u);
    ChunkInfo inner{};
    inner.ckid = mmioStringToFOURCC("rest", 0);
    // Passing found as the parent keeps the search inside the RIFF chunk. The walk has to step
    // over 6 bytes of odd5 data, not 5, to meet this header at 26 and its data at 34.
    ASSERT_EQ(mmioDescend(f, &inner, &found, MMIO_FINDCHUNK), 0);
    EXPECT_EQ(inner.cksize, 78u);
    EXPECT_EQ(inner.dwDataOffset, 34);
    inner.ckid = mmioStringToFOURCC("none", 0);
    EXPECT_EQ(mmioDescend(f, &inner, &found, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioDescend(f, &inner, &found, 0x30), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioClose(f, 0), 0);
}

// Opening goes by the flags and not by the content: four x bytes are no RIFF file, yet the reading
// cases succeed. A refused open gives both a null file and the message.
TEST_F(RiffTest, OpenFlags) {
    const std::string path = dir.File("flags.riff");
    fixture::WriteFile(path, Bytes(4, 'x'));
    const struct {
        uint32_t flags;
        bool opens, writes;
        const char *message;
    } cases[] = {
        {0x0, true, false, ""},
        {0x10000, true, false, ""},  // a bit beside the read/write bits still reads
        {0x1000, true, true, ""},
        {0x1001, true, true, ""},
        {0x1, false, false, "Unknown flags in mmioOpen | Error"},
        {0x2, false, false, "Unknown flags in mmioOpen | Error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        MessageBoxHistoryClear();
        RiffFile *f = mmioOpen(path.c_str(), nullptr, c.flags);
        EXPECT_EQ(f != nullptr, c.opens);
        EXPECT_EQ(OnlyMessage(), c.message);
        if (!f) continue;
        EXPECT_EQ(f->Writing, c.writes);
        EXPECT_EQ(mmioClose(f, 0), 0);
    }
}

// A file of one chunk with the given id and size field, then data bytes.
Bytes ChunkFile(const char *id, uint32_t size, size_t data) {
    // The size field is written as given and need not match the data, which lets the cases below
    // lie about it.
    Bytes b;
    fixture::PutText(b, id);
    fixture::PutU32(b, size);
    b.resize(b.size() + data, 0);
    return b;
}

TEST_F(RiffTest, HostileSizesEndTheSearch) {
    // A LIST holding a smaller LIST whose size cannot hold its type.
    Bytes nested = ChunkFile("LIST", 14, 0);
    fixture::PutText(nested, "outr");
    fixture::PutText(nested, "LIST");
    // Only 2 bytes follow this header, while a LIST needs 4 for its type. The outer size of 14 is
    // right: 4 for outr, 8 for this header and 2 for ab.
    fixture::PutU32(nested, 2);
    fixture::PutText(nested, "ab");
    const struct {
        const char *name;
        Bytes file;
        uint32_t flags;
    } cases[] = {
        // Read signed, -8 would lead back to the same header forever.
        {"size -8", ChunkFile("junk", 0xFFFFFFF8u, 8), MMIO_FINDCHUNK},
        {"RIFF of size 0", ChunkFile("RIFF", 0, 8), MMIO_FINDRIFF},
        {"LIST of size 2", ChunkFile("LIST", 2, 8), MMIO_FINDLIST},
        {"LIST inside a LIST of size 2", nested, MMIO_FINDLIST},
        {"size past the end", ChunkFile("junk", 0x7FFFFFF0u, 4), MMIO_FINDCHUNK},
        {"size 0 to the end", ChunkFile("junk", 0, 0), MMIO_FINDCHUNK},
        {"header cut short", Bytes{'j', 'u', 'n', 'k', 1}, MMIO_FINDCHUNK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("hostile.riff");
        fixture::WriteFile(path, c.file);
        RiffFile *f = mmioOpen(path.c_str(), nullptr, MMIO_READ);
        ASSERT_NE(f, nullptr);
        ChunkInfo chunk{};
        // Both fields are set because one ChunkInfo serves each kind of search: a plain chunk is
        // matched by ckid, a RIFF or LIST by fccType.
        chunk.ckid = mmioStringToFOURCC("want", 0);
        chunk.fccType = mmioStringToFOURCC("want", 0);
        // This search has to start inside the outer LIST, so that one is entered first and passed
        // as the parent.
        if (std::string(c.name) == "LIST inside a LIST of size 2") {
            ChunkInfo outer{};
            outer.fccType = mmioStringToFOURCC("outr", 0);
            ASSERT_EQ(mmioDescend(f, &outer, nullptr, MMIO_FINDLIST), 0);
            EXPECT_EQ(mmioDescend(f, &chunk, &outer, c.flags), MMIOERR_CHUNKNOTFOUND);
        } else {
            EXPECT_EQ(mmioDescend(f, &chunk, nullptr, c.flags), MMIOERR_CHUNKNOTFOUND);
        }
        mmioClose(f, 0);
    }
}

// A full disk often shows only when the buffered bytes are flushed: the
// close must say so.
TEST_F(RiffTest, FailedWritesShowAtTheLatestAtClose) {
    const std::string path = dir.File("full.riff");
    RiffFile *f = mmioOpen(path.c_str(), nullptr, MMIO_CREATE);
    ASSERT_NE(f, nullptr);
    ChunkInfo chunk{};
    chunk.ckid = mmioStringToFOURCC("data", 0);
    int created, written, ascended, closed;
    {
        imagefix::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Ok());
        created = mmioCreateChunk(f, &chunk, 0);
        // 500 bytes can't fit under the limit of 100, but the write may still report success while
        // they sit in a buffer. So just the close must fail, and the other two results only go
        // into the failure text.
        const Bytes data(500, 1);
        written = static_cast<int>(mmioWrite(f, data.data(), 500));
        ascended = mmioAscend(f, &chunk, 0);
        closed = mmioClose(f, 0);
    }
    EXPECT_EQ(created, 0);  // buffered: nothing reached the disk yet
    EXPECT_NE(closed, 0) << "written " << written << " ascend " << ascended;
}

}  // namespace
