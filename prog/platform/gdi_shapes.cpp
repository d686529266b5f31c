// Lines, outlines and filled figures, built as pixel coverage and written
// once through the raster core, so no pixel is touched twice by one figure.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi_internal.h"

namespace {

// On/off run lengths of the styled pens, in pixels along the line.
const int kDash[] = {6, 2};
const int kDot[] = {1, 1};
const int kDashDot[] = {6, 2, 1, 2};
const int kDashDotDot[] = {6, 2, 1, 2, 1, 2};

// Runs alternate between drawn and gap, starting with drawn. The total must equal the sum of the
// runs, as DashOn uses it as the period: 6 + 2 + 1 + 2 is 11 for PS_DASHDOT.
struct DashPattern {
    const int *runs;
    int count;
    int total;
};

bool PenDash(int style, DashPattern *out) {
    switch (style) {
    case PS_DASH: *out = {kDash, 2, 8}; return true;
    case PS_DOT: *out = {kDot, 2, 2}; return true;
    case PS_DASHDOT: *out = {kDashDot, 4, 11}; return true;
    case PS_DASHDOTDOT: *out = {kDashDotDot, 6, 14}; return true;
    // Solid, null and unknown styles have no dashes; out stays unset, so it may be read only after
    // a true result.
    default: return false;
    }
}

bool DashOn(const DashPattern &d, int step) {
    // For PS_DASHDOT, step 8 passes the runs of 6 and 2 with k at 0 and lands in run 2, which is
    // drawn; step 9 moves on to run 3, a gap.
    int k = step % d.total;
    for (int i = 0; i < d.count; ++i) {
        if (k < d.runs[i]) return (i & 1) == 0;
        k -= d.runs[i];
    }
    return false;
}

// Bresenham from a towards b, a included and b left out.
void LinePoints(POINT a, POINT b, std::vector<POINT> *out) {
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        out->push_back(POINT{x, y});
        // Both tests use the same e2, so one step can move on both axes. From (0,0) to (2,1) the
        // points are (0,0) and (1,1). When a equals b nothing is produced.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The DC's clip box in device coordinates: figures need build no pixels
// outside it.
RECT DeviceClipBox(DcRec *dc) {
    // DcClip works in surface coordinates, so the origin is taken off again to match the figures.
    RECT box = RegionBox(DcClip(dc));
    OffsetRect(&box, -dc->origin.x, -dc->origin.y);
    return box;
}

// Lines much longer than the surface (a projected corner far behind the
// eye, say) are cut to a margin around the clip box first, so rasterising
// stays cheap; what shows is the same line within a pixel.
constexpr int kLongLine = 8192;

void ClippedLinePoints(DcRec *dc, int penWidth, POINT a, POINT b, std::vector<POINT> *out) {
    int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
    // The longer axis sets how many points LinePoints would emit, so that is what the limit is
    // tested against.
    if (std::max(std::abs(dx), std::abs(dy)) <= kLongLine) {
        LinePoints(a, b, out);
        return;
    }
    RECT box = DeviceClipBox(dc);
    // The margin grows with the pen, so a wide line whose centre runs just outside the clip box
    // still shows its near side.
    int margin = penWidth + 8;
    double xmin = (double)box.left - margin, xmax = (double)box.right + margin;
    double ymin = (double)box.top - margin, ymax = (double)box.bottom + margin;
    // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside the box.
    double t0 = 0.0, t1 = 1.0;
    // A negative p means the line enters across that edge and may raise t0; a positive p means it
    // leaves there and may lower t1. Each q is the distance from a to the edge, negative when a is
    // outside it.
    const double p[4] = {-(double)dx, (double)dx, -(double)dy, (double)dy};
    const double q[4] = {a.x - xmin, xmax - a.x, a.y - ymin, ymax - a.y};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so it is either wholly outside it or not limited by
        // it; dividing would fail.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
    POINT ca{(LONG)std::llround(a.x + t0 * dx), (LONG)std::llround(a.y + t0 * dy)};
    POINT cb{(LONG)std::llround(a.x + t1 * dx), (LONG)std::llround(a.y + t1 * dy)};
    LinePoints(ca, cb, out);
    if (t1 < 1.0) out->push_back(cb);  // the real end lies beyond: keep this one
}

// The pen's pixels and, for a styled pen on an opaque background, the gaps.
struct Stroke {
    std::vector<RegionSpan> on;
    std::vector<RegionSpan> gaps;
};

void StrokePoints(const PenRec &pen, const std::vector<POINT> &pts, Stroke *out) {
    DashPattern dash;
    // Dashes apply to pens one pixel wide; a wider pen draws solid whatever its style.
    bool styled = pen.width == 1 && PenDash(pen.style, &dash);
    // The offset centres the pen on the point: width 3 gives 1, covering one pixel on either side,
    // while width 2 gives 0 and puts the extra pixel to the right and below.
    int lo = (pen.width - 1) / 2;
    for (size_t i = 0; i < pts.size(); ++i) {
        const POINT &p = pts[i];
        std::vector<RegionSpan> *dst = (!styled || DashOn(dash, (int)i)) ? &out->on : &out->gaps;
        // Each point stamps a square of pen width. Stamps of neighbouring points overlap, so the
        // spans must be merged into a region before painting, or an XOR pen would undo itself.
        for (int k = 0; k < pen.width; ++k)
            dst->push_back(RegionSpan{p.y - lo + k, p.x - lo, p.x - lo + pen.width});
    }
}

PenRec CurrentPen(DcRec *dc) {
    PenRec *p = PenOf(dc->state.pen);
    // A DC whose pen does not resolve draws with a solid one-pixel pen of colour 0.
    return p ? *p : PenRec{PS_SOLID, 1, 0};
}

uint8_t PenRop(DcRec *dc) { return Rop2ToRop3(dc->state.rop2); }

// The spans are moved out of the stroke, so a caller that needs them for anything else must use
// them first, as Polygon does.
void PaintStroke(DcRec *dc, const PenRec &pen, Stroke &stroke) {
    if (pen.style == PS_NULL) return;
    PaintSource src = SolidSource(DcColourToPixel(dc, pen.colour));
    Region on = RegionFromSpans(std::move(stroke.on));
    DcPaintRegion(dc, on, src, PenRop(dc));
    if (dc->state.bkMode == OPAQUE && !stroke.gaps.empty()) {
        // Where a path crosses itself a pixel can be both drawn and gap. The drawn part wins, and
        // no pixel is painted twice.
        Region gaps = RegionCombine(RegionFromSpans(std::move(stroke.gaps)), on, RegionOpDiff);
        DcPaintRegion(dc, gaps, SolidSource(DcColourToPixel(dc, dc->state.bkColour)), PenRop(dc));
    }
}

// The points of a path of device points, each segment leaving out its end.
std::vector<POINT> PathPoints(DcRec *dc, int penWidth, const std::vector<POINT> &vertices,
                              bool closed) {
    std::vector<POINT> pts;
    for (size_t i = 0; i + 1 < vertices.size(); ++i)
        ClippedLinePoints(dc, penWidth, vertices[i], vertices[i + 1], &pts);
    // The closing segment supplies the last vertex, which the segment before it left out, and
    // stops short of the first, so each corner comes from one segment. An open path has no such
    // segment, so its final point is normally not drawn.
    if (closed && vertices.size() > 1)
        ClippedLinePoints(dc, penWidth, vertices.back(), vertices.front(), &pts);
    return pts;
}

std::vector<POINT> ToDevice(DcRec *dc, const POINT *pts, int count) {
    std::vector<POINT> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.push_back(DcLogicalToDevice(dc, pts[i].x, pts[i].y));
    return out;
}

// Even-odd fill sampled at pixel centres: pixel (x, y) is inside when its
// centre (x + 1/2, y + 1/2) lies inside, an edge owning its upper end only.
Region PolygonFill(const std::vector<POINT> &v, int rowFrom, int rowTo) {
    std::vector<RegionSpan> spans;
    if (v.size() < 3) return Region{};
    int top = v[0].y, bottom = v[0].y;
    for (const POINT &p : v) {
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    // Cutting to the caller's rows keeps the work in line with the clip box, however tall the
    // polygon is.
    top = std::max(top, rowFrom);
    bottom = std::min(bottom, rowTo);
    std::vector<int64_t> xs;
    for (int y = top; y < bottom; ++y) {
        xs.clear();
        int64_t yc2 = 2 * (int64_t)y + 1;  // doubled centre
        for (size_t i = 0; i < v.size(); ++i) {
            POINT a = v[i], b = v[(i + 1) % v.size()];
            // A horizontal edge crosses no row centre, and skipping it keeps the denominator below
            // from being zero.
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // The doubled centre is odd and doubled vertex rows are even, so a centre never falls
            // on a vertex and each row meets the closed outline an even number of times.
            if (!(2 * (int64_t)a.y <= yc2 && yc2 < 2 * (int64_t)b.y)) continue;
            // Crossing x = a.x + num / den; the first pixel whose centre is at
            // or right of it is ceil(a.x + num/den - 1/2).
            typedef __int128 Wide;
            Wide num = (Wide)(yc2 - 2 * (int64_t)a.y) * ((int64_t)b.x - a.x);
            Wide den = 2 * ((int64_t)b.y - a.y);
            // For the edge (0,0) to (3,2) on row 0, num is 3 and den 4, a crossing at 0.75. Then n
            // is 2, d is 8 and q is 1: pixel 0 has its centre at 0.5, left of the edge, and pixel
            // 1 is the first inside.
            Wide n = 2 * num - den, d = 2 * den;
            // Integer division truncates towards zero, so a ceiling needs a separate form for
            // negative n: -3 over 8 must give 0.
            Wide q = n >= 0 ? (n + d - 1) / d : -((-n) / d);
            xs.push_back((int64_t)(a.x + q));
        }
        // Sorted crossings are taken in pairs: inside between the first and second, outside until
        // the third, and so on. Equal pairs hold no pixel centre and are dropped.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] > xs[i])
                spans.push_back(RegionSpan{y, (int)std::max<int64_t>(xs[i], -(1 << 30)),
                                           (int)std::min<int64_t>(xs[i + 1], 1 << 30)});
    }
    return RegionFromSpans(std::move(spans));
}

// The device pixels of the box between two logical corners, whichever way
// round they were given.
RECT DeviceBox(DcRec *dc, int left, int top, int right, int bottom) {
    POINT a = DcLogicalToDevice(dc, left, top), b = DcLogicalToDevice(dc, right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The pixels of a ring in order around the doubled centre (cx2, cy2),
// clockwise on the screen from the right, by exact integer comparisons.
std::vector<POINT> RingOrder(const Region &ring, int64_t cx2, int64_t cy2) {
    std::vector<POINT> pts;
    for (const RegionBand &band : ring.bands)
        for (int y = band.y0; y < band.y1; ++y)
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
                for (int x = band.xs[i]; x < band.xs[i + 1]; ++x) pts.push_back(POINT{x, y});
    // Splits the turn into two halves, 0 for below the centre or directly right of it, 1 for the
    // rest. The cross product orders directions properly only within half a turn, so the halves
    // are compared first.
    auto half = [&](const POINT &p) {
        int64_t vx = 2 * (int64_t)p.x + 1 - cx2, vy = 2 * (int64_t)p.y + 1 - cy2;
        return (vy > 0 || (vy == 0 && vx > 0)) ? 0 : 1;
    };
    std::sort(pts.begin(), pts.end(), [&](const POINT &a, const POINT &b) {
        int ha = half(a), hb = half(b);
        if (ha != hb) return ha < hb;
        int64_t ax = 2 * (int64_t)a.x + 1 - cx2, ay = 2 * (int64_t)a.y + 1 - cy2;
        int64_t bx = 2 * (int64_t)b.x + 1 - cx2, by = 2 * (int64_t)b.y + 1 - cy2;
        // With y growing downwards, a positive cross product puts a before b clockwise. Pixels in
        // the same direction are ordered from the centre outwards.
        int64_t cross = ax * by - ay * bx;
        if (cross != 0) return cross > 0;
        if (ax * ax + ay * ay != bx * bx + by * by) return ax * ax + ay * ay < bx * bx + by * by;
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return pts;
}

// Fill and outline of a closed figure: the outline covers pen-width pixels
// inside the figure's edge, the brush the rest. A styled pen dashes the
// outline by the order of its pixels around the figure's centre.
void FillAndOutline(DcRec *dc, const Region &figure, const Region &inner) {
    PenRec pen = CurrentPen(dc);
    PaintSource brush;
    bool hasBrush = DcBrushSource(dc, dc->state.brush, &brush);
    // With no outline to draw, the brush covers the whole figure, edge pixels included, and inner
    // is not used.
    if (pen.style == PS_NULL) {
        if (hasBrush) DcPaintRegion(dc, figure, brush, PenRop(dc));
        return;
    }
    if (hasBrush) DcPaintRegion(dc, inner, brush, PenRop(dc));
    // The ring and the inner region share no pixel, so a mixing pen mode acts once on each.
    Region ring = RegionCombine(figure, inner, RegionOpDiff);
    DashPattern dash;
    if (pen.width == 1 && PenDash(pen.style, &dash) && !RegionIsEmpty(ring)) {
        // Adding opposite edges gives the doubled centre RingOrder expects without halving: edges
        // 0 and 9 give 9, for a centre at 4.5.
        RECT box = RegionBox(figure);
        std::vector<POINT> order =
            RingOrder(ring, (int64_t)box.left + box.right, (int64_t)box.top + box.bottom);
        Stroke stroke;
        StrokePoints(pen, order, &stroke);
        PaintStroke(dc, pen, stroke);
        return;
    }
    DcPaintRegion(dc, ring, SolidSource(DcColourToPixel(dc, pen.colour)), PenRop(dc));
}

Region RectRegionOf(DcRec *dc, const RECT *r) {
    // The corners are passed on in the order given, unlike DeviceBox, which sorts them.
    POINT a = DcLogicalToDevice(dc, r->left, r->top);
    POINT b = DcLogicalToDevice(dc, r->right, r->bottom);
    return RegionFromRect(a.x, a.y, b.x, b.y);
}

Region FrameOf(const Region &box, int w, int h) {
    RECT b = RegionBox(box);
    Region inner = RegionFromRect(b.left + w, b.top + h, b.right - w, b.bottom - h);
    return RegionCombine(box, inner, RegionOpDiff);
}

}  // namespace

BOOL MoveToEx(HDC h, int x, int y, POINT *old) {
    DcRec *dc = DcOf(h);
    if (!dc) return FALSE;
    if (old) *old = dc->state.current;
    // The position is kept in logical coordinates and mapped when LineTo draws, so changing the
    // window or viewport origin in between moves the start of the line.
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out) return FALSE;
    *out = dc->state.current;
    return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return FALSE;
    POINT a = DcLogicalToDevice(dc, dc->state.current.x, dc->state.current.y);
    POINT b = DcLogicalToDevice(dc, x, y);
    PenRec pen = CurrentPen(dc);
    std::vector<POINT> pts;
    ClippedLinePoints(dc, pen.width, a, b, &pts);
    Stroke stroke;
    StrokePoints(pen, pts, &stroke);
    PaintStroke(dc, pen, stroke);
    // The position advances even when a null pen or the clip left nothing drawn. The next LineTo
    // starts on the end pixel this one left out, so joined lines do not paint the joint twice.
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC h, const POINT *pts, int count) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !pts || count < 2) return FALSE;
    PenRec pen = CurrentPen(dc);
    Stroke stroke;
    StrokePoints(pen, PathPoints(dc, pen.width, ToDevice(dc, pts, count), false), &stroke);
    PaintStroke(dc, pen, stroke);
    return TRUE;
}

BOOL Polygon(HDC h, const POINT *pts, int count) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !pts || count < 2) return FALSE;
    std::vector<POINT> v = ToDevice(dc, pts, count);
    PenRec pen = CurrentPen(dc);
    Stroke stroke;
    // A null pen leaves the stroke empty, so nothing is taken out of the fill below and the brush
    // reaches the edge.
    if (pen.style != PS_NULL) StrokePoints(pen, PathPoints(dc, pen.width, v, true), &stroke);
    // The spans are copied here because PaintStroke still needs the originals at the end.
    Region outline = RegionFromSpans(stroke.on);
    PaintSource brush;
    if (DcBrushSource(dc, dc->state.brush, &brush)) {
        RECT clip = DeviceClipBox(dc);
        Region fill = RegionCombine(PolygonFill(v, clip.top, clip.bottom), outline, RegionOpDiff);
        // In opaque mode PaintStroke colours the gaps, so the fill must leave them alone; in
        // transparent mode they stay part of the fill and show the brush.
        if (!stroke.gaps.empty() && dc->state.bkMode == OPAQUE)
            fill = RegionCombine(fill, RegionFromSpans(stroke.gaps), RegionOpDiff);
        DcPaintRegion(dc, fill, brush, PenRop(dc));
    }
    PaintStroke(dc, pen, stroke);
    return TRUE;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return FALSE;
    RECT box = DeviceBox(dc, left, top, right, bottom);
    int w = CurrentPen(dc).width;
    // A box over columns 0..10 with a one-pixel pen has its inner part at 1..9, leaving column 0
    // and column 9 for the outline.
    FillAndOutline(dc, RegionFromRect(box.left, box.top, box.right, box.bottom),
                   RegionFromRect(box.left + w, box.top + w, box.right - w, box.bottom - w));
    return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return FALSE;
    RECT box = DeviceBox(dc, left, top, right, bottom);
    int l = box.left, t = box.top, r = box.right, btm = box.bottom;
    int w = CurrentPen(dc).width;
    RECT clip = DeviceClipBox(dc);
    // A figure no more than two pen widths across has no room for an interior: at width 6 with a
    // pen of 3 the outline takes all of it.
    Region inner = (r - l > 2 * w && btm - t > 2 * w)
                       ? RegionEllipse(l + w, t + w, r - w, btm - w, clip.top, clip.bottom)
                       : Region{};
    FillAndOutline(dc, RegionEllipse(l, t, r, btm, clip.top, clip.bottom), inner);
    return TRUE;
}

int FillRect(HDC h, const RECT *r, HBRUSH brush) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !r) return FALSE;
    PaintSource src;
    // A null brush has nothing to paint yet counts as success; only a brush that cannot be
    // resolved gives FALSE. FrameRect returns FALSE for both.
    if (!DcBrushSource(dc, brush, &src))
        return BrushOf(BrushFromHandleOrColour(brush)) ? TRUE : FALSE;
    DcPaintRegion(dc, RectRegionOf(dc, r), src, Rop3Of(PATCOPY));
    return TRUE;
}

