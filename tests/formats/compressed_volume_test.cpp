/*
 * Builds compressed volume files in memory and checks what VxlRead and VxlReadDimensions make of
 * them. RawVolume and LzwVolume fill a VxlFixture, a test may then spoil one of its fields, and
 * Build turns it into bytes that are written to a temporary directory and read back. The volume
 * list, the busy display and the message box history are global, so the test class resets them and
 * keeps one volume open. A refused or stopped read must leave that volume alone in the list and
 * the busy display ended.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/compressed_volume.h"
#include "formats/lzw.h"
#include "globals.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::LzwPack;

// Tag values are 32-bit integers, so a float is stored by its bit pattern: 1.5f becomes
// 0x3FC00000. The copy through memcpy avoids reading a float through an integer pointer, which the
// language does not allow.
uint32_t FloatBits(float x) {
    uint32_t v;
    std::memcpy(&v, &x, sizeof v);
    return v;
}

// A compressed volume file laid out field by field: magic, directory
// offset, the stored slices, the two slice tables, the comment, and the
// directory last.
struct VxlFixture {
    std::string Magic = "voxelbox";
    // Signed and independent of the number of stored slices, so a test can claim negative, zero or
    // far too large dimensions.
    int32_t Nx = 0, Ny = 0, Nz = 0;
    // Wider than a tag value, so that -1 can stand for the absence of the tag without taking up a
    // 32-bit value.
    int64_t Compression = 0;  // -1: no tag
    // These two flags leave out just the directory tags; Build writes the tables themselves in
    // either case.
    bool WithStarts = true;
    bool WithSizes = true;
    std::vector<Bytes> Stored;  // one stored slice each, raw or packed
    std::string Comment;
    std::vector<std::pair<uint32_t, uint32_t>> ExtraTags;  // written before the known ones

    // Each offset is the length of the buffer just before the part is appended. For a raw 3 x 3 x
    // 2 volume the slices start at 12 and 21, the table of starts at 30, the table of sizes at 38,
    // and the comment, or without one the directory, at 46.
    Bytes Build() const {
        Bytes b;
        fixture::PutText(b, Magic);
        fixture::PutU32(b, 0);  // directory offset, set below
        std::vector<uint32_t> starts, sizes;
        for (const Bytes &s : Stored) {
            starts.push_back(static_cast<uint32_t>(b.size()));
            sizes.push_back(static_cast<uint32_t>(s.size()));
            fixture::PutBytes(b, s);
        }
        uint32_t startsAt = static_cast<uint32_t>(b.size());
        for (uint32_t s : starts) fixture::PutU32(b, s);
        uint32_t sizesAt = static_cast<uint32_t>(b.size());
        for (uint32_t s : sizes) fixture::PutU32(b, s);
        uint32_t commentAt = static_cast<uint32_t>(b.size());
        fixture::PutText(b, Comment);
        uint32_t directoryAt = static_cast<uint32_t>(b.size());
        auto tag = [&b](uint32_t t, uint32_t v) {
            fixture::PutU32(b, t);
            fixture::PutU32(b, v);
        };
        for (const auto &t : ExtraTags) tag(t.first, t.second);
        tag(2, static_cast<uint32_t>(Nx));
        tag(3, static_cast<uint32_t>(Ny));
        tag(4, static_cast<uint32_t>(Nz));
        if (Compression >= 0) tag(6, static_cast<uint32_t>(Compression));
        if (WithStarts) tag(8, startsAt);
        if (WithSizes) tag(9, sizesAt);
        // The length goes in tag 10 and the offset in tag 11. Tag 11 must stay the last one,
        // because a test below finds its value by counting back from the end of the file.
        if (!Comment.empty()) {
            tag(10, static_cast<uint32_t>(Comment.size()));
            tag(11, commentAt);
        }
        // The end marker is 4 bytes with no value after it. The directory offset can be filled in
        // only now that its place is known; it sits at 8, right behind an 8-character magic.
        fixture::PutU32(b, 0);
        fixture::SetU32(b, 8, directoryAt);
        return b;
    }
};

// Voxels of a volume: slice z holds values that differ from their
// neighbours and from the other slices.
Bytes Layer(int nx, int ny, int z) {
    Bytes b;
    // Slice 0 begins 5, 36, 67 and slice 1 begins 22, 53, 84. Since 31 is odd, the values repeat
    // only after 256 voxels.
    for (int i = 0; i < nx * ny; ++i)
        b.push_back(static_cast<unsigned char>((i * 31 + z * 17 + 5) & 0xFF));
    return b;
}

VxlFixture RawVolume(int nx, int ny, int nz) {
    VxlFixture f;
    f.Nx = nx;
    f.Ny = ny;
    f.Nz = nz;
    f.Compression = 0;
    for (int z = 0; z < nz; ++z) f.Stored.push_back(Layer(nx, ny, z));
    return f;
}

// Every layer is packed into a stream of its own, and the depth follows from the number of layers.
VxlFixture LzwVolume(const std::vector<Bytes> &layers, int nx, int ny) {
    VxlFixture f;
    f.Nx = nx;
    f.Ny = ny;
    f.Nz = static_cast<int32_t>(layers.size());
    f.Compression = 1;
    for (const Bytes &l : layers) f.Stored.push_back(LzwPack(l));
    return f;
}

// Joins the layers with slice 0 first, the order in which a volume's voxels are expected in
// memory.
Bytes AllLayers(const std::vector<Bytes> &layers) {
    Bytes all;
    for (const Bytes &l : layers) fixture::PutBytes(all, l);
    return all;
}

// Gives each test an empty message history, an idle busy display and a volume list that holds just
// Keep.
class VxlReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        VolumeCloseAll();
        BusyReset();
        MessageBoxHistoryClear();
        // A volume already open, which a failed read must leave alone.
        Keep = VolumeCreate(2, 2, 2, "keep.vol");
        ASSERT_NE(Keep, nullptr);
        // 2 * 2 * 2 voxels of one byte each.
        std::memset(Keep->Voxels, 0, 8);
    }
    void TearDown() override {
        VolumeCloseAll();
        MessageBoxHistoryClear();
    }

    std::string Write(const std::string &name, const Bytes &bytes) {
        std::string path = Dir.File(name);
        fixture::WriteFile(path, bytes);
        return path;
    }

    // With Keep at the head and no neighbour on either side, the list holds nothing else, so a
    // half-read volume left linked in would show up here.
    void ExpectListUntouched(const std::string &what) {
        EXPECT_EQ(VolumeList, Keep) << what;
        EXPECT_EQ(Keep->Next, nullptr) << what;
        EXPECT_EQ(Keep->Prev, nullptr) << what;
    }

    // Whichever way a read ends, the busy message, the stop button and the disabled menus must all
    // be undone.
    void ExpectBusyEnded(const std::string &what) {
        EXPECT_TRUE(BusyMessageText().empty()) << what;
        EXPECT_FALSE(BusyStopButtonShown()) << what;
        EXPECT_FALSE(BusyMenusDisabled()) << what;
    }

    fixture::TempDir Dir;
    // Belongs to the volume list, so the tests do not free it themselves.
    Volume *Keep = nullptr;
};

TEST_F(VxlReadTest, ReadsRawAndLzwVolumes) {
    // Three kinds of data for the decoder: one long run, random bytes with little to compress, and
    // the regular pattern.
    const std::vector<Bytes> lzwLayers = {Bytes(64 * 48, 200), fixture::RandomBytes(64 * 48, 7),
                                          Layer(64, 48, 2)};
    struct Case {
        const char *name;
        // Some names mix upper and lower case, to tell the stored path, which keeps its case, from
        // the volume's name, which is lower-cased.
        const char *file;
        VxlFixture fixture;
        Bytes voxels;
    };
    VxlFixture capitals = RawVolume(5, 4, 3);
    capitals.Magic = "VOXELBOX";
    const Case cases[] = {
        {"raw", "Head.VXL", RawVolume(5, 4, 3),
         AllLayers({Layer(5, 4, 0), Layer(5, 4, 1), Layer(5, 4, 2)})},
        {"magic in capitals", "caps.vxl", capitals,
         AllLayers({Layer(5, 4, 0), Layer(5, 4, 1), Layer(5, 4, 2)})},
        {"single raw slice", "one.vxl", RawVolume(7, 3, 1), Layer(7, 3, 0)},
        {"lzw", "Packed.Vxl", LzwVolume(lzwLayers, 64, 48), AllLayers(lzwLayers)},
        {"one value, 256 x 256", "flat.vxl", LzwVolume({Bytes(256 * 256, 9)}, 256, 256),
         Bytes(256 * 256, 9)},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        std::string path = Write(c.file, c.fixture.Build());
        Volume *v = VxlRead(path.c_str());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        // A volume read successfully becomes the head of the list. Nothing here closes those of
        // earlier rounds before TearDown.
        EXPECT_EQ(VolumeList, v) << c.name;
        EXPECT_EQ(v->Nx, c.fixture.Nx) << c.name;
        EXPECT_EQ(v->Ny, c.fixture.Ny) << c.name;
        EXPECT_EQ(v->Nz, c.fixture.Nz) << c.name;
        // The axes run from 0 to the number of voxels less one, so a width of 5 ends at 4.
        EXPECT_FLOAT_EQ(v->AxisMax[0], static_cast<float>(c.fixture.Nx - 1)) << c.name;
        EXPECT_FLOAT_EQ(v->AxisMax[2], static_cast<float>(c.fixture.Nz - 1)) << c.name;
        EXPECT_FLOAT_EQ(v->AxisMin[1], 0.0f) << c.name;
        // Stops before the comparison if the sizes disagree, because memcmp goes by the length of
        // the expected bytes.
        ASSERT_EQ(c.voxels.size(), static_cast<size_t>(v->Nx) * v->Ny * v->Nz) << c.name;
        EXPECT_EQ(std::memcmp(v->Voxels, c.voxels.data(), c.voxels.size()), 0) << c.name;
        EXPECT_STREQ(v->Path, path.c_str()) << c.name;
        std::string lower = c.file;
        for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_STREQ(v->Name, lower.c_str()) << c.name;
        // Without range tags in the directory the data range is 0 to 255.
        EXPECT_FLOAT_EQ(v->DataMin, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(v->DataMax, 255.0f) << c.name;
        // Every voxel has to be counted once, so the bins add up to the volume's size.
        int64_t counted = 0;
        for (int i = 0; i < 256; ++i) counted += v->Histogram[i];
        EXPECT_EQ(counted, static_cast<int64_t>(c.voxels.size())) << c.name;
        EXPECT_EQ(v->Histogram[c.voxels[0]] > 0, true) << c.name;
        ExpectBusyEnded(c.name);
    }
}

TEST_F(VxlReadTest, DirectoryCarriesRangeCommentAndSkipsOtherTags) {
    VxlFixture f = RawVolume(3, 3, 2);
    // Values that look like tags: a reader that skipped a tag without its
    // value would take them as dimensions.
    f.ExtraTags = {{5, 2},
                   {7, 4},
                   {0x8006, 3},
                   {0x9000, 2},
                   {12345, 4},
                   {0x8004, FloatBits(1.5f)},
                   {0x8005, FloatBits(-20.25f)}};
    f.Comment = "CT scan, 3 mm";
    std::string path = Write("tags.vxl", f.Build());
    Volume *v = VxlRead(path.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_EQ(v->Nx, 3);
    EXPECT_EQ(v->Nz, 2);
    // Tags 0x8004 and 0x8005 carry the range. The minimum here is larger than the maximum, which
    // shows that the two are taken as stored, neither sorted nor clamped.
    EXPECT_FLOAT_EQ(v->DataMin, 1.5f);
    EXPECT_FLOAT_EQ(v->DataMax, -20.25f);
    ASSERT_NE(v->Comment, nullptr);
    EXPECT_STREQ(v->Comment, "CT scan, 3 mm");
}

TEST_F(VxlReadTest, CommentPastTheEndIsDroppedWithANotice) {
    VxlFixture f = RawVolume(3, 3, 2);
    f.Comment = "lost";
    // The file ends with the 4-byte value of tag 11 and the 4-byte end marker, so that value
    // starts 8 bytes before the end.
    Bytes b = f.Build();
    // Point the comment past the end of the file: its offset is the value
    // of tag 11, the last tag before the end marker.
    fixture::SetU32(b, b.size() - 8, static_cast<uint32_t>(b.size() + 100));
    std::string path = Write("comment.vxl", b);
    Volume *v = VxlRead(path.c_str());
    // A lost comment is not fatal: the volume is still returned, with a null comment and a single
    // message.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Comment, nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Couldnt read comment");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
}

TEST_F(VxlReadTest, RefusedFilesLeaveTheListAsItWas) {
    const Bytes layer = Layer(8, 8, 0);
    // One byte more and one byte less than the 64 of a layer, to test the decoded length at its
    // exact limits.
    Bytes tooLong = layer;
    tooLong.push_back(1);
    Bytes tooShort(layer.begin(), layer.end() - 1);

    struct Case {
        const char *name;
        Bytes file;
        const char *message;  // null: refused without a message
    };
    std::vector<Case> cases;
    // Builds the bytes at once, so the caller can go on changing the same fixture for its next
    // case.
    auto add = [&cases](const char *name, const VxlFixture &f, const char *message) {
        cases.push_back({name, f.Build(), message});
    };
    {
        VxlFixture f = RawVolume(4, 4, 2);
        f.Magic = "voxelbag";
        add("wrong magic", f, "File isn't Tesmar");
    }
    cases.push_back({"shorter than the magic", {'v', 'o', 'x'}, "File isn't Tesmar"});
    {
        VxlFixture f = RawVolume(4, 4, 2);
        f.Nx = 0;
        add("zero width", f, "Bad dimensions");
        f = RawVolume(4, 4, 2);
        f.Nz = -3;
        add("negative depth", f, "Bad dimensions");
        f = RawVolume(4, 4, 2);
        f.Nx = f.Ny = f.Nz = 100000;
        add("more voxels than a volume holds", f, "Bad dimensions");
        f = RawVolume(4, 4, 2);
        // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; a size check done in that width
        // would let it pass.
        f.Nx = 65536;
        f.Ny = 65536;
        f.Nz = 1;
        add("slice size overflowing 32 bits", f, "Bad dimensions");
    }
    {
        VxlFixture f = RawVolume(4, 4, 2);
        f.WithStarts = false;
        add("no slice start table", f, "Couldn't find slice starts");
        f = RawVolume(4, 4, 2);
        // 16 million voxels pass the dimension check, but a table of a million starts needs
        // 4000000 bytes, far more than the file has.
        f.Nz = 1000000;
        add("slice start table past the end", f, "Couldn't find slice starts");
    }
    {
        // The last slice holds 100 of its 256 bytes, and the table and
        // directory after it are shorter than the missing rest.
        VxlFixture f = RawVolume(16, 16, 3);
        // 156 bytes of the slice are missing, and what follows it is 68 bytes long: 12 for each
        // table and 44 for the directory. Reading on past the slice therefore meets the end of the
        // file.
        f.Stored[2].resize(100);
        f.WithSizes = false;
        add("raw slice shorter than the file says", f, "Couldn't read slice");
    }
    {
        VxlFixture f = RawVolume(4, 4, 2);
        f.Compression = 2;
        add("unknown compression", f, "Unknown compression");
        f.Compression = -1;
        add("no compression tag", f, "Unknown compression");
    }
    {
        VxlFixture f = LzwVolume({layer, layer}, 8, 8);
        // The first slice stays good, so the failure comes after one slice has already been
        // decoded.
        f.Stored[1] = LzwPack(tooLong);
        add("slice decoding to more than a layer", f, "Unknown error in decompress");
        f.Stored[1] = LzwPack(tooShort);
        add("slice decoding to less than a layer", f, "Unknown error in decompress");
        // Shortens the stream left over from the case before, so the order of these cases matters.
        f.Stored[1] = Bytes(f.Stored[1].begin(), f.Stored[1].end() - 2);
        add("slice cut before its end code", f, "Unknown error in decompress");
        // As 9-bit codes from the high bit down, the bytes read 001000001 001000001 with six bits
        // to spare.
        f.Stored[1] = {0x20, 0x90, 0x40};  // codes 65, 65 without a Clear first
        add("slice not starting with Clear", f, "Unknown error in decompress");
        // Starts again from two good slices, so the missing size tag is the one thing wrong.
        f = LzwVolume({layer, layer}, 8, 8);
        f.WithSizes = false;
        add("lzw without slice sizes", f, nullptr);
    }

    for (const Case &c : cases) {
        // Cleared for each file, because the checks below count exactly one message and expect the
        // busy display to be idle.
        MessageBoxHistoryClear();
        BusyReset();
        std::string path = Write("bad.vxl", c.file);
        EXPECT_EQ(VxlRead(path.c_str()), nullptr) << c.name;
        if (c.message) {
            ASSERT_EQ(MessageBoxHistory().size(), 1u) << c.name;
            EXPECT_EQ(MessageBoxHistory()[0].text, c.message) << c.name;
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Error") << c.name;
        } else {
            EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        }
        ExpectListUntouched(c.name);
        ExpectBusyEnded(c.name);
    }

    MessageBoxHistoryClear();
    EXPECT_EQ(VxlRead(Dir.File("missing.vxl").c_str()), nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Could not open file");
    ExpectListUntouched("missing file");
}

// VxlReadDimensions reports failure by its result alone: unlike VxlRead, it must show no message
// for a wrong magic or a missing file.
TEST_F(VxlReadTest, DimensionsForTheInfoDialog) {
    int nx = -1, ny = -1, nz = -1;
    std::string path = Write("info.vxl", RawVolume(6, 5, 4).Build());
    EXPECT_EQ(VxlReadDimensions(path.c_str(), &nx, &ny, &nz), 1);
    EXPECT_EQ(nx, 6);
    EXPECT_EQ(ny, 5);
    EXPECT_EQ(nz, 4);

    // Missing tags count 0: a file whose directory is just the end marker.
    Bytes empty;
    fixture::PutText(empty, "voxelbox");
    fixture::PutU32(empty, 12);
    fixture::PutU32(empty, 0);
    path = Write("empty.vxl", empty);
    EXPECT_EQ(VxlReadDimensions(path.c_str(), &nx, &ny, &nz), 1);
    // The variables still held 6, 5 and 4 from the first file, so the reader has to write the
    // zeros itself.
    EXPECT_EQ(nx + ny + nz, 0);

    VxlFixture bad = RawVolume(6, 5, 4);
    bad.Magic = "notvoxel";
    path = Write("bad.vxl", bad.Build());
    EXPECT_EQ(VxlReadDimensions(path.c_str(), &nx, &ny, &nz), 0);
    EXPECT_EQ(nx + ny + nz, 0);
    EXPECT_EQ(VxlReadDimensions(Dir.File("none.vxl").c_str(), &nx, &ny, &nz), 0);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

}  // namespace

// A stop gives null just as a refused file does, but without a message, since the user asked for
// it. Raw and packed volumes must both behave this way.
TEST_F(VxlReadTest, StopDuringDecompressionDropsTheVolumeSilently) {
    const std::vector<Bytes> layers = {Bytes(16 * 8, 1), Bytes(16 * 8, 2), Bytes(16 * 8, 3),
                                       Bytes(16 * 8, 4)};
    const struct {
        const char *name;
        VxlFixture fixture;
    } cases[] = {
        {"raw", RawVolume(16, 8, 4)},
        {"lzw", LzwVolume(layers, 16, 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(std::string(c.name) + ".vxl", c.fixture.Build());
        BusyStopAtPoll(2);
        EXPECT_EQ(VxlRead(path.c_str()), nullptr);
        // Put back right after the read, so that the setting does not carry over into later reads.
        BusyStopAtPoll(0);
        ExpectListUntouched(c.name);
        ExpectBusyEnded(c.name);
        EXPECT_TRUE(MessageBoxHistory().empty());
    }
}
