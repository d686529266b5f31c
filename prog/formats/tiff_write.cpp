#include "formats/tiff_write.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

#include "formats/image_file_out.h"
#include "formats/lzw.h"
#include "formats/tiff_tags.h"
#include "imaging/gamma.h"
#include "pixmap.h"

namespace {

// Offsets of the fixed blocks that precede the strips.
const uint32_t kBitsPerSampleAt = 8;
const uint32_t kXResolutionAt = 14;
const uint32_t kYResolutionAt = 22;
const uint32_t kTransferAt = 30;
const uint32_t kStripsAt = kTransferAt + 3 * 256 * 2;  // 1566

// The field values of the image the writer stores: full resolution, RGB,
// the samples of a pixel side by side, resolution in pixels per inch.
const uint32_t kSubfileFullImage = 0;
const uint32_t kPhotometricRgb = 2;
const uint32_t kPlanarChunky = 1;
const uint32_t kResolutionInch = 2;
const int kEntryCount = 18;
const char kSoftware[] = "Tesmar 1.00";  // 12 bytes with the terminator

struct DirEntry {
    unsigned Tag;
    unsigned Type;
    uint32_t Count;
    uint32_t Value;  // the value itself when it fits in 4 bytes, else its offset
};

void PutEntry(LeWriter *w, const DirEntry &e) {
    LePutU16(w, e.Tag);
    LePutU16(w, e.Type);
    LePutU32(w, e.Count);
    // A single SHORT sits in the first two bytes of the value field.
    if (e.Type == TiffTypeShort && e.Count == 1) {
        LePutU16(w, e.Value);
        LePutU16(w, 0);
    } else {
        LePutU32(w, e.Value);
    }
}

// 65535 x (i/255)^gamma, the inverse of the gamma correction that every
// stored pixel went through; the same curve for red, green and blue.
void PutTransferFunction(LeWriter *w, float gamma) {
    uint16_t curve[256];
    for (int i = 0; i < 256; ++i) {
        double v = 65535.0 * std::pow(i / 255.0, static_cast<double>(gamma));
        if (!(v >= 0.0)) v = 0.0;
        if (v > 65535.0) v = 65535.0;
        curve[i] = static_cast<uint16_t>(v);
    }
    for (int channel = 0; channel < 3; ++channel)
        for (uint16_t value : curve) LePutU16(w, value);
}

// Rows first..first+rows-1 counted from the top of the picture, each as
// R, G, B bytes without padding.
void GatherStrip(const Pixmap *pixmap, int first, int rows, unsigned char *out) {
    const int64_t stride = (3 * static_cast<int64_t>(pixmap->Width) + 3) & ~int64_t(3);
    for (int r = 0; r < rows; ++r) {
        const int bufferRow = pixmap->Height - 1 - (first + r);
        const unsigned char *p = pixmap->Image->Bits + stride * bufferRow;
        for (int x = 0; x < pixmap->Width; ++x, p += 3) {
            *out++ = p[2];
            *out++ = p[1];
            *out++ = p[0];
        }
    }
}

struct StripTables {
    std::vector<uint32_t> Offsets;
    std::vector<uint32_t> Counts;
};

bool StripTablesAlloc(StripTables *t, size_t strips) {
    try {
        t->Offsets.assign(strips, 0);
        t->Counts.assign(strips, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Where the stream stands, or false past the 32-bit offsets a TIFF file can hold.
bool StreamOffset(std::FILE *stream, uint32_t *offset) {
    const long at = std::ftell(stream);
    if (at < 0 || static_cast<unsigned long>(at) > 0xFFFFFFFFul) return false;
    *offset = static_cast<uint32_t>(at);
    return true;
}

// Everything after the header on the created file: the fixed blocks, the
// strips, the strip tables when there is more than one strip, the Software
// and DateTime texts, the directory, and last the header's directory offset.
int TiffWriteBody(std::FILE *stream, const Pixmap *pixmap, int compress) {
    LeWriter w{stream, false};
    const int width = pixmap->Width, height = pixmap->Height;
    const int rowsPerStrip = TiffRowsPerStrip(width);
    const size_t strips = static_cast<size_t>((height + rowsPerStrip - 1) / rowsPerStrip);
    const size_t stripBytes = static_cast<size_t>(rowsPerStrip) * 3 * static_cast<size_t>(width);

    std::vector<unsigned char> strip;
    StripTables tables;
    try {
        strip.resize(stripBytes < 8192 ? 8192 : stripBytes);
    } catch (const std::bad_alloc &) {
        return TIFF_WRITE_NO_MEMORY;
    }
    if (!StripTablesAlloc(&tables, strips)) return TIFF_WRITE_NO_MEMORY;

    LePutU16(&w, 8);
    LePutU16(&w, 8);
    LePutU16(&w, 8);
    for (int i = 0; i < 2; ++i) {
        LePutU32(&w, 72);
        LePutU32(&w, 1);
    }
    PutTransferFunction(&w, GammaGet());

    LzwEncoder *encoder = nullptr;
    unsigned char *packed = nullptr;
    if (compress) {
        const int rc = LzwEncodeOpen(&encoder, stripBytes, &packed);
        if (rc == LZW_NO_MEMORY) return TIFF_WRITE_NO_MEMORY;
        if (rc != LZW_OK) return TIFF_WRITE_FAILED;
    }
    int result = TIFF_WRITE_OK;
    for (size_t s = 0; s < strips && !w.Failed; ++s) {
        const int first = static_cast<int>(s) * rowsPerStrip;
        const int rows = height - first < rowsPerStrip ? height - first : rowsPerStrip;
        const size_t bytes = static_cast<size_t>(rows) * 3 * static_cast<size_t>(width);
        if (!StreamOffset(stream, &tables.Offsets[s])) {
            result = TIFF_WRITE_FAILED;
            break;
        }
        GatherStrip(pixmap, first, rows, strip.data());
        if (compress) {
            size_t packedSize = 0;
            if (LzwEncodeBlock(encoder, bytes, strip.data(), &packedSize) != LZW_OK) {
                result = TIFF_WRITE_FAILED;
                break;
            }
            LePutBytes(&w, packed, packedSize);
            tables.Counts[s] = static_cast<uint32_t>(packedSize);
        } else {
            LePutBytes(&w, strip.data(), bytes);
            tables.Counts[s] = static_cast<uint32_t>(bytes);
        }
    }
    if (encoder) LzwEncodeClose(encoder);
    if (result != TIFF_WRITE_OK) return result;

    uint32_t offsetsAt = tables.Offsets[0], countsAt = tables.Counts[0];
    if (strips > 1) {
        if (!StreamOffset(stream, &offsetsAt)) return TIFF_WRITE_FAILED;
        for (uint32_t v : tables.Offsets) LePutU32(&w, v);
        if (!StreamOffset(stream, &countsAt)) return TIFF_WRITE_FAILED;
        for (uint32_t v : tables.Counts) LePutU32(&w, v);
    }
    uint32_t softwareAt = 0, dateAt = 0, directoryAt = 0;
    if (!StreamOffset(stream, &softwareAt)) return TIFF_WRITE_FAILED;
    LePutBytes(&w, kSoftware, sizeof kSoftware);
    if (!StreamOffset(stream, &dateAt)) return TIFF_WRITE_FAILED;
    char date[20];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return TIFF_WRITE_FAILED;
    TiffDateTimeText(local, date);
    LePutBytes(&w, date, sizeof date);

    if (!StreamOffset(stream, &directoryAt)) return TIFF_WRITE_FAILED;
    const uint32_t stripCount = static_cast<uint32_t>(strips);
    const DirEntry entries[kEntryCount] = {
        {TiffTagNewSubfileType, TiffTypeLong, 1, kSubfileFullImage},
        {TiffTagImageWidth, TiffTypeLong, 1, static_cast<uint32_t>(width)},
        {TiffTagImageLength, TiffTypeLong, 1, static_cast<uint32_t>(height)},
        {TiffTagBitsPerSample, TiffTypeShort, 3, kBitsPerSampleAt},
        {TiffTagCompression, TiffTypeShort, 1,
         compress ? kTiffCompressionLzw : kTiffCompressionNone},
        {TiffTagPhotometricInterpretation, TiffTypeShort, 1, kPhotometricRgb},
        {TiffTagStripOffsets, TiffTypeLong, stripCount, offsetsAt},
        {TiffTagSamplesPerPixel, TiffTypeShort, 1, 3},
        {TiffTagRowsPerStrip, TiffTypeLong, 1, static_cast<uint32_t>(rowsPerStrip)},
        {TiffTagStripByteCounts, TiffTypeLong, stripCount, countsAt},
        {TiffTagXResolution, TiffTypeRational, 1, kXResolutionAt},
        {TiffTagYResolution, TiffTypeRational, 1, kYResolutionAt},
        {TiffTagPlanarConfiguration, TiffTypeShort, 1, kPlanarChunky},
        {TiffTagResolutionUnit, TiffTypeShort, 1, kResolutionInch},
        {TiffTagTransferFunction, TiffTypeShort, 3 * 256, kTransferAt},
        {TiffTagSoftware, TiffTypeAscii, sizeof kSoftware, softwareAt},
        {TiffTagDateTime, TiffTypeAscii, sizeof date, dateAt},
        {TiffTagPredictor, TiffTypeShort, 1, kTiffPredictorNone},
    };
    LePutU16(&w, kEntryCount);
    for (const DirEntry &e : entries) PutEntry(&w, e);
    LePutU32(&w, 0);
    if (w.Failed || std::fseek(stream, 4, SEEK_SET) != 0) return TIFF_WRITE_FAILED;
    LePutU32(&w, directoryAt);
    return w.Failed ? TIFF_WRITE_FAILED : TIFF_WRITE_OK;
}

}  // namespace

int TiffRowsPerStrip(int width) {
    const int rows = width > 0 ? 2048 / (3 * width) : 1;
    return rows < 1 ? 1 : rows;
}

void TiffDateTimeText(const std::tm &when, char text[20]) {
    // Written digit by digit so that the text always fills exactly 19
    // characters and the terminator, whatever the fields hold.
    const int fields[6] = {when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
                           when.tm_hour,        when.tm_min,     when.tm_sec};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    const char separators[6] = {':', ':', ' ', ':', ':', '\0'};
    int at = 0;
    for (int f = 0; f < 6; ++f) {
        unsigned value = fields[f] < 0 ? 0u : static_cast<unsigned>(fields[f]);
        for (int d = widths[f] - 1; d >= 0; --d) {
            text[at + d] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        at += widths[f];
        text[at++] = separators[f];
    }
}

int TiffWrite(const char *path, Pixmap *pixmap, int compress, int /*eightBit*/) {
    if (!pixmap || !pixmap->Image || pixmap->Width < 1 || pixmap->Height < 1)
        return TIFF_WRITE_FAILED;
    std::FILE *stream = std::fopen(path, "wb");
    if (!stream) return TIFF_WRITE_FAILED;
    LeWriter w{stream, false};
    LePutBytes(&w, "II", 2);
    LePutU16(&w, 42);
    LePutU32(&w, 0);  // the directory's offset, filled in last
    int result = w.Failed ? TIFF_WRITE_FAILED : TiffWriteBody(stream, pixmap, compress);
    if (!ImageFileFinish(stream, path, result == TIFF_WRITE_OK) && result == TIFF_WRITE_OK)
        result = TIFF_WRITE_FAILED;
    return result;
}