int FrameRect(HDC h, const RECT *r, HBRUSH brush) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !r) return FALSE;
    PaintSource src;
    if (!DcBrushSource(dc, brush, &src)) return FALSE;
    Region box = RectRegionOf(dc, r);
    if (RegionIsEmpty(box)) return TRUE;
    DcPaintRegion(dc, FrameOf(box, 1, 1), src, Rop3Of(PATCOPY));
    return TRUE;
}

BOOL InvertRect(HDC h, const RECT *r) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !r) return FALSE;
    // Inverting looks at the destination alone, so the zero source is just a placeholder.
    DcPaintRegion(dc, RectRegionOf(dc, r), SolidSource(0), Rop3Of(DSTINVERT));
    return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT *r) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface || !r) return FALSE;
    Region box = RectRegionOf(dc, r);
    if (RegionIsEmpty(box)) return TRUE;
    // Every other pixel of the frame, chosen by device position, inverted.
    PaintSource dots;
    dots.hasPattern = true;
    dots.solid = false;
    dots.pixel = 0;
    // Cells whose row and column add up to an even number are all ones and invert the pixel under
    // XOR; the others are zero and change nothing. Drawing the same rectangle again therefore
    // restores what was there, provided the DC's origin has not moved the pattern.
    for (int i = 0; i < 64; ++i) dots.pattern[i] = (((i >> 3) + (i & 7)) & 1) ? 0u : ~0u;
    DcPaintRegion(dc, FrameOf(box, 1, 1), dots, Rop3Of(PATINVERT));
    return TRUE;
}

