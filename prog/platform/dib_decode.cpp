// Decoding of 1-, 4-, 8-, 24- and 32-bit and RLE8 device-independent
// bitmaps, with every size and offset checked against the header, and the
// pixel format conversions shared by the blits.
#include "platform/dib_decode.h"

#include <cstring>
#include <unordered_map>

#include "platform/screen.h"

namespace {

// Larger pictures than this are refused: 2^26 pixels (a decoded picture of
// 256 MB at most) keeps every size computed from a header small and sane.
constexpr int64_t kMaxDibPixels = int64_t(1) << 26;
// Applies to each side, together with the pixel limit: 65536 by 1024 is exactly 2^26 and passes,
// 65536 by 1025 does not.
constexpr int kMaxDibSide = 1 << 16;

// A zero or too large biClrUsed means the full table, so the count never exceeds 256. For 4 bits,
// 0 and 17 both give 16, while 5 gives 5.
int ColourTableCount(const BITMAPINFOHEADER &h) {
    if (h.biBitCount > 8) return 0;
    int full = 1 << h.biBitCount;
    if (h.biClrUsed == 0 || h.biClrUsed > (DWORD)full) return full;
    return (int)h.biClrUsed;
}

// Red goes in the high byte, the reverse of a COLORREF: RGB(255, 0, 0) is 0x0000FF, but its pixel
// is 0xFF0000.
uint32_t PackRgb(int r, int g, int b) {
    return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

// Device pixel for a colour of a true-colour DIB, cached per colour since
// the nearest-colour search on 8 bits is slow.
struct ColourMapper {
    DcRec *dc;
    int targetBpp;
    std::unordered_map<uint32_t, uint32_t> memo;

    uint32_t Map(COLORREF c) {
        if (targetBpp == 32) return PackRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        // 384 is half of 3 * 256: grey 128 sums to 384 and gives 1, grey 127 sums to 381 and gives
        // 0.
        if (targetBpp == 1) return (GetRValue(c) + GetGValue(c) + GetBValue(c)) >= 384 ? 1u : 0u;
        auto it = memo.find(c);
        if (it != memo.end()) return it->second;
        uint32_t v = dc && dc->surface && dc->surface->bitsPerPixel == 8
                         ? DcDibColourToPixel(dc, c)
                         : (uint32_t)ScreenNearestSteadyIndex(c);
        memo.emplace(c, v);
        return v;
    }
};

// Data that stops early is no error: what was decoded so far stands, and the pixels not reached
// keep 0 in `written`.
bool DecodeRle8(const uint8_t *data, size_t size, const uint32_t *table, int tableCount,
                DibImage *out) {
    int w = out->width, h = out->height;
    out->written.assign((size_t)w * h, 0);
    int x = 0, row = 0;  // row counts from the bottom
    size_t i = 0;
    // Pixels outside the picture are dropped, but x still advances, so a long run is clipped at
    // the right edge and does not wrap. Row 0 is the bottom one: in a picture 10 high it lands in
    // row 9 of the output. An index beyond the table takes entry 0.
    auto put = [&](int index) {
        if (x < w && row < h) {
            size_t at = (size_t)(h - 1 - row) * w + x;
            out->pixels[at] = table[index < tableCount ? index : 0];
            out->written[at] = 1;
        }
        ++x;
    };
    while (i + 1 < size) {
        int count = data[i], value = data[i + 1];
        i += 2;
        // A run: the bytes 3, 7 put three pixels of table entry 7.
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++row;
            break;
        case 1:  // end of picture
            return true;
        case 2:  // move right and up
            // The move needs two more bytes. The sequence 0, 2, 5, 1 goes 5 right and 1 up, and
            // the pixels passed over stay unwritten.
            if (i + 1 >= size) return true;
            x += data[i];
            row += data[i + 1];
            i += 2;
            break;
        default: {  // literal run, padded to an even length
            int n = value;
            // A literal run cut off by the end of the data is shortened to the bytes that are
            // there.
            if (i + n > size) n = (int)(size - i);
            for (int k = 0; k < n; ++k) put(data[i + k]);
            // Steps over the padding as well: a run of 3 takes 4 bytes.
            i += (size_t)value + (value & 1);
            break;
        }
        }
        if (row >= h) return true;
    }
    return true;
}

}  // namespace

// Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
// bytes.
int64_t DibStride(int width, int bitCount) { return (((int64_t)width * bitCount + 31) / 32) * 4; }

// Longer headers pass too, but only the first 40 bytes are looked at. The range check on biHeight
// comes before the negation, which keeps the negation from overflowing.
bool DibHeaderValid(const BITMAPINFOHEADER &h) {
    if (h.biSize < 40) return false;
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide) return false;
    if (h.biHeight == 0 || h.biHeight > kMaxDibSide || h.biHeight < -kMaxDibSide) return false;
    int64_t height = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
    if ((int64_t)h.biWidth * height > kMaxDibPixels) return false;
    switch (h.biCompression) {
    case BI_RGB:
        return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
               h.biBitCount == 32;
    case BI_RLE8:
        // Run-length data is bottom-up and its size must be known.
        return h.biBitCount == 8 && h.biHeight > 0 && h.biSizeImage > 0;
    default: return false;
    }
}

