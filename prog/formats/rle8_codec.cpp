/*
 * Codes 8-bit images as RLE8 bytes and plays such bytes back over an image. For each row EncodeRow
 * finds the stretches to write and EmitSpan splits them into runs and literals; the finished bytes
 * are then copied from a worst-case buffer into a bitmap of the exact length. Decoding a delta
 * starts from the previous image, whose pixels show through wherever the codes move on, so frames
 * have to be decoded in order. The encoder's writes rely on RleWorstCaseBytes alone, while the
 * decoder clips and length-checks as it goes.
 */
#include "formats/rle8_codec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/error_box.h"
#include "imaging/dib_buffers.h"
#include "scene/movie_frames.h"

namespace {

constexpr int kMinRun = 5;  // shorter runs of equal pixels stay in a literal
constexpr int kMaxCount = 255;

// At moves on with no check of the buffer's end; the room comes from RleWorstCaseBytes, so a new
// or longer code must be reckoned in there.
struct RleOut {
    unsigned char *At;
    void Put(unsigned a, unsigned b) {
        *At++ = static_cast<unsigned char>(a);
        *At++ = static_cast<unsigned char>(b);
    }
};

// A count is one byte, so 600 equal pixels become runs of 255, 255 and 90.
void EmitRun(RleOut *out, unsigned char v, int n) {
    while (n > 0) {
        const int piece = std::min(n, kMaxCount);
        out->Put(static_cast<unsigned>(piece), v);
        n -= piece;
    }
}

// A literal code holds 3..255 pixels. Pieces are of 255, except that when
// 256 to 258 remain the piece is 251, so that the rest is never shorter
// than 4; 1 to 3 pixels go as runs of one.
void EmitLiteral(RleOut *out, const unsigned char *p, int n) {
    while (n > 0) {
        // Counts 0, 1 and 2 after a zero byte mean end of row, end of picture and move, so so few
        // pixels cannot be a literal.
        if (n <= 3) {
            for (int i = 0; i < n; ++i) out->Put(1, p[i]);
            return;
        }
        // 256 pixels go as 251 + 5 and 259 as 255 + 4.
        const int piece = n <= kMaxCount ? n : (n <= kMaxCount + 3 ? kMaxCount - 4 : kMaxCount);
        out->Put(0, static_cast<unsigned>(piece));
        std::memcpy(out->At, p, static_cast<size_t>(piece));
        out->At += piece;
        // The pad keeps each code at an even offset: a literal of 5 takes 2 + 5 + 1 bytes.
        if (piece & 1) *out->At++ = 0;
        p += piece;
        n -= piece;
    }
}

// Pixels 7 7 7 1 2 2 2 2 2 give a literal of the first four, then a run of five: the three 7s are
// too short to break the literal. An empty literal writes nothing.
void EmitSpan(RleOut *out, const unsigned char *p, int n) {
    int literalStart = 0;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && p[i + run] == p[i]) ++run;
        if (run >= kMinRun) {
            EmitLiteral(out, p + literalStart, i - literalStart);
            EmitRun(out, p[i], run);
            literalStart = i + run;
        }
        // A run starting inside this one would be shorter still.
        i += run;
    }
    EmitLiteral(out, p + literalStart, n - literalStart);
}

// With a previous row of six pixels differing at 2 and 3, this writes a move of 2, two runs of one
// and the row end. Without a previous row the whole width is one span.
void EncodeRow(RleOut *out, const unsigned char *row, const unsigned char *previous, int width) {
    int x = 0;  // where the decoder stands
    int start = 0;
    while (start < width) {
        int end = width;
        if (previous) {
            while (start < width && row[start] == previous[start]) ++start;
            // Unchanged pixels at the row's end need no move, because the row end code returns the
            // decoder to column 0.
            if (start == width) break;
            end = start;
            while (end < width && row[end] != previous[end]) ++end;
        }
        while (start > x) {
            // A move carries at most 255 columns, so a gap of 300 takes moves of 255 and 45.
            const int dx = std::min(start - x, kMaxCount);
            out->Put(0, 2);
            out->Put(static_cast<unsigned>(dx), 0);
            x += dx;
        }
        EmitSpan(out, row + start, end - start);
        x = start = end;
    }
    out->Put(0, 0);
}

bool IsPlain8Bit(const Dib8 *dib, int width, int height) {
    if (!dib || !dib->Header || !dib->Bits) return false;
    const BITMAPINFOHEADER &h = *dib->Header;
    return h.biBitCount == 8 && h.biCompression == BI_RGB && h.biWidth >= width &&
           h.biHeight >= height;
}

}  // namespace