BOOL PatBlt(HDC h, int x, int y, int w, int hgt, DWORD rop) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return FALSE;
    RECT r{x, y, x + w, y + hgt};
    // Negative sizes extend left or up from the point: x 10 with w -4 covers columns 6..10.
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    PaintSource src;
    // Without a usable brush the pattern is zero rather than an error, so operations that ignore
    // the pattern still work.
    if (!DcBrushSource(dc, dc->state.brush, &src)) src = SolidSource(0);
    DcPaintRegion(dc, RectRegionOf(dc, &r), src, Rop3Of(rop));
    return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return CLR_INVALID;
    POINT p = DcLogicalToDevice(dc, x, y);
    uint32_t pixel = DcColourToPixel(dc, c);
    DcPaintRegion(dc, RegionFromRect(p.x, p.y, p.x + 1, p.y + 1), SolidSource(pixel),
                  Rop3Of(PATCOPY));
    // Reports the colour the surface can hold, converted back from the pixel value, even when the
    // clip kept it from being written.
    return PixelToColour(dc->surface, pixel);
}

COLORREF GetPixel(HDC h, int x, int y) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return CLR_INVALID;
    POINT p = DcLogicalToDevice(dc, x, y);
    int sx = p.x + dc->origin.x, sy = p.y + dc->origin.y;
    // The clip starts from the surface's own rectangle, so this test also provides the bounds
    // check SurfaceGetPixel leaves to its caller.
    if (!RegionContains(DcClip(dc), sx, sy)) return CLR_INVALID;
    return PixelToColour(dc->surface, SurfaceGetPixel(dc->surface, sx, sy));
}

