// The histogram that the Range and Isosurfaces dialogs show: one bar per
// voxel value coloured by a view's colour tables, magnified by a scale bar
// of positions 0..8 that gives the factor 2^(6 - position).
#ifndef TESMAR_UI_HISTOGRAM_BARS_H
#define TESMAR_UI_HISTOGRAM_BARS_H

#include <cstdint>

#include "platform/gdi.h"

struct View;

// The scale bar's position at the start, where the bars are unmagnified,
// and its last position.
const int kHistScaleTop = 6;
const int kHistScaleBottom = 8;

// The largest of the 256 counts, at least 1 so that it can divide.
int HistogramLargest(const int32_t *histogram);

// Bars of values 0..255 across area (left edge included, right excluded),
// standing on area.bottom: bar i ends at left + trunc((i + 1) w) with
// w = (width - 1) / 255 summed in float, and a count of `largest` reaches
// height - 1 unmagnified. A magnified bar stops at the top. Bars of no
// width or no height are left out. The colours are the view's tables.
void HistogramBarsDraw(HDC dc, const RECT &area, const int32_t *histogram, int histScale,
                       const View *view);

// The new position of the scale bar for a scroll request: a line or a
// page moves by one, the thumb and the ends go where they say; other
// requests keep it. Always within 0..kHistScaleBottom.
int HistScaleScroll(int position, int request, int thumb);

#endif
