/*
 * Cuts the areas of a conversion to its buffers and decides which path it takes. EnlargeFrameSet
 * builds on ConvertFrameSet and hands a shrinking picture to DibDitherShrink, which sets up its
 * own frame. A conversion goes on to ConvertEnlargeTables or its own steps only after a true
 * result.
 */
#include "imaging/color_reduce_frame.h"

#include <algorithm>

#include "imaging/dib_buffers.h"

bool ConvertFrameSet(ConvertFrame *frame, Dib8 *dst, int dx, int dy, int dw, int dh,
                     const Dib24 *src, int sx, int sy, int sw, int sh) {
    if (!dst || !dst->Header || !dst->Bits || !src || !src->Header || !src->Bits) return false;
    if (dx < 0 || dy < 0 || sx < 0 || sy < 0) return false;
    // A bottom-up buffer holds exactly its header's rows and columns; the
    // areas given never reach past them.
    const int64_t dstWidth = dst->Header->biWidth, dstHeight = dst->Header->biHeight;
    const int64_t srcWidth = src->Header->biWidth, srcHeight = src->Header->biHeight;
    // With biWidth 100, dx 90 and dw 20 the width becomes 10; an offset at or past the edge gives
    // zero or less and is refused below.
    frame->DstWidth = static_cast<int>(std::min<int64_t>(dw, dstWidth - dx));
    frame->DstHeight = static_cast<int>(std::min<int64_t>(dh, dstHeight - dy));
    frame->SrcWidth = static_cast<int>(std::min<int64_t>(sw, srcWidth - sx));
    frame->SrcHeight = static_cast<int>(std::min<int64_t>(sh, srcHeight - sy));
    if (frame->DstWidth < 1 || frame->DstHeight < 1 || frame->SrcWidth < 1 || frame->SrcHeight < 1)
        return false;
    frame->DstX = dx;
    frame->DstY = dy;
    frame->DstStride = Dib8Stride(dstWidth);
    frame->SrcStride = Dib24Stride(srcWidth);
    frame->Dst = dst->Bits + frame->DstStride * dy + dx;
    frame->Src = src->Bits + frame->SrcStride * sy + 3 * static_cast<int64_t>(sx);
    return true;
}

bool EnlargeFrameSet(ConvertFrame *frame, Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src,
                     int sx, int sy, int sw, int sh, PaletteState *state) {
    if (!ConvertFrameSet(frame, dst, dx, dy, dw, dh, src, sx, sy, sw, sh)) return false;
    if (!ConvertShrinks(*frame)) return true;
    // The pixels are about to index the colour cube, and PaletteGetColors picks the palette by
    // Technique.
    if (state) state->Technique = TechniqueStandard;
    DibDitherShrink(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    return false;
}

// DibStepEnlarge needs dst >= src in both directions, which a true result of EnlargeFrameSet
// ensures.
void ConvertEnlargeTables(const ConvertFrame &f, std::vector<int> *columns,
                          std::vector<int> *rows) {
    columns->resize(static_cast<size_t>(f.DstWidth));
    rows->resize(static_cast<size_t>(f.DstHeight));
    DibStepEnlarge(f.SrcWidth, f.DstWidth, columns->data());
    DibStepEnlarge(f.SrcHeight, f.DstHeight, rows->data());
}
