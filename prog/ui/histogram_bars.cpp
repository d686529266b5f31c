/*
 * Draws 256 counts as coloured bars and turns scroll requests into scale positions;
 * HistogramLargest supplies the divisor that fits the tallest bar, and each step of histScale
 * doubles or halves the heights.
 */
#include "ui/histogram_bars.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"
#include "platform/controls.h"
#include "platform/user.h"
#include "view.h"

namespace {

// A table value as a channel byte; values outside 0..1 give the nearer end.
int Channel(float v) { return std::clamp(FloatToInt32Sat(255.0f * v), 0, 255); }

}  // namespace

int HistogramLargest(const int32_t *histogram) {
    int most = 0;
    if (histogram)
        for (int k = 0; k < 256; ++k) most = std::max<int>(most, histogram[k]);
    return most > 0 ? most : 1;
}

void HistogramBarsDraw(HDC dc, const RECT &area, const int32_t *histogram, int histScale,
                       const View *view) {
    if (!histogram || !view) return;
    const float w = static_cast<float>(area.right - area.left - 1) / 255.0f;
    const float height = static_cast<float>(area.bottom - area.top);
    // For a height of 101 and a largest count of 50 this gives 2 pixels a count; histScale 1 makes
    // it 4, and -1 makes it 1.
    const float s = static_cast<float>(area.bottom - area.top - 1) /
                    static_cast<float>(HistogramLargest(histogram)) * std::ldexp(1.0f, histScale);
    int left = area.left;
    float edge = static_cast<float>(area.left);
    for (int i = 0; i < 256; ++i) {
        edge += w;
        int right = FloatToInt32Sat(edge);
        // In an area narrower than 256 pixels some bars get no width; left stays put, and the next
        // bar that has one starts there.
        if (right <= left) continue;
        float bar = std::min(s * static_cast<float>(histogram[i]), height);
        RECT r = {left, area.bottom - FloatToInt32Sat(bar), right, area.bottom};
        // Moved on before the height is tested, so an empty bar leaves a gap.
        left = right;
        if (r.top >= r.bottom) continue;
        HBRUSH brush = CreateSolidBrush(RGB(
            Channel(view->RedTable[i]), Channel(view->GreenTable[i]), Channel(view->BlueTable[i])));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
}

int HistScaleScroll(int position, int request, int thumb) {
    int p = position;
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP: p = position - 1; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: p = position + 1; break;
    case SB_THUMBPOSITION: p = thumb; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = kHistScaleBottom; break;
    default: break;
    }
    // A line up at position 0 gives -1 and is brought back to 0.
    return std::clamp(p, 0, kHistScaleBottom);
}
