// tesmar-render run as a program on volumes of every kind, made by the
// outside tools or libraries of each format, its images read back by
// ImageMagick.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
// Both macros have to be set before the gtest header is included, or its own FAIL and SUCCEED
// would clash with the HDF names.
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "hdf_fixture.h"
#include "image_export_fixture.h"

namespace {

using fixture::Bytes;

// The build supplies TESMAR_BINARY_DIR as a string literal, so the tests run the program from the
// build tree and not one found on the search path.
const std::string kTool = std::string(TESMAR_BINARY_DIR) + "/tesmar-render";

// The arguments reach a shell as they are, so callers put paths in single quotes themselves. Input
// comes from /dev/null, so the tool can't wait for someone to type.
imagefix::CommandOutput RunTool(const std::string &arguments) {
    return imagefix::RunCapture("'" + kTool + "' " + arguments + " </dev/null");
}

// The fixture volumes are kNx x kNy x kNz voxels, x fastest.
const int kNx = 16, kNy = 12, kNz = 10;

// A block of inside voxels in a surround of outside ones. The block lies in
// the middle of each axis, so that a reader that turns its slices over reads
// the same volume.
Bytes BlockVoxels(unsigned char inside, unsigned char outside) {
    // The block covers x 4 to 11, y 3 to 8 and z 3 to 6, which is 8 * 6 * 4 = 192 of the 1920
    // voxels. Turning an axis over maps each range onto itself, for example z to 9 - z. Changing a
    // bound or a dimension alone would break that symmetry.
    Bytes b;
    for (int z = 0; z < kNz; ++z)
        for (int y = 0; y < kNy; ++y)
            for (int x = 0; x < kNx; ++x)
                b.push_back((x > 3 && x < 12 && y > 2 && y < 9 && z > 2 && z < 7) ? inside
                                                                                  : outside);
    return b;
}

std::string WriteAvs(const fixture::TempDir &dir, const std::string &name, const Bytes &voxels) {
    // The file is three size bytes followed by the voxels, 3 + 1920 = 1923 bytes here. Each
    // dimension has to fit in one byte.
    Bytes b = {kNx, kNy, kNz};
    fixture::PutBytes(b, voxels);
    const std::string path = dir.File(name);
    fixture::WriteFile(path, b);
    return path;
}

// A bright block in a dim surround.
std::string WriteSmallVolume(const fixture::TempDir &dir) {
    return WriteAvs(dir, "block.avs", BlockVoxels(230, 40));
}

// Only the tool's standard error, and its exit status.
imagefix::CommandOutput RunToolErrors(const std::string &arguments) {
    // The order of the redirections matters: standard error first takes over the captured output,
    // and only then is standard output thrown away. The other way round, both would go to
    // /dev/null.
    return imagefix::RunCapture("{ '" + kTool + "' " + arguments +
                                " </dev/null 2>&1 >/dev/null; }");
}

// Counts line ends, so a last line without one is not included.
int Lines(const std::string &text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Empty text gives true, which is why the caller checks the number of lines first.
bool AllTimes(const std::string &text) {
    // Each line a number of milliseconds: digits, one point, digits.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Without a final line end, end is npos and the length is huge; substr then stops at the
        // end of the text.
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line.find_first_not_of("0123456789.") != std::string::npos)
            return false;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

// The tool prints one time for each repeat and picks the image format from the extension. The
// first case gives no size and so checks the default of 256 x 256; the others also vary the order
// of the options.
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
        {small, "--threads 3 --size 40 30", "threads.bmp", 40, 30, 1},
    };
    // The sample volume is optional: where it is absent, the case is left out and the test does
    // not fail.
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
        // More than one colour byte in twenty must be non-zero. At 40 x 30 there are 3600 bytes,
        // so at least 181 are needed.
        EXPECT_GT(lit, static_cast<int>(rgb.size() / 20));
    }
}

// The first picture becomes the reference for the rest. The list ends with a second BMP, so a
// render that changed from run to run would fail even within one format.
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

