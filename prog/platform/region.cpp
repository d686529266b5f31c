// Banded pixel sets and their boolean algebra.
#include "platform/region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi.h"

namespace {

// Every operation answers false outside both sets; the combining code relies on this to close its
// last interval.
bool OpKeeps(RegionOp op, bool inA, bool inB) {
    switch (op) {
    case RegionOpAnd: return inA && inB;
    case RegionOpOr: return inA || inB;
    case RegionOpXor: return inA != inB;
    case RegionOpDiff: return inA && !inB;
    }
    return false;
}

// Boolean combination of two sorted disjoint interval lists.
std::vector<int> CombineRows(const std::vector<int> &a, const std::vector<int> &b, RegionOp op) {
    std::vector<int> out;
    // Sweeps both edge lists from left to right, flipping inA or inB at each edge. For {0, 5} and
    // {5, 8}, Or writes 0, sees no change at 5 because one interval ends where the other starts,
    // and writes 8, giving {0, 8}; And gives an empty list.
    size_t i = 0, j = 0;
    bool inA = false, inB = false, inOut = false;
    while (i < a.size() || j < b.size()) {
        int x;
        if (j >= b.size() || (i < a.size() && a[i] <= b[j]))
            x = a[i];
        else
            x = b[j];
        // Consume every edge at x before deciding, so touching intervals merge.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool keep = OpKeeps(op, inA, inB);
        if (keep != inOut) {
            if (!out.empty() && out.back() == x)
                out.pop_back();  // an empty interval: drop both of its edges
            else
                out.push_back(x);
            inOut = keep;
        }
    }
    // After the last edge both flags are false, so every interval is closed and the count is even.
    return out;
}

// Keeps the band rules of region.h, provided callers append in increasing y. Rows 3 and 4 that
// both hold {0, 5} become one band 3..5, and an empty row just leaves a gap.
void AppendBand(Region *r, int y0, int y1, std::vector<int> xs) {
    if (xs.empty() || y1 <= y0) return;
    if (!r->bands.empty()) {
        RegionBand &last = r->bands.back();
        if (last.y1 == y0 && last.xs == xs) {
            last.y1 = y1;
            return;
        }
    }
    r->bands.push_back(RegionBand{y0, y1, std::move(xs)});
}

// RowAt answers by reference, so its empty answer needs an object that outlives the call.
const std::vector<int> kEmptyRow;

// The band covering y, searched from index *hint onwards (rows are visited
// in increasing y, so the hint only moves forward).
const std::vector<int> &RowAt(const Region &r, int y, size_t *hint) {
    while (*hint < r.bands.size() && r.bands[*hint].y1 <= y) ++*hint;
    // The band found may start below y, which then lies in a gap.
    if (*hint < r.bands.size() && r.bands[*hint].y0 <= y) return r.bands[*hint].xs;
    return kEmptyRow;
}

}  // namespace

Region RegionFromRect(int left, int top, int right, int bottom) {
    Region r;
    // Reversed corners give an empty region here, whereas RegionEllipse swaps them.
    if (right > left && bottom > top) r.bands.push_back(RegionBand{top, bottom, {left, right}});
    return r;
}

Region RegionFromSpans(std::vector<RegionSpan> spans) {
    // Order by x0 within a row lets the loop below merge by looking only at the last interval
    // made.
    std::sort(spans.begin(), spans.end(), [](const RegionSpan &a, const RegionSpan &b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    Region r;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        std::vector<int> xs;
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x1 <= spans[i].x0) continue;
            // Equality counts too, so touching spans [0, 3) and [3, 7) become {0, 7}. The larger
            // end is kept because a span may lie wholly inside the one before it.
            if (!xs.empty() && spans[i].x0 <= xs.back())
                xs.back() = std::max(xs.back(), spans[i].x1);
            else {
                xs.push_back(spans[i].x0);
                xs.push_back(spans[i].x1);
            }
        }
        AppendBand(&r, y, y + 1, std::move(xs));
    }
    return r;
}

