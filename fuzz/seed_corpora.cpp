// Writes the first inputs of every fuzz target into OUT/<target>/: files
// made by the program's own writers (HDF volumes, saved views, colour maps,
// import templates, LZW blocks) and small well-formed files of the formats
// it only reads, built field by field. Usage: fuzz_seeds OUT
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formats/hdf_volume_write.h"
#include "formats/import_template_file.h"
#include "formats/lzw.h"
#include "formats/raw_import.h"
#include "scene/color_map_file.h"
#include "scene/key_frames.h"
#include "scene/view_file_write.h"
#include "scene/view_lifecycle.h"
#include "scene/volume_list.h"
#include "view.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds byte strings in memory with small append helpers, one builder per format, and writes each
// as a file in the folder of its target. Out is the root that Dir and Seed put before every path,
// so main sets it and creates that folder before anything else is written. Builders that need
// offsets compute them from the fixed header sizes, and pack their pixels first so that lengths
// are known. Where a target takes leading selector bytes, main puts them in front of the format's
// own bytes.
std::string Out;

// Low byte first, whatever the machine: 0x1234 is stored as 34 12. Bits above the sixteenth are
// dropped.
void U16(Bytes &b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void U32(Bytes &b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
void Text(Bytes &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }

// The result of mkdir is ignored, so the folder may already exist and several seeds can share a
// target. It makes one level only, hence Out must exist first.
std::string Dir(const std::string &target) {
    const std::string dir = Out + "/" + target;
    mkdir(dir.c_str(), 0755);
    return dir;
}

void Seed(const std::string &target, const std::string &name, const Bytes &b) {
    std::ofstream(Dir(target) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A repeatable pattern, so every run writes the same seeds: 0, 37, 74 and so on, wrapping at i = 7
// to 259 - 256 = 3. As 37 is odd, all 256 values occur before it repeats.
Bytes Picture(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>((i * 37) & 0xFF));
    return b;
}

// The packed bytes are in a buffer handed out by LzwEncodeOpen, so they are copied before the
// encoder is closed. If either step fails the result is empty.
Bytes LzwBlock(const Bytes &in) {
    LzwEncoder *e = nullptr;
    unsigned char *packed = nullptr;
    Bytes out;
    size_t size = 0;
    if (LzwEncodeOpen(&e, in.size(), &packed) == LZW_OK &&
        LzwEncodeBlock(e, in.size(), in.data(), &size) == LZW_OK)
        out.assign(packed, packed + size);
    LzwEncodeClose(e);
    return out;
}

Bytes Vxl(int n, bool lzw) {
    Bytes slices, starts, sizes;
    // Offset of the first slice: the 8 letters, one word, eight tag pairs, the closing zero word
    // and two tables of n words. For n = 6 that is 8 + 4 + 64 + 4 + 48 = 128.
    const uint32_t data = 8 + 4 + 8 * 8 + 4 + 8 * static_cast<uint32_t>(n);
    for (int k = 0; k < n; ++k) {
        const Bytes slice = lzw ? LzwBlock(Picture(n * n)) : Picture(n * n);
        // Taken before the slice is appended, so it is the slice's own start. Raw slices of 36
        // bytes start at 128, 164, 200 and so on.
        U32(starts, data + static_cast<uint32_t>(slices.size()));
        U32(sizes, static_cast<uint32_t>(slice.size()));
        slices.insert(slices.end(), slice.begin(), slice.end());
    }
    Bytes b;
    Text(b, "voxelbox");
    U32(b, 12);
    // Where the table of starts begins, with the table of sizes 4n bytes later: 80 and 104 for n =
    // 6. Adding or removing a tag changes the 8 here and in the data offset above.
    const uint32_t tables = 12 + 8 * 8 + 4;
    const uint32_t tags[][2] = {{2, uint32_t(n)},     {3, uint32_t(n)},
                                {4, uint32_t(n)},     {6, lzw ? 1u : 0u},
                                {8, tables},          {9, tables + 4 * uint32_t(n)},
                                {0x8004, 0x3FC00000}, {0x8005, 0x42C80000}};
    for (const auto &t : tags) {
        U32(b, t[0]);
        U32(b, t[1]);
    }
    U32(b, 0);
    b.insert(b.end(), starts.begin(), starts.end());
    b.insert(b.end(), sizes.begin(), sizes.end());
    b.insert(b.end(), slices.begin(), slices.end());
    return b;
}

Bytes Tiff(int w, int h, bool lzw) {
    const Bytes pixels = lzw ? LzwBlock(Picture(w * h)) : Picture(w * h);
    Bytes b;
    Text(b, "II");
    U16(b, 42);
    U32(b, 8);
    const unsigned entries = 8;
    U16(b, entries);
    // Header, entry count, entries and the link to the next directory: 8 + 2 + 96 + 4 = 110, where
    // the single strip begins.
    const uint32_t data = 8 + 2 + entries * 12 + 4;
    auto entry = [&b](unsigned tag, unsigned type, uint32_t value) {
        U16(b, tag);
        U16(b, type);
        U32(b, 1);
        // A 16-bit value sits in the first half of the four-byte field, so two zero bytes fill the
        // rest and each entry stays 12 bytes long.
        if (type == 3) {
            U16(b, value);
            U16(b, 0);
        } else {
            U32(b, value);
        }
    };
    // TIFF wants entries in ascending tag order, and their number must match the count written
    // above. All rows are in one strip, so rows per strip equals the height.
    entry(256, 4, uint32_t(w));
    entry(257, 4, uint32_t(h));
    entry(258, 3, 8);
    entry(259, 3, lzw ? 5 : 1);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(278, 4, uint32_t(h));
    entry(279, 4, uint32_t(pixels.size()));
    U32(b, 0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes Bmp(int w, int h) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8. The file size and
    // pixel count below use this padded length.
    const int row = (w + 3) / 4 * 4;
    Bytes b;
    Text(b, "BM");
    U32(b, uint32_t(54 + 1024 + row * h));
    U32(b, 0);
    U32(b, 54 + 1024);
    U32(b, 40);
    U32(b, uint32_t(w));
    U32(b, uint32_t(h));
    U16(b, 1);
    U16(b, 8);
    // Compression, image size, two resolutions and two colour counts; zero means uncompressed with
    // the full palette of 256.
    for (int i = 0; i < 6; ++i) U32(b, 0);
    // Equal blue, green and red with a zero fourth byte make a grey ramp: entry 10 is 0x0A0A0A.
    for (int i = 0; i < 256; ++i) U32(b, uint32_t(i * 0x010101));
    const Bytes p = Picture(row * h);
    b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Targa(int w, int h, bool rle) {
    Bytes b = {0, 0, static_cast<unsigned char>(rle ? 11 : 3), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    U16(b, unsigned(w));
    U16(b, unsigned(h));
    b.push_back(8);
    b.push_back(0);
    if (!rle) {
        const Bytes p = Picture(w * h);
        b.insert(b.end(), p.begin(), p.end());
    } else {
        for (int y = 0; y < h; ++y) {
            // One run packet covers a whole row: the top bit marks a run and the low seven hold
            // its length less one, so a width of 5 gives 0x84. The width must be from 1 to 128.
            b.push_back(static_cast<unsigned char>(0x80 | (w - 1)));
            b.push_back(static_cast<unsigned char>(y));
        }
    }
    return b;
}

Bytes Prefixed(unsigned char first, const Bytes &rest) {
    Bytes b = {first};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    setenv("TESMAR_BACKEND", "headless", 1);
    Out = argv[1];
    mkdir(Out.c_str(), 0755);

    // The same 4 x 3 x 2 volume in two forms, with sizes as single bytes and as 16-bit numbers; 24
    // voxels follow in both.
    Bytes avs = {4, 3, 2}, vol;
    for (unsigned d : {4u, 3u, 2u}) U16(vol, d);
    const Bytes voxels = Picture(24);
    avs.insert(avs.end(), voxels.begin(), voxels.end());
    vol.insert(vol.end(), voxels.begin(), voxels.end());
    Seed("small_volume", "avs", Prefixed(0, avs));
    Seed("small_volume", "vol", Prefixed(1, vol));

    Seed("compressed_volume", "raw", Vxl(6, false));
    Seed("compressed_volume", "lzw", Vxl(6, true));

    // A varied input, one long run and an empty one. The two bytes in front give the decoder
    // 0x1000 = 4096 bytes of room, more than any of them needs.
    for (const Bytes &in : {Picture(300), Bytes(2000, 7), Bytes()}) {
        Bytes block = {0x10, 0x00};
        const Bytes packed = LzwBlock(in);
        block.insert(block.end(), packed.begin(), packed.end());
        Seed("lzw", "block" + std::to_string(in.size()), block);
    }

    Seed("tiff", "plain", Tiff(5, 4, false));
    Seed("tiff", "lzw", Tiff(5, 4, true));
    Seed("bmp", "grey", Bmp(5, 4));
    Seed("targa", "grey", Targa(5, 4, false));
    Seed("targa", "rle", Targa(5, 4, true));
    for (unsigned char kind = 0; kind < 3; ++kind) {
        const Bytes slice = kind == 0   ? Tiff(5, 4, true)
                            : kind == 1 ? Bytes(Bmp(5, 4))
                                        : Targa(5, 4, false);
        // The target splits what follows the kind byte at its middle, so two equal copies make
        // each of its files a complete slice.
        Bytes both = {kind};
        both.insert(both.end(), slice.begin(), slice.end());
        both.insert(both.end(), slice.begin(), slice.end());
        Seed("image_stack", "kind" + std::to_string(kind), both);
    }

    Bytes field;
    Text(field, "# AVS\nndim=3\ndim1=4\ndim2=3\ndim3=2\nnspace=3\nveclen=1\ndata=byte\n"
                "field=uniform\n\f\f");
    field.insert(field.end(), voxels.begin(), voxels.end());
    Seed("avs_field", "bytes", field);
    Bytes fieldFloat;
    Text(fieldFloat, "# AVS\nndim=3\ndim1=2\ndim2=2\ndim3=2\ndata=float\nfield=uniform\n"
                     "veclen=2\nlabel=u v\n\f\f");
    // 2 x 2 x 2 points with two components each need 16 floats; the steps in the bit pattern give
    // 1.0, 1.125, 1.25 and upward.
    for (int i = 0; i < 16; ++i) U32(fieldFloat, 0x3F800000u + uint32_t(i) * 0x100000u);
    Seed("avs_field", "floats", fieldFloat);

    Bytes raw;
    Text(raw, "Nx = 4\nNy = 3\nNz = 2\nType = Byte\nMin = 0\nMax = 255\n");
    // The zero byte ends the template text and starts the data. No Name line is written, because
    // the target adds one with its own path.
    raw.push_back(0);
    raw.insert(raw.end(), voxels.begin(), voxels.end());
    Seed("raw_import", "bytes", raw);

    Volume *v = VolumeCreate(4, 3, 2, "seed.vol");
    std::memcpy(v->Voxels, voxels.data(), voxels.size());
    v->DataMin = 1.5f;
    v->DataMax = 100.0f;
    v->Comment = nullptr;
    const std::string hdf = Dir("hdf") + "/volume";
    HdfWriteVolume(v, hdf.c_str(), 1);
    HdfWriteVolume(v, (Dir("hdf") + "/floats").c_str(), 0);

    // The volume goes with its last view, so the HDF files are written before this and v is not
    // used after ViewDestroy.
    View *view = ViewCreate(v, nullptr);
    AnimAddKeyFrame(view);
    AnimAddKeyFrame(view);
    ViewFileWrite((Dir("view_file") + "/view").c_str(), view);
    // The saved view also serves as text for the tokenizer target.
    ViewFileWrite((Dir("tokenizer") + "/view").c_str(), view);
    ColormapFileWrite((Dir("color_map") + "/map").c_str(), view);
    ViewDestroy(view);

    Bytes settings;
    Text(settings, "[Tesmar]\nVolumeDir=/tmp\nViewDir=/tmp\nImageDir=/tmp\nGamma=1.2\n"
                   "ColorTechnique=2\nProgressive=0\nWireframe=0\nPrintTitle=True\n"
                   "PrintLegend=True\nPick1=/tmp/a.vol\nPick2=/tmp/b.hdf\n");
    Seed("settings", "ini", settings);

    const std::string cdl = Out + "/seed.cdl";
    std::ofstream(cdl) << "netcdf seed {\ndimensions:\n z = 2 ;\n y = 3 ;\n x = 4 ;\n"
                          " t = UNLIMITED ;\nvariables:\n float v(z, y, x) ;\n"
                          "  v:valid_range = 0.f, 30.f ;\n short r(t, y, x) ;\ndata:\n"
                          " v = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24 ;\n"
                          " r = 1,2,3,4,5,6,7,8,9,10,11,12 ;\n}\n";
    // ncgen does not create folders, so Dir runs before the command. If the tool is absent or
    // fails, only this seed is lost: a message is printed and the exit code stays 0.
    const std::string nc = Dir("netcdf") + "/volume";
    const std::string command = "ncgen -b -k classic -o '" + nc + "' '" + cdl + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "no netCDF seed: ncgen failed\n");
    std::remove(cdl.c_str());
    return 0;
}
