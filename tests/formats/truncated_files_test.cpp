// Files whose headers promise far more than they hold, as damaged files and
// fuzzers make them: every reader refuses each with its own message, in a
// child process whose peak memory stays small, without allocating what the
// header promises.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
// Both macros have to be defined before gtest.h is included, since that header reads them to
// decide whether to define its own short names.
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/file_kinds.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "formats/read_out_of_memory.h"
#include "hdf_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::PutText;
using fixture::PutU16;
using fixture::PutU32;

// Peak growth of the resident size a refusal may cost: a few layers of
// work space, never the volume a header promises (gigabytes here).
const long kAllowedKiB = 64 * 1024;

// The defaults describe a child that never reported, so an early return from OpenInChild cannot
// pass for an orderly refusal.
struct Outcome {
    // The child ended by itself with status 0, so neither a crash nor a failed report counts.
    bool Exited = false;
    bool Read = false;
    std::string Messages;
    // Growth over the child's size just before the file was opened, not its total size.
    long PeakKiB = 0;
};

// Opens path as File > Open's reader for its kind does, in a child process
// with an address-space limit (left off under AddressSanitizer, whose
// shadow memory needs more); the child reports the messages shown, whether
// a volume came, and the growth of its peak resident size.
Outcome OpenInChild(const std::string &path) {
    int fds[2];
    Outcome o;
    if (pipe(fds) != 0) return o;
    // A separate process keeps a crash in a reader away from the test program, confines the
    // address-space limit to one file, and gives a peak that earlier cases cannot have raised.
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__)
        // A request for many gigabytes fails at once under this 4 GiB limit instead of being
        // granted and never touched. The shift is done in size_t because 4 << 30 does not fit an
        // int.
        rlimit limit = {size_t(4) << 30, size_t(4) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        // The fork copied the parent's state, so busy state and old messages are cleared to report
        // only what this file causes.
        BusyReset();
        MessageBoxHistoryClear();
        // If the peak cannot be read from the system, the baseline is 0.
        const long before = fixture::StatusKiB("VmHWM") > 0 ? fixture::StatusKiB("VmRSS") : 0;
        const FileKindRow *row = FileKindRowOfName(path.c_str());
        // A name without a known kind, or a kind without a reader, gives a null volume and no
        // message. Such a case would then fail on the message comparison and not pass unnoticed.
        Volume *v = row && row->Read ? ReadCatchingOutOfMemory(path.c_str(), row->Read) : nullptr;
        const long peak = fixture::StatusKiB("VmHWM") - before;
        // One digit for whether a volume came, directly followed by the growth in KiB and a
        // newline, then the messages one a line. "05120" means refused, with 5120 KiB of growth.
        std::string report = std::string(v ? "1" : "0") + std::to_string(peak) + "\n";
        for (const std::string &m : fixture::Messages()) report += m + "\n";
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        // _exit skips the exit handlers and buffered output copied from the parent, which would
        // otherwise run or be printed twice.
        _exit(0);
    }
    // The parent has to close its copy of the writing end, or read would never report the end of
    // the data and the loop below would hang.
    close(fds[1]);
    std::string report;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) report.append(chunk, size_t(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe has been read to its end; the other way round, a report larger
    // than the pipe's buffer would block the child while the parent waits for it.
    waitpid(child, &status, 0);
    o.Exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (report.empty()) return o;
    o.Read = report[0] == '1';
    const size_t line = report.find('\n');
    // The number lies between the first character and the newline: for "05120" the newline is at
    // 5, so four characters from position 1 give 5120.
    o.PeakKiB = std::atol(report.substr(1, line - 1).c_str());
    o.Messages = report.substr(line + 1);
    return o;
}

std::string Text(const Bytes &b) { return std::string(b.begin(), b.end()); }

// The two form feeds end the text header and binary values would start right after them. Nothing
// follows unless the header names another file.
Bytes AvsField(const std::string &header) {
    Bytes b;
    PutText(b, "# AVS\n" + header + "\f\f");
    return b;
}

// A .vxl with the given dimensions, one slice of the given compression and
// stored size at offset 64, and nothing more.
Bytes Vxl(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t compression, uint32_t stored) {
    Bytes b;
    PutText(b, "voxelbox");
    PutU32(b, 12);
    const uint32_t tags[][2] = {{2, nx}, {3, ny}, {4, nz}, {6, compression}, {8, 56}, {9, 60}};
    for (const auto &t : tags) {
        PutU32(b, t[0]);
        PutU32(b, t[1]);
    }
    PutU32(b, 0);
    while (b.size() < 56) b.push_back(0);
    PutU32(b, 64);      // slice start
    PutU32(b, stored);  // slice size
    // An LZW block of Clear and End: no data behind the header.
    const Bytes packed = {0x80, 0x40, 0x20};
    b.insert(b.end(), packed.begin(), packed.end());
    while (b.size() < 64 + stored) b.push_back(0);
    return b;
}

// A little-endian 8-bit TIFF of one strip at offset 8 + the directory.
Bytes Tiff(uint32_t width, uint32_t height, uint16_t compression, uint32_t stripBytes) {
    Bytes b;
    PutText(b, "II");
    PutU16(b, 42);
    PutU32(b, 8);
    const uint16_t entries = 8;
    PutU16(b, entries);
    // The header takes 8 bytes and the directory 2 + 96 + 4, so the strip is at 110. The number of
    // entries is used here and in the file, so it must match the entry calls below.
    const uint32_t data = 8 + 2 + entries * 12 + 4;
    // Every entry has a count of 1, and a SHORT is followed by two zero bytes to fill the 4-byte
    // field.
    auto entry = [&b](uint16_t tag, uint16_t type, uint32_t value) {
        PutU16(b, tag);
        PutU16(b, type);
        PutU32(b, 1);
        if (type == 3) {
            PutU16(b, value);
            PutU16(b, 0);
        } else {
            PutU32(b, value);
        }
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, compression);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(278, 4, height);
    entry(279, 4, stripBytes);
    PutU32(b, 0);
    const Bytes packed = {0x80, 0x40, 0x20};
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

Bytes BmpHeaderOnly(int32_t width, int32_t height) {
    Bytes b;
    PutText(b, "BM");
    PutU32(b, 0);
    PutU32(b, 0);
    // The pixel offset, 1078, allows for 14 + 40 bytes of headers and 256 palette colours of 4
    // bytes, but the file already ends after the 54 header bytes.
    PutU32(b, 54 + 1024);
    PutU32(b, 40);
    PutU32(b, static_cast<uint32_t>(width));
    PutU32(b, static_cast<uint32_t>(height));
    PutU16(b, 1);
    PutU16(b, 8);
    PutU32(b, 0);
    while (b.size() < 54) b.push_back(0);
    return b;
}

// The type is the third byte of the header. The 12 bytes here, two 16-bit sizes, the depth of 8
// bits and a zero descriptor complete the 18-byte Targa header, with no pixels after it.
Bytes TgaHeaderOnly(uint16_t width, uint16_t height, uint8_t type) {
    Bytes b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(b, width);
    PutU16(b, height);
    b.push_back(8);
    b.push_back(0);
    return b;
}

TEST(TruncatedFiles, EachReaderRefusesWithItsMessageInLittleMemory) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char *name;
        std::string open;            // the file opened
        // Called just before the file is opened. False means that the fixture could not be made,
        // which stops the test instead of counting as a refusal.
        std::function<bool()> make;  // writes it and its neighbours
        // Compared as a whole, so a second message or a different window title fails the case as
        // well.
        std::string message;         // every message, one a line
    };
    // Returns true so that a case can end with the call as its own result.
    auto write = [](const std::string &path, const Bytes &b) {
        fixture::WriteFile(path, b);
        return true;
    };
    const std::string fld = dir.File("big.fld"), fld2 = dir.File("wide.fld"),
                      fldAscii = dir.File("ascii.fld");
    const std::string ncLayer = dir.File("layer.nc"), ncRecords = dir.File("records.nc");
    // 46341 x 46340 is 2147441940, just below 2^31: the number of values still fits an int, but at
    // 4 bytes each the size is about 8.6 GB and does not. The lambdas in this list refer to
    // variables that live until the test ends.
    std::vector<Case> cases = {
        {"AVS field, binary, a 34-byte header of 366666666 values", fld,
         [&] { return write(fld, AvsField("dim1=366666666 dim2=1 dim3=1 data=float\n")); },
         "Could not read the data of " + fld + " | Read Field\n"},
        {"AVS field, binary, 46341 x 46340 x 1", fld2,
         [&] { return write(fld2, AvsField("ndim=3 dim1=46341 dim2=46340 dim3=1 data=float\n")); },
         "Could not read the data of " + fld2 + " | Read Field\n"},
        {"AVS field, ASCII values in a short file", fldAscii,
         [&] {
             // Two values stand against the 1600000000 that the header asks for. The header names
             // this file without a folder, so it is written beside it.
             write(dir.File("values.txt"), Bytes{'1', ' ', '2', '\n'});
             return write(fldAscii, AvsField("dim1=4000 dim2=4000 dim3=100 data=float\n"
                                             "variable 1 file=values.txt filetype=ascii\n"));
         },
         "Could not read the data of " + fldAscii + " | Read Field\n"},
        {"netCDF, the header of a large variable without its data", ncLayer,
         [&] {
             if (!fixture::NcgenFile(ncLayer, "netcdf big {\ndimensions:\n z = 400 ;\n"
                                              " y = 400 ;\n x = 400 ;\nvariables:\n"
                                              " float v(z, y, x) ;\n}\n"))
                 return false;
             Bytes b = fixture::ReadFile(ncLayer);
             // Drops exactly the 64000000 floats, 256000000 bytes, of the only variable and leaves
             // the header that describes them.
             b.resize(b.size() - size_t(400) * 400 * 400 * 4);
             return write(ncLayer, b);
         },
         "Could not read variable v | netCDF Read\n"},
        {"netCDF, a record count far beyond the records held", ncRecords,
         [&] {
             if (!fixture::NcgenFile(ncRecords, "netcdf rec {\ndimensions:\n z = UNLIMITED ;\n"
                                                " y = 3 ;\n x = 4 ;\nvariables:\n"
                                                " float v(z, y, x) ;\ndata:\n v = "
                                                "1,2,3,4,5,6,7,8,9,10,11,12,"
                                                "1,2,3,4,5,6,7,8,9,10,11,12 ;\n}\n"))
                 return false;
             Bytes b = fixture::ReadFile(ncRecords);
             // The record count is the big-endian number after the magic.
             const uint32_t records = 33554434;
             for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(records >> (24 - 8 * i));
             return write(ncRecords, b);
         },
         "Could not read variable v | netCDF Read\n"},
        {".vxl, an 80-byte LZW slice for a 46341 x 46340 layer", dir.File("big.vxl"),
         [&] { return write(dir.File("big.vxl"), Vxl(46341, 46340, 1, 1, 16)); },
         "Unknown error in decompress | Error\n"},
        {".vxl, raw slices beyond the file", dir.File("raw.vxl"),
         [&] { return write(dir.File("raw.vxl"), Vxl(40000, 40000, 1, 0, 16)); },
         "Couldn't read slice | Error\n"},
    };
    for (const char *kind : {"lzw", "plain"}) {
        const std::string first = dir.File(std::string(kind) + "01.tif");
        const uint16_t compression = std::string(kind) == "lzw" ? 5 : 1;
        // make runs long after this loop has ended, so kind and compression are captured by value,
        // while dir outlives the cases and can be captured by reference.
        cases.push_back({compression == 5 ? "TIFF, a 114-byte LZW strip for 40000 x 40000"
                                          : "TIFF, a plain strip for 40000 x 40000",
                         first,
                         [&dir, kind, compression, write] {
                             for (int i = 1; i <= 2; ++i)
                                 write(
                                     dir.File(std::string(kind) + "0" + std::to_string(i) + ".tif"),
                                     Tiff(40000, 40000, compression, 3));
                             return true;
                         },
                         "Could not open file. | File Open\n"});
    }
    // Two numbered files form the stack, each promising 900000000 bytes of pixels.
    cases.push_back({"BMP stack, header-only slices", dir.File("s01.bmp"),
                     [&] {
                         write(dir.File("s01.bmp"), BmpHeaderOnly(30000, 30000));
                         return write(dir.File("s02.bmp"), BmpHeaderOnly(30000, 30000));
                     },
                     "There was an error reading the file.  Make sure that Windows Bitmap files "
                     "are saved uncompressed with 8 bits per pixel. | File Open\n"});
    // Targa type 3 is plain grey and 11 is run-length grey. 65535 x 30000 is 1966050000 pixels a
    // slice, still within an int, so overflow alone would not give the header away.
    for (uint8_t type : {uint8_t(3), uint8_t(11)})
        cases.push_back(
            {type == 3 ? "Targa stack, header-only slices"
                       : "Targa stack, header-only run-length slices",
             dir.File("t" + std::to_string(type) + "01.tga"),
             [&dir, type, write] {
                 for (int i = 1; i <= 2; ++i)
                     write(dir.File("t" + std::to_string(type) + "0" + std::to_string(i) + ".tga"),
                           TgaHeaderOnly(65535, 30000, type));
                 return true;
             },
             "There was an error reading the file.  Make sure that Targa files are "
             "saved with 8 bits per pixel. | File Open\n"});
    cases.push_back({"HDF stack, 2-D float sets cut short", dir.File("h01.hdf"),
                     [&] {
                         for (int i = 1; i <= 2; ++i) {
                             const std::string p = dir.File("h0" + std::to_string(i) + ".hdf");
                             std::vector<float32> values(size_t(600) * 600, 1.0f);
                             if (!fixture::HdfAddSet<float32>(p, DFNT_FLOAT32, {600, 600}, values))
                                 return false;
                             Bytes b = fixture::ReadFile(p);
                             // The cut is as long as the values themselves, 600 x 600 x 4 =
                             // 1440000 bytes.
                             b.resize(b.size() - values.size() * 4);
                             write(p, b);
                         }
                         return true;
                     },
                     "Could not open file. | File Open\n"});
    cases.push_back({"raw data described by a template, far larger than the file",
                     dir.File("big.imp"),
                     [&] {
                         write(dir.File("tiny.raw"), Bytes(10, 1));
                         ImportTemplate t;
                         ImportTemplateInit(&t);
                         // The template promises 1000 x 1000 x 1000 floats, 4000000000 bytes, for
                         // a file of 10.
                         t.Nx = t.Ny = 1000;
                         t.Nz = 1000;
                         t.Type = ImportFloat;
                         t.Max = 1.0f;
                         std::string data = dir.File("tiny.raw");
                         // Name points into data's own buffer, so data has to stay alive and
                         // unchanged until the template has been written.
                         t.Name = &data[0];
                         return ImportTemplateWrite(&t, dir.File("big.imp").c_str()) == 0;
                     },
                     "An error occurred while reading the file.  The dimensions given may be "
                     "invalid. | Error\n"});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const Outcome o = OpenInChild(c.open);
        // Checked first and fatal, because the other fields mean nothing if the child did not end
        // normally.
        ASSERT_TRUE(o.Exited) << "the reader took its process down";
        EXPECT_FALSE(o.Read);
        EXPECT_EQ(o.Messages, c.message);
        EXPECT_LE(o.PeakKiB, kAllowedKiB);
    }
}

}  // namespace
