// Error diffusion along each row, onto the colour cube or onto an octree
// palette: each channel carries part of the error of the pixels before it
// into the next pixel.
#include <algorithm>
#include <vector>

#include "imaging/color_reduce_frame.h"

namespace {

struct Rgb {
    int Red, Green, Blue;
};

inline bool operator==(const Rgb &a, const Rgb &b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The term carried on, from the carried term e and this pixel's error d.
// A carry of the opposite sign softens d by half of e, a smaller one of the
// same sign lessens it, and the result never points against d.
int ErrorCarry(int e, int d) {
    const int h = e / 2;  // towards zero
    int next;
    if ((d > 0 && e < 0) || (d < 0 && e > 0))
        next = d + h;
    else if ((d > 0 && e < d) || (d < 0 && e > d))
        next = d - h;
    else
        next = d;
    return Sign(next) == Sign(d) ? next : 0;
}

// One row's diffusion state.
struct Diffusion {
    Rgb Error;
    Rgb Previous;

    // The colour to map for source colour s.
    Rgb Adjusted(const Rgb &s) const {
        return {std::clamp(s.Red + Error.Red, 0, 255), std::clamp(s.Green + Error.Green, 0, 255),
                std::clamp(s.Blue + Error.Blue, 0, 255)};
    }

    // v was mapped onto the palette colour shown; s was the source colour.
    void Carry(const Rgb &s, const Rgb &v, const Rgb &shown) {
        Error.Red = ErrorCarry(Error.Red, v.Red - shown.Red);
        Error.Green = ErrorCarry(Error.Green, v.Green - shown.Green);
        Error.Blue = ErrorCarry(Error.Blue, v.Blue - shown.Blue);
        // A run of one colour would otherwise keep pushing the same way.
        if (s == Previous) {
            Error.Red /= 2;
            Error.Green /= 2;
            Error.Blue /= 2;
        }
        Previous = s;
    }
};

inline Rgb SourceRgb(const BYTE *pixel) { return {pixel[2], pixel[1], pixel[0]}; }

inline int CubeStep(int v) { return (v + 25) / 51; }

// The source index of each destination index, trunc(i * src / dst) with the
// ratio accumulated in single precision.
std::vector<int> FloatSteps(int src, int dst) {
    std::vector<int> sourceOf(static_cast<size_t>(dst));
    const float step = static_cast<float>(src) / static_cast<float>(dst);
    float at = 0.0f;
    for (int i = 0; i < dst; i++) {
        // Rounding in the sum must not carry the last index past the source.
        sourceOf[static_cast<size_t>(i)] = std::min(static_cast<int>(at), src - 1);
        at += step;
    }
    return sourceOf;
}

}  // namespace

void DibDitherStandardErrDiff(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                              int sw, int sh) {
    ConvertFrame f;
    if (!EnlargeFrameSet(&f, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, nullptr)) return;
    const std::vector<int> columns = FloatSteps(f.SrcWidth, f.DstWidth);
    const std::vector<int> rows = FloatSteps(f.SrcHeight, f.DstHeight);
    for (int y = 0; y < f.DstHeight; y++) {
        // Each row starts with a different small offset, so that rows of
        // one colour do not all break at the same columns.
        const int row = f.DstY + y;
        Diffusion diffusion{{(row % 5) * 4 - 8, (row % 4) * 5 - 8, (row % 3) * 8 - 8},
                            {13, 90, 199}};
        BYTE *out = f.DstRow(y);
        for (int x = 0; x < f.DstWidth; x++) {
            const Rgb s = SourceRgb(
                f.SrcPixel(columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]));
            const Rgb v = diffusion.Adjusted(s);
            const int index = 36 * CubeStep(v.Red) + 6 * CubeStep(v.Green) + CubeStep(v.Blue);
            const PALETTEENTRY &entry = StandardPalette.palPalEntry[index];
            diffusion.Carry(s, v, {entry.peRed, entry.peGreen, entry.peBlue});
            out[x] = static_cast<BYTE>(index);
        }
    }
}

void DibMapOctTreeErrDiff(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                          int sw, int sh, PaletteState *state) {
    ConvertFrame f;
    if (!EnlargeFrameSet(&f, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, state)) return;
    std::vector<int> columns, rows;
    ConvertEnlargeTables(f, &columns, &rows);
    Rgb previous{0, 0, 0};  // carried from row to row
    for (int y = 0; y < f.DstHeight; y++) {
        Diffusion diffusion{{0, 0, 0}, previous};
        BYTE *out = f.DstRow(y);
        for (int x = 0; x < f.DstWidth; x++) {
            const Rgb s = SourceRgb(
                f.SrcPixel(columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]));
            const Rgb v = diffusion.Adjusted(s);
            Rgb shown;
            const int index =
                OctTreeLookup(static_cast<uint32_t>(v.Red | v.Green << 8 | v.Blue << 16),
                              state->Root, &shown.Red, &shown.Green, &shown.Blue);
            diffusion.Carry(s, v, shown);
            out[x] = static_cast<BYTE>(index);
        }
        previous = diffusion.Previous;
    }
}