// Every fixture holds the block (255 in 0) and, first where its format holds
// several volumes, the block turned inside out, so that a render shows which
// of the two was read.
struct KindFixtures {
    // Only a reference is kept, so the directory has to outlive this object. The file names are
    // fixed, and each method puts its file into that directory and returns the path to open.
    explicit KindFixtures(const fixture::TempDir &dir) : dir(dir) {}

    std::string Hdf() {
        const std::string path = dir.File("two.hdf");
        // The slowest axis comes first, which matches voxels stored with x fastest.
        const std::vector<int32> dims = {kNz, kNy, kNx};
        const Bytes inverted = BlockVoxels(0, 255), block = BlockVoxels(255, 0);
        // The order of these two calls numbers the sets: the inverted block is data set 1 and the
        // block data set 2.
        EXPECT_TRUE(fixture::HdfAddSet(path, DFNT_UINT8, dims, inverted));
        EXPECT_TRUE(fixture::HdfAddSet(path, DFNT_UINT8, dims, block));
        return path;
    }
    std::string Netcdf() {
        const std::string path = dir.File("two.nc");
        // ncgen turns this text into a binary file. In CDL the last dimension varies fastest, so
        // (z, y, x) takes the voxels in the order BlockVoxels makes them. The variables are short,
        // so this case also covers values wider than a byte.
        EXPECT_TRUE(fixture::NcgenFile(
            path, "netcdf two {\ndimensions:\n z = " + std::to_string(kNz) +
                      " ; y = " + std::to_string(kNy) + " ; x = " + std::to_string(kNx) +
                      " ;\nvariables:\n short inverted(z, y, x) ;\n short block(z, y, x) ;\n"
                      "data:\n inverted = " +
                      CdlValues(BlockVoxels(0, 255)) +
                      " ;\n block = " + CdlValues(BlockVoxels(255, 0)) + " ;\n}\n"));
        return path;
    }
    // The raw bytes and the import template that describes them.
    std::string Template() {
        const std::string raw = dir.File("block.raw"), path = dir.File("block.imp");
        fixture::WriteFile(raw, BlockVoxels(255, 0));
        ImportTemplate t;
        ImportTemplateInit(&t);
        // The name is allocated with strdup and so has to be released with free, after the
        // template has been written. Fields not set here keep what ImportTemplateInit gave them.
        t.Name = strdup(raw.c_str());
        t.Nx = kNx;
        t.Ny = kNy;
        t.Nz = kNz;
        EXPECT_EQ(ImportTemplateWrite(&t, path.c_str()), 0);
        std::free(t.Name);
        return path;
    }
    // SLICE01.TIF to SLICE10.TIF, one greyscale layer each; the fourth names
    // the series.
    std::string TiffStack() {
        const Bytes voxels = BlockVoxels(255, 0);
        const std::string pgm = dir.File("layer.pgm");
        // One layer is 16 * 12 = 192 bytes, and layer z starts at 192 * z in the voxels.
        const size_t layer = static_cast<size_t>(kNx) * kNy;
        for (int z = 0; z < kNz; ++z) {
            const auto first = voxels.begin() + static_cast<std::ptrdiff_t>(layer * z);
            fixture::WritePgm(pgm, Bytes(first, first + static_cast<std::ptrdiff_t>(layer)), kNx,
                              kNy);
            char name[32];
            // File numbers start at 1, so the block, in z 3 to 6, shows in SLICE04 to SLICE07. The
            // two-digit padding keeps all the names the same length.
            std::snprintf(name, sizeof name, "SLICE%02d.TIF", z + 1);
            EXPECT_TRUE(fixture::Run("convert '" + pgm +
                                     "' -depth 8 -type Grayscale -compress None '" +
                                     dir.File(name) + "'"));
        }
        // The path returned is neither the first nor the last slice, so the tool has to find the
        // start of the series by itself.
        return dir.File("SLICE04.TIF");
    }
    // Two byte components per point, one after the other.
    std::string Field() {
        Bytes b;
        // Two form feeds end the text header, and the binary data starts right after them.
        // veclen=2 announces the two components, so 1920 points take 3840 bytes.
        fixture::PutText(b, "# AVS field file\nndim=3 dim1=" + std::to_string(kNx) +
                                " dim2=" + std::to_string(kNy) + " dim3=" + std::to_string(kNz) +
                                " veclen=2 data=byte field=uniform\n\f\f");
        const Bytes inverted = BlockVoxels(0, 255), block = BlockVoxels(255, 0);
        for (size_t i = 0; i < block.size(); ++i) {
            b.push_back(inverted[i]);
            b.push_back(block[i]);
        }
        const std::string path = dir.File("two.fld");
        fixture::WriteFile(path, b);
        return path;
    }

