/*
 * Checks the AVS and VOL volume readers and the raw writer with small files built byte by byte in
 * a temporary folder. Header builders and a voxel pattern make the bytes, the fixture puts them on
 * disk, and what a reader returns is compared with those same bytes. A reader's outcome shows in
 * the returned volume, the global VolumeList and the last read failure, while the message history
 * must stay empty; the writer does show its failures there. All of this is program-wide state, so
 * it has to be cleared before it can speak for the next case.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/read_failure.h"
#include "formats/small_volume.h"
#include "globals.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Voxel values that differ from their neighbours, so that a shifted or
// reordered read shows.
unsigned char VoxelPattern(size_t i) { return static_cast<unsigned char>((i * 37 + 11) & 0xFF); }

Bytes AvsHeader(int nx, int ny, int nz) {
    // One byte for each dimension, so 255 is the largest size this header can carry.
    return {static_cast<unsigned char>(nx), static_cast<unsigned char>(ny),
            static_cast<unsigned char>(nz)};
}

Bytes VolHeader(int nx, int ny, int nz) {
    Bytes b;
    for (int d : {nx, ny, nz}) {
        // Low byte first: 256 becomes 0, 1 and 40000 (0x9C40) becomes 0x40, 0x9C. The second has
        // its top bit set, so a reader that took the word as signed would get a negative size.
        b.push_back(static_cast<unsigned char>(d & 0xFF));
        b.push_back(static_cast<unsigned char>(d >> 8));
    }
    return b;
}

Bytes WithVoxels(Bytes header, size_t count) {
    // count need not agree with the header, so files can be made short or long on purpose. The
    // pattern steps by 37, an odd number, so 256 voxels in a row are all different.
    for (size_t i = 0; i < count; ++i) header.push_back(VoxelPattern(i));
    return header;
}

class SmallVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tesmar_small_volume_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        VolumeCloseAll();
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        VolumeCloseAll();
        MessageBoxHistoryClear();
        std::filesystem::remove_all(Dir);
    }

    std::string Write(const std::string &name, const Bytes &bytes) {
        std::string path = Dir + "/" + name;
        // The stream closes when it leaves scope, so the file is complete before a reader opens
        // the returned path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Bytes ReadBack(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string Dir;
};

// One file and what its reader must make of it. The sizes are compared only when Loads is set;
// Note is compared either way, and its default is what a good read has to leave behind.
struct ReadCase {
    const char *What;
    const char *Name;
    Volume *(*Read)(const char *);
    Bytes File;
    bool Loads;
    int Nx, Ny, Nz;                          // when it loads
    ReadFailureKind Note = ReadFailureNone;  // when it does not
};

// Both formats are tried at the same edges. A header of 3, 4, 5 asks for 60 voxels: 64 bytes load
// with the last 4 ignored, 59 fail as ReadFailureShort, and a file that ends inside its header
// fails as ReadFailureHeader.
std::vector<ReadCase> ReadCases() {
    return {
        {"avs exact length", "Head.AVS", AvsVolumeRead, WithVoxels(AvsHeader(3, 4, 5), 60), true, 3,
         4, 5},
        {"avs trailing bytes", "t.avs", AvsVolumeRead, WithVoxels(AvsHeader(3, 4, 5), 64), true, 3,
         4, 5},
        {"avs largest dims", "big.avs", AvsVolumeRead,
         WithVoxels(AvsHeader(255, 255, 2), 255 * 255 * 2), true, 255, 255, 2},
        {"avs one byte short", "s.avs", AvsVolumeRead, WithVoxels(AvsHeader(3, 4, 5), 59), false, 0,
         0, 0, ReadFailureShort},
        {"avs header only", "h.avs", AvsVolumeRead, AvsHeader(1, 1, 1), false, 0, 0, 0,
         ReadFailureShort},
        {"avs short header", "sh.avs", AvsVolumeRead, {4, 4}, false, 0, 0, 0, ReadFailureHeader},
        {"avs empty", "e.avs", AvsVolumeRead, {}, false, 0, 0, 0, ReadFailureHeader},
        {"vol exact length", "Head.VOL", VolVolumeRead, WithVoxels(VolHeader(3, 4, 5), 60), true, 3,
         4, 5},
        {"vol trailing bytes", "t.vol", VolVolumeRead, WithVoxels(VolHeader(2, 2, 2), 9), true, 2,
         2, 2},
        {"vol word 0x0100 is 256", "w.vol", VolVolumeRead, WithVoxels(VolHeader(256, 1, 2), 512),
         true, 256, 1, 2},
        {"vol high byte counts unsigned", "u.vol", VolVolumeRead,
         WithVoxels(VolHeader(40000, 1, 1), 40000), true, 40000, 1, 1},
        {"vol one byte short", "s.vol", VolVolumeRead, WithVoxels(VolHeader(3, 4, 5), 59), false, 0,
         0, 0, ReadFailureShort},
        {"vol header cut in a word",
         "sh.vol",
         VolVolumeRead,
         {2, 0, 2, 0, 2},
         false,
         0,
         0,
         0,
         ReadFailureHeader},
        {"vol short by a whole layer", "l.vol", VolVolumeRead, WithVoxels(VolHeader(4, 4, 4), 48),
         false, 0, 0, 0, ReadFailureShort},
    };
}

TEST_F(SmallVolumeTest, ReadsExactlyWhatTheHeaderSays) {
    for (const ReadCase &c : ReadCases()) {
        SCOPED_TRACE(c.What);
        // The older volume makes both outcomes visible: a good read links its volume at the head
        // with this one behind it, and a failed read leaves this one alone at the head.
        Volume *older = VolumeCreate(2, 2, 2, "older");
        ASSERT_NE(older, nullptr);
        std::string path = Write(c.Name, c.File);
        MessageBoxHistoryClear();
        // Without this the failure noted by the case before could pass for this one's.
        ReadFailureClear();

        Volume *v = c.Read(path.c_str());
        EXPECT_TRUE(MessageBoxHistory().empty()) << "readers show no message of their own";
        EXPECT_EQ(ReadFailureLast().Kind, c.Note) << "but note why they gave none";
        if (!c.Loads) {
            EXPECT_EQ(v, nullptr);
            EXPECT_EQ(ReadFailureLast().Path, path);
            EXPECT_EQ(VolumeList, older) << "a failed read leaves the list as it was";
            EXPECT_EQ(older->Prev, nullptr);
            // continue skips the VolumeCloseAll below, so the older volume is closed here and the
            // next case starts with an empty list.
            VolumeClose(older);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(VolumeList, v);
        EXPECT_EQ(v->Next, older);
        EXPECT_EQ(v->Nx, c.Nx);
        EXPECT_EQ(v->Ny, c.Ny);
        EXPECT_EQ(v->Nz, c.Nz);
        // The voxels follow the sizes directly: three of 1 byte in AVS, three of 2 bytes in VOL.
        size_t header = c.Read == AvsVolumeRead ? 3 : 6;
        size_t count = static_cast<size_t>(c.Nx) * c.Ny * c.Nz;
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(v->Voxels[i], c.File[header + i]) << "voxel " << i;
        // The files carry no scale, so an axis runs from 0 to its size less 1, as 3 voxels span 0
        // to 2. The data range below is that of a byte, whatever values the voxels hold.
        const float axisMax[3] = {float(c.Nx - 1), float(c.Ny - 1), float(c.Nz - 1)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v->AxisMin[i], 0.0f);
            EXPECT_EQ(v->AxisMax[i], axisMax[i]);
            EXPECT_EQ(v->Zoom[i], 1.0f);
        }
        EXPECT_EQ(v->DataMin, 0.0f);
        EXPECT_EQ(v->DataMax, 255.0f);
        EXPECT_EQ(v->Comment, nullptr);
        EXPECT_EQ(v->Template, nullptr);
        EXPECT_STREQ(v->Path, path.c_str());
        // Name is the file name in lower case without its folder, so Head.AVS becomes head.avs,
        // while Path keeps the case it was given.
        std::string lower = c.Name;
        for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_STREQ(v->Name, lower.c_str());
        VolumeCloseAll();
    }
}

struct RefusedCase {
    const char *What;
    const char *Name;
    Volume *(*Read)(const char *);
    Bytes File;
};

// The sizes are judged before the file's length: 16 voxels are far too few for 65535 x 65535 x
// 65535, yet the answer is ReadFailureNotVolume and not ReadFailureShort. The all-zero header even
// agrees with its file, as no voxels follow it, and is refused all the same.
std::vector<RefusedCase> RefusedCases() {
    return {
        {"avs zero depth", "z.avs", AvsVolumeRead, WithVoxels(AvsHeader(4, 4, 0), 16)},
        {"avs all zero", "zz.avs", AvsVolumeRead, AvsHeader(0, 0, 0)},
        {"vol zero width", "z.vol", VolVolumeRead, WithVoxels(VolHeader(0, 4, 4), 16)},
        {"vol product beyond 32-bit counts", "o.vol", VolVolumeRead,
         WithVoxels(VolHeader(65535, 65535, 65535), 16)},
        {"vol product 2^32 wraps to 0", "w.vol", VolVolumeRead,
         WithVoxels(VolHeader(65535, 65535, 2), 16)},
    };
}

// Such a header is no volume's: it asks for no memory, so a text file
// named .vol is not taken for an allocation that failed.
TEST_F(SmallVolumeTest, RefusesDimensionsThatDescribeNoVolume) {
    for (const RefusedCase &c : RefusedCases()) {
        SCOPED_TRACE(c.What);
        MessageBoxHistoryClear();
        ReadFailureClear();
        std::string path = Write(c.Name, c.File);
        EXPECT_EQ(c.Read(path.c_str()), nullptr);
        EXPECT_TRUE(MessageBoxHistory().empty());
        EXPECT_EQ(ReadFailureLast().Kind, ReadFailureNotVolume);
        EXPECT_EQ(ReadFailureLast().Path, path);
        EXPECT_EQ(VolumeList, nullptr);
    }
}

// On Linux a folder can be opened for reading and gives EISDIR only at the first read, yet it has
// to be noted as ReadFailureOpen like a missing file. Error keeps the errno value that tells the
// two apart.
TEST_F(SmallVolumeTest, MissingFileOrPathGivesNoneQuietly) {
    std::string missing = Dir + "/missing.vol";
    struct Case {
        const char *What;
        Volume *(*Read)(const char *);
        std::string Path;
        int Error;
    } cases[] = {
        {"vol missing", VolVolumeRead, missing, ENOENT},
        {"avs missing", AvsVolumeRead, missing, ENOENT},
        {"a folder is no volume", VolVolumeRead, Dir, EISDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        ReadFailureClear();
        EXPECT_EQ(c.Read(c.Path.c_str()), nullptr);
        EXPECT_EQ(ReadFailureLast().Kind, ReadFailureOpen);
        EXPECT_EQ(ReadFailureLast().Error, c.Error);
        EXPECT_EQ(ReadFailureLast().Path, c.Path);
    }
    EXPECT_EQ(VolVolumeRead(nullptr), nullptr);
    EXPECT_EQ(AvsVolumeRead(nullptr), nullptr);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_EQ(VolumeList, nullptr);
}

TEST_F(SmallVolumeTest, RawWriterWritesTheVoxelsInMemoryOrder) {
    Volume *v = VolumeCreate(2, 3, 4, "v.vol");
    ASSERT_NE(v, nullptr);
    for (size_t i = 0; i < 24; ++i) v->Voxels[i] = VoxelPattern(i);
    std::string path = Dir + "/out.raw";
    EXPECT_EQ(RawVolumeWrite(v, path.c_str()), 1);
    EXPECT_EQ(ReadBack(path), Bytes(v->Voxels, v->Voxels + 24));
    EXPECT_TRUE(MessageBoxHistory().empty());

    // An existing file is replaced, not appended to.
    EXPECT_EQ(RawVolumeWrite(v, path.c_str()), 1);
    // The size is 24 again, where appending would have made it 48.
    EXPECT_EQ(ReadBack(path).size(), 24u);
}

TEST_F(SmallVolumeTest, RawWriterRoundTripsThroughTheVolReader) {
    Volume *v = VolumeCreate(7, 5, 3, "v.vol");
    ASSERT_NE(v, nullptr);
    for (size_t i = 0; i < 105; ++i) v->Voxels[i] = VoxelPattern(i * 3);
    std::string raw = Dir + "/body.raw";
    ASSERT_EQ(RawVolumeWrite(v, raw.c_str()), 1);
    // The raw file is voxels alone, 7 x 5 x 3 = 105 of them, so a VOL header in front is what
    // makes it readable.
    Bytes file = VolHeader(7, 5, 3);
    Bytes body = ReadBack(raw);
    file.insert(file.end(), body.begin(), body.end());
    Volume *back = VolVolumeRead(Write("back.vol", file).c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Bytes(back->Voxels, back->Voxels + 105), Bytes(v->Voxels, v->Voxels + 105));
}

struct WriteFailure {
    const char *What;
    std::string Path;
    const char *Text;
};

// A failed write returns 0 and shows exactly one message. The count is asserted, not just
// expected, because the lines after it index the first entry.
TEST_F(SmallVolumeTest, RawWriterReportsFailuresOnce) {
    Volume *v = VolumeCreate(64, 64, 64, "v.vol");
    ASSERT_NE(v, nullptr);
    for (size_t i = 0; i < 64 * 64 * 64; ++i) v->Voxels[i] = VoxelPattern(i);
    std::vector<WriteFailure> failures = {
        {"missing folder", Dir + "/no/such/folder/out.raw", "Error Opening File"},
        {"a folder", Dir, "Error Opening File"},
    };
    // A full device takes the open and fails the write.
    if (std::filesystem::exists("/dev/full"))
        failures.push_back({"full device", "/dev/full", "Error Writing File"});
    for (const WriteFailure &f : failures) {
        SCOPED_TRACE(f.What);
        MessageBoxHistoryClear();
        EXPECT_EQ(RawVolumeWrite(v, f.Path.c_str()), 0);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, f.Text);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Write Raw");
    }
}

// The volume that ships for first runs must load and hold more than one
// uniform block: the structures the generator draws are checked by value.
TEST_F(SmallVolumeTest, ShippedSampleVolumeLoads) {
    std::string path = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    // 6 bytes of VOL header and one byte for each voxel, 2097158 in all.
    EXPECT_EQ(std::filesystem::file_size(path), 6u + 128u * 128u * 128u);
    Volume *v = VolVolumeRead(path.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Nx, 128);
    EXPECT_EQ(v->Ny, 128);
    EXPECT_EQ(v->Nz, 128);
    EXPECT_STREQ(v->Name, "sample.vol");
    // The bins are filled by this call, so it has to come before the count. A bin above 0 adds 1,
    // which makes values the number of different voxel values, not of voxels.
    VolumeHistogram(v);
    int values = 0;
    for (int i = 0; i < 256; ++i) values += v->Histogram[i] > 0;
    EXPECT_GT(values, 50) << "gradients give many values";
    // x runs fastest, then y, then z: one step in z is 128 * 128 = 16384 voxels further on.
    auto at = [v](int x, int y, int z) { return v->Voxels[x + 128 * (y + 128 * z)]; };
    EXPECT_EQ(at(63, 63, 63), 250) << "core";
    EXPECT_EQ(at(63 + 45, 63, 63), 0) << "hollow bubble";
    EXPECT_EQ(at(33, 33, 0), 0) << "tunnel";
    EXPECT_EQ(at(0, 0, 0), 0) << "ramp starts at 0";
    EXPECT_EQ(at(127, 127, 127), 63) << "ramp ends at 63";
    EXPECT_EQ(at(63, 63, 63 + 60), 100) << "outer shell";
    EXPECT_EQ(at(63, 63, 63 + 38), 150) << "middle shell";
}

}  // namespace
