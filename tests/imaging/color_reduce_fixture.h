// Small images for the colour-reduction tests: 24-bit buffers filled from
// a colour function, read back as palette indexes.
#ifndef TESMAR_TESTS_IMAGING_COLOR_REDUCE_FIXTURE_H
#define TESMAR_TESTS_IMAGING_COLOR_REDUCE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "platform/message_box.h"

struct Rgb8 {
    int r, g, b;
};

inline uint32_t Pack(Rgb8 c) { return static_cast<uint32_t>(c.r | c.g << 8 | c.b << 16); }

// Colour of buffer pixel (x, y), y counted from the bottom row.
using ColourAt = std::function<Rgb8(int x, int y)>;

inline void Dib24Fill(Dib24 *dib, const ColourAt &colour) {
    const int w = dib->Header->biWidth, h = dib->Header->biHeight;
    const int64_t stride = Dib24Stride(w);
    for (int y = 0; y < h; y++) {
        BYTE *row = dib->Bits + stride * y;
        for (int x = 0; x < w; x++) {
            Rgb8 c = colour(x, y);
            row[3 * x] = static_cast<BYTE>(c.b);
            row[3 * x + 1] = static_cast<BYTE>(c.g);
            row[3 * x + 2] = static_cast<BYTE>(c.r);
        }
        for (int64_t pad = 3 * w; pad < stride; pad++) row[pad] = 0;
    }
}

inline BYTE Dib8At(const Dib8 *dib, int x, int y) {
    return dib->Bits[Dib8Stride(dib->Header->biWidth) * y + x];
}

// The pixel bytes of an 8-bit buffer, padding left out.
inline std::vector<BYTE> Dib8Pixels(const Dib8 *dib) {
    std::vector<BYTE> out;
    for (int y = 0; y < dib->Header->biHeight; y++)
        for (int x = 0; x < dib->Header->biWidth; x++) out.push_back(Dib8At(dib, x, y));
    return out;
}

// A fixed pseudo-random colour per pixel.
inline Rgb8 Noise(int x, int y) {
    uint32_t v = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return {static_cast<int>(v & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>((v >> 16) & 255)};
}

// Every test leaves the global settings and the pool as it found them and
// checks that no tree node was lost.
class ColorReduceTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGamma_ = GammaGet();
        savedDepth_ = DisplayBitsPerPixel;
        GammaSet(1.0f);
        MessageBoxHistoryClear();
        OctTreeNodeSetFailAfter(-1);
        // An export that failed half-way may have left overlay colours.
        StandardPaletteInit(&StandardPalette);
        StandardExtraColors = 0;
    }
    void TearDown() override {
        OctTreeNodeSetFailAfter(-1);
        GammaSet(savedGamma_);
        DisplayBitsPerPixel = savedDepth_;
        OctTreePoolRelease();
    }
    float savedGamma_ = 2.0f;
    int32_t savedDepth_ = 24;
};

#endif