    static std::string CdlValues(const Bytes &voxels) {
        std::string text;
        // The separator is left out before the first value. to_string sees the byte as an integer,
        // so 255 is written as digits and not as a character.
        for (unsigned char v : voxels) text += (text.empty() ? "" : ", ") + std::to_string(v);
        return text;
    }

    const fixture::TempDir &dir;
};

// The picture of a render at 40 x 30, checked for its size; empty when the
// tool failed.
Bytes RenderedRgb(const fixture::TempDir &dir, const std::string &volume,
                  const std::string &options) {
    const std::string image = dir.File("render.bmp");
    // The calls share one file name. Without the removal, a tool that wrote nothing could be
    // credited with the picture of an earlier call.
    std::remove(image.c_str());
    const imagefix::CommandOutput out =
        RunTool("'" + volume + "' " + options + " --size 40 30 -o '" + image + "'");
    EXPECT_TRUE(out.ok) << out.text;
    if (!out.ok) return {};
    EXPECT_EQ(imagefix::IdentifySize(image), "40 30");
    return imagefix::DecodeRgb(dir, image);
}

TEST(TesmarRender, OpensEveryKindOfVolume) {
    if (!fixture::HaveConvert() || !fixture::HaveNcgen())
        GTEST_SKIP() << "ImageMagick or ncgen is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // What the two volumes look like, read from the simplest kind.
    const Bytes block = RenderedRgb(dir, WriteAvs(dir, "block.avs", BlockVoxels(255, 0)), "");
    const Bytes inverted = RenderedRgb(dir, WriteAvs(dir, "inverted.avs", BlockVoxels(0, 255)), "");
    // These checks give the comparisons below their meaning: an empty reference would equal the
    // empty result of a failed render, and two equal pictures could not show which volume was
    // read.
    ASSERT_EQ(block.size(), 3u * 40 * 30);
    ASSERT_NE(block, inverted);

    KindFixtures make(dir);
    // These files are made once and used by several cases. HdfAddSet adds to the file it is given,
    // so another call of Hdf() in the same directory would not start from an empty file.
    const std::string hdf = make.Hdf(), nc = make.Netcdf(), field = make.Field();
    struct Case {
        std::string volume, options;
        // Refers to block or inverted above, which live longer than the table.
        const Bytes &expected;
    };
    const Case cases[] = {
        {hdf, "", inverted},
        {hdf, "--dataset 2", block},
        {hdf, "--dataset 1", inverted},
        {nc, "", inverted},
        {nc, "--dataset 2", block},
        {make.Template(), "", block},
        {make.TiffStack(), "", block},
        {field, "", inverted},
        {field, "--dataset 2", block},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume + " " + c.options);
        EXPECT_TRUE(RenderedRgb(dir, c.volume, c.options) == c.expected);
    }
}