namespace {

Region DeviceRegionOf(DcRec *dc, HRGN rgn, bool *ok) {
    RegionRec *r = RegionOf(rgn);
    *ok = r != nullptr;
    if (!r) return Region{};
    // Regions given to drawing calls are in logical coordinates.
    Region out = r->region;
    // The mapping only shifts and never scales, so the image of (0,0) is the offset for the whole
    // region.
    POINT o = DcLogicalToDevice(dc, 0, 0);
    RegionOffset(&out, o.x, o.y);
    return out;
}

}  // namespace

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
    DcRec *dc = DcOf(h);
    bool ok;
    if (!dc || !dc->surface) return FALSE;
    Region area = DeviceRegionOf(dc, rgn, &ok);
    PaintSource src;
    // DeviceRegionOf returns an empty region for a bad handle, so ok is what tells a failure from
    // a region that is really empty.
    if (!ok || !DcBrushSource(dc, brush, &src)) return FALSE;
    DcPaintRegion(dc, area, src, Rop3Of(PATCOPY));
    return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
    DcRec *dc = DcOf(h);
    bool ok;
    if (!dc || !dc->surface) return FALSE;
    Region area = DeviceRegionOf(dc, rgn, &ok);
    if (!ok) return FALSE;
    DcPaintRegion(dc, area, SolidSource(0), Rop3Of(DSTINVERT));
    return TRUE;
}