// For one row of 4 pixels with the second and fourth changed, two moves and two runs of one take
// 12 bytes, and the two end codes bring it to 3 * 4 + 2 + 2 = 16.
int64_t RleWorstCaseBytes(int width, int height) {
    return 3 * static_cast<int64_t>(width) * height + 2 * static_cast<int64_t>(height) + 2;
}

DibRle8 *RleEncodeFrame(const Dib8 *previous, const Dib8 *image, int width, int height) {
    if (width < 1 || height < 1 || !IsPlain8Bit(image, width, height)) return nullptr;
    if (previous && !IsPlain8Bit(previous, width, height)) return nullptr;
    const int64_t worst = RleWorstCaseBytes(width, height);
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(static_cast<size_t>(worst));
    } catch (const std::bad_alloc &) {
        ErrorBox("Could not allocate RLE", "Delta Frame");
        return nullptr;
    }
    RleOut out{buffer.data()};
    // Strides come from each image's own width, which may be larger than the width being coded and
    // may differ between the two.
    const int64_t stride = Dib8Stride(image->Header->biWidth);
    const int64_t previousStride = previous ? Dib8Stride(previous->Header->biWidth) : 0;
    for (int y = 0; y < height; ++y)
        EncodeRow(&out, image->Bits + stride * y,
                  previous ? previous->Bits + previousStride * y : nullptr, width);
    out.Put(0, 1);
    const int64_t length = out.At - buffer.data();
    if (length > 0x7FFFFFFF) return nullptr;
    DibRle8 *rle = DibRle8Create(width, height, static_cast<int>(length));
    if (!rle) return nullptr;
    std::memcpy(rle->Bits, buffer.data(), static_cast<size_t>(length));
    return rle;
}

void Rle8Decode(Dib8 *image, const unsigned char *data, uint32_t size) {
    const int64_t width = image->Header->biWidth, height = image->Header->biHeight;
    const int64_t stride = Dib8Stride(width);
    // Positions are kept in 64 bits: moves may carry them far outside.
    int64_t x = 0, y = 0;
    auto rowAt = [&]() -> unsigned char * {
        return y >= 0 && y < height ? image->Bits + stride * y : nullptr;
    };
    // The part of [x, x + n) inside the row.
    auto clip = [&](int64_t n, int64_t *from, int64_t *count) {
        *from = std::max<int64_t>(x, 0);
        *count = std::min(x + n, width) - *from;
    };
    size_t i = 0;
    while (i + 2 <= size && y < height) {
        const unsigned a = data[i], b = data[i + 1];
        i += 2;
        int64_t from, count;
        if (a > 0) {
            // At width 10 and x = 8 a run of 5 draws 2 pixels. x still advances by all 5, so that
            // later codes stay in step; once x is past the edge count turns negative and nothing
            // is drawn.
            clip(a, &from, &count);
            if (unsigned char *row = rowAt(); row && count > 0)
                std::memset(row + from, static_cast<int>(b), static_cast<size_t>(count));
            x += a;
        } else if (b == 0) {
            x = 0;
            ++y;
        } else if (b == 1) {
            return;
        } else if (b == 2) {
            if (i + 2 > size) return;
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            // A literal cut off by the end of the data is dropped whole.
            if (b > size - i) return;
            clip(b, &from, &count);
            if (unsigned char *row = rowAt(); row && count > 0)
                std::memcpy(row + from, data + i + (from - x), static_cast<size_t>(count));
            x += b;
            i += b + (b & 1);
        }
    }
}

int MovieDecodeFrame(Dib8 *image, const Dib8 *previous, const MovieFrameDib *frame) {
    if (!image || !image->Header || !frame) return -1;
    const BITMAPINFOHEADER &h = *image->Header;
    if (!IsPlain8Bit(image, h.biWidth, h.biHeight) || h.biWidth < 1 || h.biHeight < 1) return -1;
    const BITMAPINFOHEADER &f = frame->Header;
    if (f.biBitCount != 8 || f.biCompression != BI_RLE8 || f.biWidth != h.biWidth ||
        f.biHeight != h.biHeight)
        return -1;
    if (previous) {
        if (!previous->Header || !previous->Bits || previous->Header->biWidth != h.biWidth ||
            previous->Header->biHeight != h.biHeight)
            return -1;
        // Decoding in place needs no copy, and memcpy must not be given overlapping memory.
        if (previous != image)
            std::memcpy(image->Bits, previous->Bits,
                        static_cast<size_t>(Dib8Stride(h.biWidth) * h.biHeight));
    }
    Rle8Decode(image, MovieFrameDibData(frame), f.biSizeImage);
    return 0;
}