// A volume that can't be read must give exit status 1 and exactly one line on standard error,
// starting with the given text. No image is decoded, so ImageMagick is not needed.
TEST(TesmarRender, BadVolumesGiveOneLineAndStatusOne) {
    if (!fixture::HaveNcgen()) GTEST_SKIP() << "ncgen is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    KindFixtures make(dir);
    const std::string hdf = make.Hdf(), nc = make.Netcdf(), field = make.Field();
    // Half of each file.
    const auto truncated = [&](const std::string &path, const std::string &name) {
        // Cutting keeps the start of the file. The AVS volume shrinks from 1923 to 961 bytes: its
        // size bytes still promise 1920 voxels, but only 958 follow.
        Bytes b = fixture::ReadFile(path);
        b.resize(b.size() / 2);
        fixture::WriteFile(dir.File(name), b);
        return dir.File(name);
    };
    const std::string avs = WriteAvs(dir, "whole.avs", BlockVoxels(255, 0));
    // This file exists, so its refusal is about the extension. The file called scan, without one,
    // is never made: its name alone brings the message.
    fixture::WriteFile(dir.File("scan.xyz"), Bytes(64, 1));
    struct Case {
        std::string arguments, line;
    };
    const Case cases[] = {
        {"'" + dir.File("none.vol") + "'", "tesmar-render: could not read the volume "},
        {"'" + dir.File("none.fld") + "'", "tesmar-render: FieldRead: Could not open "},
        {"'" + dir.File("scan.xyz") + "'",
         "tesmar-render: volumes of the kind \".xyz\" cannot be read by this tool"},
        {"'" + dir.File("scan") + "'",
         "tesmar-render: a volume without an extension cannot be read by this tool"},
        {"'" + truncated(avs, "short.avs") + "'", "tesmar-render: could not read the volume "},
        // Without its data descriptors the file shows no 3-D set: it is taken
        // for one slice of a series that is not there.
        {"'" + truncated(hdf, "short.hdf") + "'",
         "tesmar-render: File Open: Tesmar tried to read in this data as a series of slices"},
        {"'" + truncated(field, "short.fld") + "'", "tesmar-render: Read Field: "},
        {"'" + hdf + "' --dataset 3", "tesmar-render: --dataset 3 is not in a file of 2 data sets"},
        {"'" + nc + "' --dataset 3", "tesmar-render: --dataset 3 is not in a file of 2 data sets"},
        {"'" + field + "' --dataset 3",
         "tesmar-render: --dataset 3 is not in a file of 2 data sets"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const imagefix::CommandOutput out =
            RunToolErrors(c.arguments + " -o '" + dir.File("x.bmp") + "'");
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(Lines(out.text), 1) << out.text;
        // rfind with position 0 can match only at the start of the text, so this is a test for a
        // prefix.
        EXPECT_EQ(out.text.rfind(c.line, 0), 0u) << out.text;
    }
    EXPECT_FALSE(imagefix::FileExists(dir.File("x.bmp")));
}

// Covers failures at every stage: reading the volume, loading a view, writing the image and
// parsing options. The message may stand anywhere in the captured output, which allows for other
// text around it.
TEST(TesmarRender, FailuresExitWithTheMessage) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string volume = WriteSmallVolume(dir);
    fixture::WriteFile(dir.File("scan.hdf"), Bytes(64, 0));
    // The view file exists and can be opened, but holds nothing except an end token, so it reaches
    // the parser's own error and not the one for a missing file.
    fixture::WriteFile(dir.File("bad.tvw"), Bytes{'E', 'n', 'd', '\n'});
    struct Case {
        std::string arguments, message;
    };
    // Most cases use a good volume, so the failure comes from the one argument that is wrong. The
    // extension .tiff is refused although .tif is accepted, and --dataset 0 is refused because
    // data sets count from 1.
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
        {"'" + volume + "' --dataset 0 -o x.bmp", "--dataset"},
        {"'" + volume + "' --threads -2 -o x.bmp", "--threads"},
        {"'" + volume + "' --bogus -o x.bmp", "unknown option --bogus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const imagefix::CommandOutput out = RunTool(c.arguments);
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.text.find(c.message), std::string::npos) << out.text;
    }
    // Checked once after all the cases, so an image left in the directory by any of them fails the
    // test.
    EXPECT_FALSE(imagefix::FileExists(dir.File("x.bmp")));
    EXPECT_FALSE(imagefix::FileExists(dir.File("x.tiff")));
}

}  // namespace
