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
    frame->dw = static_cast<int>(std::min<int64_t>(dw, dstWidth - dx));
    frame->dh = static_cast<int>(std::min<int64_t>(dh, dstHeight - dy));
    frame->sw = static_cast<int>(std::min<int64_t>(sw, srcWidth - sx));
    frame->sh = static_cast<int>(std::min<int64_t>(sh, srcHeight - sy));
    if (frame->dw < 1 || frame->dh < 1 || frame->sw < 1 || frame->sh < 1) return false;
    frame->dx = dx;
    frame->dy = dy;
    frame->dstStride = Dib8Stride(dstWidth);
    frame->srcStride = Dib24Stride(srcWidth);
    frame->dst = dst->Bits + frame->dstStride * dy + dx;
    frame->src = src->Bits + frame->srcStride * sy + 3 * static_cast<int64_t>(sx);
    return true;
}

bool EnlargeFrameSet(ConvertFrame *frame, Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src,
                     int sx, int sy, int sw, int sh, PaletteState *state) {
    if (!ConvertFrameSet(frame, dst, dx, dy, dw, dh, src, sx, sy, sw, sh)) return false;
    if (!ConvertShrinks(*frame)) return true;
    if (state) state->Technique = TechniqueStandard;
    DibDitherShrink(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    return false;
}

void ConvertEnlargeTables(const ConvertFrame &f, std::vector<int> *columns,
                          std::vector<int> *rows) {
    columns->resize(static_cast<size_t>(f.dw));
    rows->resize(static_cast<size_t>(f.dh));
    DibStepEnlarge(f.sw, f.dw, columns->data());
    DibStepEnlarge(f.sh, f.dh, rows->data());
}