// `out` is untouched when this fails. For uncompressed data no length is known here, so the caller
// must supply DibStride times the height in bytes; RLE data is read up to biSizeImage.
bool DibDecode(DcRec *dc, int targetBpp, const BITMAPINFO *info, const void *bits, UINT usage,
               DibImage *out) {
    if (!info || !bits) return false;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (!DibHeaderValid(h)) return false;
    out->width = h.biWidth;
    out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out->pixels.assign((size_t)out->width * out->height, 0);
    out->written.clear();

    ColourMapper mapper{dc, targetBpp, {}};
    // The table follows the header at its stated size, which may be more than 40.
    const uint8_t *tableBytes = reinterpret_cast<const uint8_t *>(info) + h.biSize;
    int tableCount = ColourTableCount(h);
    uint32_t table[256] = {0};
    for (int i = 0; i < tableCount; ++i) {
        // Entries are then 2-byte palette indexes, not colours. When the target has the depth of
        // the dc's surface, the index becomes a pixel directly; otherwise it is resolved to a
        // colour first and then mapped.
        if (usage == DIB_PAL_COLORS) {
            WORD index;
            std::memcpy(&index, tableBytes + 2 * i, 2);
            if (dc) {
                table[i] = targetBpp == dc->surface->bitsPerPixel
                               ? DcPaletteIndexPixel(dc, index)
                               : mapper.Map(DcResolveColour(dc, PALETTEINDEX(index)));
            } else {
                table[i] = mapper.Map(ScreenIndexColour(index & 0xFF));
            }
        } else {
            const uint8_t *q = tableBytes + 4 * i;  // blue, green, red, reserved
            table[i] = mapper.Map(RGB(q[2], q[1], q[0]));
        }
    }

    const uint8_t *data = static_cast<const uint8_t *>(bits);
    if (h.biCompression == BI_RLE8) return DecodeRle8(data, h.biSizeImage, table, tableCount, out);

    int64_t stride = DibStride(h.biWidth, h.biBitCount);
    bool bottomUp = h.biHeight > 0;
    for (int r = 0; r < out->height; ++r) {
        // Output is top row first, so bottom-up data is read from its last row backwards.
        const uint8_t *src = data + stride * (bottomUp ? out->height - 1 - r : r);
        uint32_t *dst = out->pixels.data() + (size_t)r * out->width;
        for (int x = 0; x < out->width; ++x) {
            int index = 0;
            switch (h.biBitCount) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            case 1: index = (src[x >> 3] >> (7 - (x & 7))) & 1; break;
            // Even pixels are in the high half of the byte, odd ones in the low half.
            case 4: index = (src[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF; break;
            case 8: index = src[x]; break;
            // True colours have no table, so `continue` skips the lookup below.
            case 24: dst[x] = mapper.Map(RGB(src[3 * x + 2], src[3 * x + 1], src[3 * x])); continue;
            default: dst[x] = mapper.Map(RGB(src[4 * x + 2], src[4 * x + 1], src[4 * x])); continue;
            }
            dst[x] = table[index < tableCount ? index : 0];
        }
    }
    return true;
}

// Does not check the header, so `info` must really hold it and its whole table. Only biHeight
// changes; its sign still tells the row order. A full 8-bit table gives 40 + 1024 bytes with
// colours, 40 + 512 with palette indexes.
std::vector<uint8_t> DibInfoWithHeight(const BITMAPINFO *info, UINT usage, LONG height) {
    const BITMAPINFOHEADER &h = info->bmiHeader;
    size_t header = h.biSize < 40 ? 40 : h.biSize;
    size_t table = (size_t)ColourTableCount(h) * (usage == DIB_PAL_COLORS ? 2 : 4);
    std::vector<uint8_t> copy(header + table);
    std::memcpy(copy.data(), info, h.biSize < 40 ? 40 : copy.size());
    BITMAPINFOHEADER changed;
    // Changed through a local copy, since the byte buffer is not itself a header object.
    std::memcpy(&changed, copy.data(), sizeof changed);
    changed.biHeight = height;
    std::memcpy(copy.data(), &changed, sizeof changed);
    return copy;
}

uint32_t PixelConverter::Convert(uint32_t v) {
    if (srcBpp == dstBpp) return v;
    if (srcBpp == 1) return v ? monoOne : monoZero;
    // Only an exact match with the source background becomes 1; every other colour becomes 0.
    if (dstBpp == 1) return v == srcBk ? 1u : 0u;
    // What remains is conversion between palette indexes and true colour. The first 64 different
    // values are remembered; later ones are worked out each time, which keeps this linear search
    // short.
    for (size_t i = 0; i < memoKeys.size(); ++i)
        if (memoKeys[i] == v) return memoValues[i];
    uint32_t out;
    if (dstBpp == 32) {
        COLORREF c = ScreenIndexColour((int)v);
        out = PackRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    } else {
        out = (uint32_t)ScreenNearestSteadyIndex(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
    if (memoKeys.size() < 64) {
        memoKeys.push_back(v);
        memoValues.push_back(out);
    }
    return out;
}

// The colours are turned into pixels once, so later changes to either dc do not reach the
// converter. Without a destination dc, mono 0 becomes 0 and mono 1 the surface's pixel mask;
// without a source dc, pixel 0 counts as background.
PixelConverter MakeConverter(DcRec *dst, const Surface *dstSurface, DcRec *src, int srcBpp) {
    PixelConverter c;
    c.srcBpp = srcBpp;
    c.dstBpp = dstSurface->bitsPerPixel;
    c.monoZero = dst ? DcColourToPixel(dst, dst->state.textColour) : 0;
    c.monoOne = dst ? DcColourToPixel(dst, dst->state.bkColour) : PixelMask(dstSurface);
    c.srcBk = src ? DcColourToPixel(src, src->state.bkColour) : 0;
    return c;
}
