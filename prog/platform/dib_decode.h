// Device-independent bitmaps decoded into device pixels, for the blits and
// bitmap calls. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_DIB_DECODE_H
#define TESMAR_PLATFORM_DIB_DECODE_H

#include <cstdint>
#include <vector>

#include "platform/gdi_internal.h"

// A decoded picture, top row first, in the pixel format of a target surface.
struct DibImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // RLE pictures may skip pixels (deltas, early line ends); those leave the
    // destination as it is.
    std::vector<uint8_t> written;  // empty: every pixel written
};

// Checks the header and its sizes; false for anything this layer does not
// draw (other header sizes, 4-bit RLE, bit fields) or an implausible size.
bool DibHeaderValid(const BITMAPINFOHEADER &h);
// Bytes per row of an uncompressed DIB: padded to 4.
int64_t DibStride(int width, int bitCount);
// Decodes into pixels for a surface of targetBpp, mapping colours through
// dc (its palette for DIB_PAL_COLORS; null means the screen's defaults).
bool DibDecode(DcRec *dc, int targetBpp, const BITMAPINFO *info, const void *bits, UINT usage,
               DibImage *out);

// A copy of the header and colour table with another height, for calls
// whose bits hold only some of the picture's scan lines.
std::vector<uint8_t> DibInfoWithHeight(const BITMAPINFO *info, UINT usage, LONG height);

// Converts pixels of one surface format to another the way blits do:
// monochrome to colour through the destination's text (0) and background
// (1) colours, colour to monochrome by the source's background colour (1).
struct PixelConverter {
    int srcBpp;
    int dstBpp;
    uint32_t monoZero;  // colour pixel for mono 0
    uint32_t monoOne;   // colour pixel for mono 1
    uint32_t srcBk;     // source background pixel (colour to mono)
    std::vector<uint32_t> memoKeys, memoValues;
    uint32_t Convert(uint32_t v);
};
PixelConverter MakeConverter(DcRec *dst, const Surface *dstSurface, DcRec *src, int srcBpp);

#endif