Region RegionEllipse(int left, int top, int right, int bottom, int rowFrom, int rowTo) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Region r;
    int64_t a = (int64_t)right - left, b = (int64_t)bottom - top;
    if (a <= 0 || b <= 0) return r;
    // In doubled coordinates a pixel centre is X = 2x + 1 - (left + right),
    // Y likewise; it is inside when X^2 b^2 + Y^2 a^2 <= a^2 b^2. The
    // products need 128 bits for boxes beyond 2^15 pixels.
    typedef __int128 Wide;
    Wide a2 = (Wide)a * a, b2 = (Wide)b * b, ab2 = a2 * b2;
    int y0 = std::max(top, rowFrom), y1 = std::min(bottom, rowTo);
    for (int y = y0; y < y1; ++y) {
        // In a 4 x 4 box at the origin, row 0 has Y = -3, which leaves 256 - 9 * 16 = 112 and so X
        // = 2, since 4 * 16 fits and 9 * 16 does not. That gives pixels 1 and 2; row 1 has X = 3
        // and gives all four.
        int64_t Y = 2 * (int64_t)y + 1 - ((int64_t)top + bottom);
        Wide rest = ab2 - (Wide)Y * Y * a2;
        if (rest < 0) continue;
        // Largest X >= 0 with X^2 b^2 <= rest, from a float estimate made exact.
        int64_t X = (int64_t)std::sqrt((double)rest / (double)b2);
        while (X > 0 && (Wide)X * X * b2 > rest) --X;
        while ((Wide)(X + 1) * (X + 1) * b2 <= rest) ++X;
        // Pixels x with |2x + 1 - (left + right)| <= X.
        int64_t s = (int64_t)left + right;
        int64_t xl = (s - X - 1);  // 2x >= s - X - 1
        // Halves rounding up. Division cuts towards zero, so negative values need their own form:
        // -3 gives -1.
        int64_t x0 = xl >= 0 ? (xl + 1) / 2 : -((-xl) / 2);
        int64_t xr = (s + X - 1);  // 2x <= s + X - 1
        // Halves rounding down, where -3 gives -2, then adds one for the open end.
        int64_t x1 = (xr >= 0 ? xr / 2 : -((-xr + 1) / 2)) + 1;
        // A thin ellipse can pass between pixel centres near its tips, leaving a row with no
        // pixels.
        if (x1 > x0) AppendBand(&r, y, y + 1, {(int)x0, (int)x1});
    }
    return r;
}

// Cuts the y axis at every band edge of either region, so that within each strip both hold one
// unchanging row and a single CombineRows settles it. Taking (2,2,4,4) from (0,0,10,10) gives
// strips 0..2, 2..4 and 4..10, the middle one holding {0, 2, 4, 10}.
Region RegionCombine(const Region &a, const Region &b, RegionOp op) {
    std::vector<int> ys;
    ys.reserve(2 * (a.bands.size() + b.bands.size()));
    for (const RegionBand &band : a.bands) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    for (const RegionBand &band : b.bands) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    // Each region keeps its own hint; as the strips go downwards, both band lists are walked just
    // once.
    size_t ha = 0, hb = 0;
    // Written as k + 1 so that two empty regions, which leave ys empty, do not wrap the unsigned
    // size.
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const std::vector<int> &ra = RowAt(a, ys[k], &ha);
        const std::vector<int> &rb = RowAt(b, ys[k], &hb);
        if (ra.empty() && rb.empty()) continue;
        AppendBand(&out, ys[k], ys[k + 1], CombineRows(ra, rb, op));
    }
    return out;
}

// A uniform shift keeps order, gaps and merged bands intact, so nothing is rebuilt.
void RegionOffset(Region *r, int dx, int dy) {
    for (RegionBand &band : r->bands) {
        band.y0 += dy;
        band.y1 += dy;
        for (int &x : band.xs) x += dx;
    }
}

bool RegionIsEmpty(const Region &r) { return r.bands.empty(); }

RECT RegionBox(const Region &r) {
    RECT box{0, 0, 0, 0};
    if (r.bands.empty()) return box;
    box.top = r.bands.front().y0;
    box.bottom = r.bands.back().y1;
    box.left = r.bands.front().xs.front();
    box.right = r.bands.front().xs.back();
    // Top and bottom follow from the band order, but any band may reach furthest left or right, so
    // all are looked at.
    for (const RegionBand &band : r.bands) {
        box.left = std::min<LONG>(box.left, band.xs.front());
        box.right = std::max<LONG>(box.right, band.xs.back());
    }
    return box;
}

const std::vector<int> *RegionRow(const Region &r, int y) {
    // Finds the first band ending after y by binary search, which needs the bands sorted. The
    // pointer answered points into r and lasts only while r is unchanged.
    auto it = std::upper_bound(r.bands.begin(), r.bands.end(), y,
                               [](int v, const RegionBand &band) { return v < band.y1; });
    if (it == r.bands.end() || it->y0 > y) return nullptr;
    return &it->xs;
}

bool RegionContains(const Region &r, int x, int y) {
    const std::vector<int> *row = RegionRow(r, y);
    if (!row) return false;
    // Intervals are half-open: with {2, 5}, x = 2 is inside and x = 5 is not.
    for (size_t i = 0; i + 1 < row->size(); i += 2)
        if (x >= (*row)[i] && x < (*row)[i + 1]) return true;
    return false;
}

int RegionKind(const Region &r) {
    if (r.bands.empty()) return NULLREGION;
    // One band with one interval is exactly a rectangle.
    if (r.bands.size() == 1 && r.bands[0].xs.size() == 2) return SIMPLEREGION;
    return COMPLEXREGION;
}

// Comparing the lists is enough because equal rows that touch are always merged, which leaves one
// form for each set of pixels. Bands built without AppendBand must keep to that rule.
bool RegionEqual(const Region &a, const Region &b) {
    if (a.bands.size() != b.bands.size()) return false;
    for (size_t i = 0; i < a.bands.size(); ++i)
        if (a.bands[i].y0 != b.bands[i].y0 || a.bands[i].y1 != b.bands[i].y1 ||
            a.bands[i].xs != b.bands[i].xs)
            return false;
    return true;
}