// The pixels of the region within w columns or h rows of its outside.
BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hgt) {
    DcRec *dc = DcOf(h);
    bool ok;
    if (!dc || !dc->surface || w < 1 || hgt < 1) return FALSE;
    Region area = DeviceRegionOf(dc, rgn, &ok);
    PaintSource src;
    if (!ok || !DcBrushSource(dc, brush, &src)) return FALSE;
    Region inner = area;
    // A pixel stays in inner only if its neighbours up to w columns away on both sides belong to
    // the region. For a row covering 0..10 with w 2, inner keeps 2..8 and the frame gets 0..2 and
    // 8..10.
    for (int dx = -w; dx <= w; ++dx) {
        Region shifted = area;
        RegionOffset(&shifted, dx, 0);
        inner = RegionCombine(inner, shifted, RegionOpAnd);
    }
    for (int dy = -hgt; dy <= hgt; ++dy) {
        // The original area is shifted, not the already reduced inner, so rows and columns are
        // tested separately and diagonal neighbours do not count.
        Region shifted = area;
        RegionOffset(&shifted, 0, dy);
        inner = RegionCombine(inner, shifted, RegionOpAnd);
    }
    DcPaintRegion(dc, RegionCombine(area, inner, RegionOpDiff), src, Rop3Of(PATCOPY));
    return TRUE;
}
