// Pixel sets as y-banded lists of half-open x intervals: the clip of every
// DC, the coverage of every figure and the public regions. Internal.
#ifndef TESMAR_PLATFORM_REGION_H
#define TESMAR_PLATFORM_REGION_H

#include <vector>

#include "platform/win_types.h"

// Rows [y0, y1) all hold the same intervals xs[0..1), xs[2..3), ... sorted,
// disjoint and not touching. Bands are sorted, disjoint, never empty, and
// two bands that touch never hold equal intervals.
struct RegionBand {
    int y0;
    int y1;
    std::vector<int> xs;
};

struct Region {
    std::vector<RegionBand> bands;
};

// One row of pixels [x0, x1) at row y; spans may overlap and come in any order.
struct RegionSpan {
    int y;
    int x0;
    int x1;
};

enum RegionOp { RegionOpAnd, RegionOpOr, RegionOpXor, RegionOpDiff };

Region RegionFromRect(int left, int top, int right, int bottom);
Region RegionFromSpans(std::vector<RegionSpan> spans);
// Pixels whose centres lie inside the ellipse inscribed in the box; only
// rows [rowFrom, rowTo) are made (a drawing needs only its clip's rows).
Region RegionEllipse(int left, int top, int right, int bottom, int rowFrom = -(1 << 30),
                     int rowTo = 1 << 30);
Region RegionCombine(const Region &a, const Region &b, RegionOp op);
void RegionOffset(Region *r, int dx, int dy);
bool RegionIsEmpty(const Region &r);
RECT RegionBox(const Region &r);  // (0,0,0,0) when empty
bool RegionContains(const Region &r, int x, int y);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const Region &r);
bool RegionEqual(const Region &a, const Region &b);
// Row y's intervals, or null when the row is empty.
const std::vector<int> *RegionRow(const Region &r, int y);

#endif
