#include "imaging/axes_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/transform_math.h"
#include "imaging/annotation_draw.h"
#include "imaging/axes_defaults.h"
#include "view.h"
#include "volume.h"

namespace {

constexpr double kMajorTickLength = 8.0;  // pixels at scale 1; minor ticks are half as long
constexpr double kLabelDistance = 20.0;   // pixels from the edge's middle, away from the box
constexpr double kNumberGap = 1.1;        // numbers stand this many tick lengths off the edge
// Far more positions than AxisSpecAcceptable lets through; only a stale
// range could come near it.
constexpr long kTickCap = static_cast<long>(2.0 * kAxisTickLimit) + 8;

struct Corner {
    int X, Y;           // window pixels
    float Denominator;  // of the perspective division
};

struct Vec2 {
    double X, Y;
};

// One edge of the crop box as seen: from corner From to corner To, along
// Axis, with its unit direction on screen.
struct Edge {
    int Axis;
    int From, To;
    Vec2 Dir;
};

void CornersProject(View *view, Corner corners[8]) {
    const Volume *volume = view->Volume;
    int32_t n = volume->Nx;
    if (volume->Ny > n) n = volume->Ny;
    if (volume->Nz > n) n = volume->Nz;
    const float big = n > 0 ? static_cast<float>(n) : 1.0f;
    // The renderer's world: the crop box centred on the origin, the longest
    // axis of the volume spanning two units.
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        float h =
            (static_cast<float>(view->CropMin[a]) + static_cast<float>(view->CropMax[a])) / 2.0f;
        lo[a] = (static_cast<float>(view->CropMin[a]) - h) * 2.0f * volume->Spacing[a] / big;
        hi[a] = (static_cast<float>(view->CropMax[a]) - h) * 2.0f * volume->Spacing[a] / big;
    }
    for (int k = 0; k < 8; ++k) {
        float p[3];
        for (int a = 0; a < 3; ++a) p[a] = (k >> a) & 1 ? hi[a] : lo[a];
        int z = 0;
        ViewProjectPointDepth(p, &corners[k].X, &corners[k].Y, &z, &corners[k].Denominator, view);
    }
}

Vec2 UnitDirection(const Corner &from, const Corner &to) {
    double dx = static_cast<double>(to.X) - from.X;
    double dy = static_cast<double>(to.Y) - from.Y;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return Vec2{0.0, 0.0};
    return Vec2{dx / length, dy / length};
}

// The steepest edge from the leftmost corner, ordered downwards; false when
// every edge from it is flatter than 45 degrees.
bool FirstEdgeChoose(const Corner c[8], Edge *edge) {
    int c0 = 0;
    for (int k = 1; k < 8; ++k)
        if (c[k].X < c[c0].X) c0 = k;
    int chosen = -1;
    long long steepest = 0;
    for (int a = 0; a < 3; ++a) {
        int n = c0 ^ (1 << a);
        long long dx = std::llabs(static_cast<long long>(c[n].X) - c[c0].X);
        long long dy = std::llabs(static_cast<long long>(c[n].Y) - c[c0].Y);
        if (dx == 0) {
            chosen = a;
            break;
        }
        long long q = dy / dx;
        if (q >= 1 && q > steepest) {
            steepest = q;
            chosen = a;
        }
    }
    if (chosen < 0) return false;
    int other = c0 ^ (1 << chosen);
    edge->Axis = chosen;
    edge->From = c[other].Y < c[c0].Y ? other : c0;
    edge->To = edge->From == c0 ? other : c0;
    return true;
}

// From the lower end of the first edge towards the lower of its two
// neighbours along the other axes.
Edge SecondEdgeChoose(const Corner c[8], const Edge &first) {
    int b = first.To;
    int best = -1;
    for (int a = 0; a < 3; ++a) {
        if (a == first.Axis) continue;
        if (best < 0 || c[b ^ (1 << a)].Y > c[b ^ (1 << best)].Y) best = a;
    }
    return Edge{best, b, b ^ (1 << best), Vec2{0.0, 0.0}};
}

double Dot(Vec2 a, Vec2 b) { return a.X * b.X + a.Y * b.Y; }

// The direction ticks are drawn against: that of another edge, turned so
// that the ticks point away from the box.
Vec2 TickDirection(const Edge &edge, const Edge &other) {
    Vec2 t = other.Dir;
    if (other.To == edge.From || other.To == edge.To) {
        t.X = -t.X;
        t.Y = -t.Y;
    }
    return t;
}

struct AxesPen {
    HDC Dc;
    HFONT LabelFont, NumFont;
    COLORREF LabelColor, NumColor;
    float Scale;
    int Dx, Dy;
    const char *Format;
};

// The point at fraction f from the edge's first end, with the perspective
// of the two ends taken into account.
Vec2 EdgePoint(const AxesPen &pen, const Corner &c0, const Corner &c1, double f) {
    double d0 = c0.Denominator, d1 = c1.Denominator;
    double den = (d1 - d0) * f + d0;
    double x = (c0.X * d0 + (c1.X * d1 - c0.X * d0) * f) * pen.Scale / den + pen.Dx;
    double y = (c0.Y * d0 + (c1.Y * d1 - c0.Y * d0) * f) * pen.Scale / den + pen.Dy;
    return Vec2{x, y};
}

void TextPlace(const AxesPen &pen, const char *text, int x, int y, Vec2 t) {
    int length = static_cast<int>(std::strlen(text));
    SIZE extent{0, 0};
    GetTextExtentPoint32(pen.Dc, text, length, &extent);
    int size[2] = {static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
    RECT box;
    AxesPlaceText(&box, x, y, static_cast<float>(t.X), static_cast<float>(t.Y), size);
    TextOut(pen.Dc, box.left, box.top, text, length);
}

void TickDraw(const AxesPen &pen, Vec2 p, Vec2 t, double length) {
    MoveToEx(pen.Dc, OverlayPixel(p.X), OverlayPixel(p.Y), nullptr);
    LineTo(pen.Dc, OverlayPixel(p.X - t.X * length), OverlayPixel(p.Y - t.Y * length));
}

void TicksDraw(const AxesPen &pen, const Volume *volume, const AxisSpec &ruler, int axis,
               const Corner &c0, const Corner &c1, bool fromMax, Vec2 t) {
    const double range = static_cast<double>(ruler.Max) - ruler.Min;
    for (const AxisTick &tick : AxisTicks(volume, axis, ruler)) {
        double f = range != 0.0 ? (tick.Value - ruler.Min) / range : 0.0;
        if (fromMax) f = 1.0 - f;
        Vec2 p = EdgePoint(pen, c0, c1, f);
        double length = (tick.Major ? kMajorTickLength : kMajorTickLength / 2.0) * pen.Scale;
        TickDraw(pen, p, t, length);
        if (!tick.Numbered) continue;
        char text[64];
        std::snprintf(text, sizeof text, pen.Format,
                      static_cast<double>(static_cast<float>(tick.Value)));
        TextPlace(pen, text, OverlayPixel(p.X - kNumberGap * t.X * length),
                  OverlayPixel(p.Y - kNumberGap * t.Y * length), t);
    }
}

void EdgeDraw(const AxesPen &pen, View *view, const Corner c[8], const Edge &edge, Vec2 t) {
    const Corner &c0 = c[edge.From];
    const Corner &c1 = c[edge.To];
    MoveToEx(pen.Dc, OverlayPixel(c0.X * static_cast<double>(pen.Scale) + pen.Dx),
             OverlayPixel(c0.Y * static_cast<double>(pen.Scale) + pen.Dy), nullptr);
    LineTo(pen.Dc, OverlayPixel(c1.X * static_cast<double>(pen.Scale) + pen.Dx),
           OverlayPixel(c1.Y * static_cast<double>(pen.Scale) + pen.Dy));

    const AxisSpec &ruler = view->Axes.Spec[edge.Axis];
    if (ruler.Label && ruler.Label[0]) {
        Vec2 p = EdgePoint(pen, c0, c1, 0.5);
        int x = OverlayPixel(p.X) + OverlayPixel(-t.X * kLabelDistance * pen.Scale);
        int y = OverlayPixel(p.Y) + OverlayPixel(-t.Y * kLabelDistance * pen.Scale);
        SelectObject(pen.Dc, pen.LabelFont);
        SetTextColor(pen.Dc, pen.LabelColor);
        TextPlace(pen, ruler.Label, x, y, t);
    }
    SelectObject(pen.Dc, pen.NumFont);
    SetTextColor(pen.Dc, pen.NumColor);
    bool fromMax = (edge.From >> edge.Axis) & 1;
    TicksDraw(pen, view->Volume, ruler, edge.Axis, c0, c1, fromMax, t);
}

}  // namespace

// Positions are counted in minor steps from the first major tick rather
// than accumulated, so that a step tiny against the axis's values still
// ends and major ticks land on MajorTickAt plus whole steps.
std::vector<AxisTick> AxisTicks(const Volume *volume, int axis, const AxisSpec &ruler) {
    std::vector<AxisTick> ticks;
    if (!AxisSpecAcceptable(volume, axis, ruler.MajorTickAt, ruler.MajorTickStep,
                            ruler.MajorPerNumber, ruler.MinorPerMajor))
        return ticks;
    // Coordinates that run downwards (Min > Max) carry the same ticks as
    // their upward twin.
    const double lo = std::min<double>(ruler.Min, ruler.Max);
    const double hi = std::max<double>(ruler.Min, ruler.Max);
    if (!std::isfinite(lo) || !std::isfinite(hi)) return ticks;
    const double step = ruler.MajorTickStep;
    const long perNumber = ruler.MajorPerNumber;
    const long minorPer = ruler.MinorPerMajor;
    const double minor = step / static_cast<double>(minorPer);
    const double at = ruler.MajorTickAt;
    // k: the most whole steps below MajorTickAt that stay at or above Min.
    double k = std::floor((at - lo) / step);
    for (int i = 0; i < 2 && at - k * step < lo; ++i) k -= 1.0;
    for (int i = 0; i < 2 && at - (k + 1.0) * step >= lo; ++i) k += 1.0;
    const double first = at - k * step;
    // The count reaches 0, and a number is printed, at MajorTickAt and at
    // every perNumber-th major tick from it.
    long count = static_cast<long>(std::fmod(-1.0 - k, static_cast<double>(perNumber)));
    if (count < 0) count += perNumber;
    long below = 0;  // minor steps below the first major tick, still at or above Min
    while (below + 1 < minorPer && first - static_cast<double>(below + 1) * minor >= lo) ++below;
    const double tolerance = minor * 1e-4;  // Max itself is a position
    for (long i = 0; i <= kTickCap; ++i) {
        long g = i - below;  // minor steps from the first major tick
        long major = g >= 0 ? g / minorPer : -((-g + minorPer - 1) / minorPer);
        long rest = g - major * minorPer;
        double v = at + (static_cast<double>(major) - k) * step + static_cast<double>(rest) * minor;
        if (v > hi + tolerance) break;
        AxisTick tick{v, rest == 0 ? 1 : 0, 0};
        if (tick.Major) {
            count = (count + 1) % perNumber;
            tick.Numbered = count == 0 ? 1 : 0;
        }
        ticks.push_back(tick);
    }
    return ticks;
}

int OverlayDrawAxes(HDC dc, View *view, float scale, int dx, int dy) {
    if (!dc || !view) return 0;
    const AxesSettings &axes = view->Axes;
    if (!(axes.AxesMode & AxesShown)) return 1;
    if (!view->Volume) return 0;

    Corner corners[8];
    CornersProject(view, corners);
    Edge edges[3];
    if (!FirstEdgeChoose(corners, &edges[0])) return 1;
    edges[1] = SecondEdgeChoose(corners, edges[0]);
    int last = 3 - edges[0].Axis - edges[1].Axis;
    edges[2] = Edge{last, edges[1].To, edges[1].To ^ (1 << last), Vec2{0.0, 0.0}};
    for (Edge &e : edges) e.Dir = UnitDirection(corners[e.From], corners[e.To]);
    // The third edge is drawn only when it runs rightwards, but it still
    // gives the second edge's ticks their direction.
    const bool thirdDrawn = corners[edges[2].To].X >= corners[edges[2].From].X;
    Vec2 ticks[3];
    ticks[0] = TickDirection(edges[0], edges[1]);
    bool useFirst =
        std::fabs(Dot(edges[2].Dir, edges[0].Dir)) > std::fabs(Dot(edges[1].Dir, edges[0].Dir));
    ticks[1] = TickDirection(edges[1], useFirst ? edges[0] : edges[2]);
    ticks[2] = TickDirection(edges[2], edges[1]);

    AxesPen pen{};
    pen.Dc = dc;
    pen.Scale = scale;
    pen.Dx = dx;
    pen.Dy = dy;
    pen.LabelColor = axes.LabelColor & 0xFFFFFFu;
    pen.NumColor = axes.NumColor & 0xFFFFFFu;
    // The format comes from a saved view; only the known ones reach printf.
    pen.Format = AxesNumFormatKnown(axes.NumFormat) ? axes.NumFormat : "%3.2f";
    pen.LabelFont = OverlayFontCreate(&axes.LabelFont, scale);
    pen.NumFont = OverlayFontCreate(&axes.NumFont, scale);
    HPEN line = CreatePen(PS_SOLID, 1, pen.NumColor);
    int result = 0;
    if (pen.LabelFont && pen.NumFont && line) {
        HGDIOBJ previousFont = SelectObject(dc, pen.NumFont);
        HGDIOBJ previousPen = SelectObject(dc, line);
        int previousMode = SetBkMode(dc, TRANSPARENT);
        COLORREF previousColour = GetTextColor(dc);
        UINT previousAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        for (int i = 0; i < 3; ++i)
            if (i < 2 || thirdDrawn) EdgeDraw(pen, view, corners, edges[i], ticks[i]);
        SetTextAlign(dc, previousAlign);
        SetTextColor(dc, previousColour);
        SetBkMode(dc, previousMode);
        SelectObject(dc, previousPen);
        SelectObject(dc, previousFont);
        result = 1;
    }
    if (line) DeleteObject(line);
    if (pen.NumFont) DeleteObject(pen.NumFont);
    if (pen.LabelFont) DeleteObject(pen.LabelFont);
    return result;
}

void AxesPlaceText(RECT *out, int x, int y, float nx, float ny, const int size[2]) {
    int w = size[0], h = size[1];
    int left, top;
    if (std::fabs(nx) >= std::fabs(ny)) {
        top = y - h / 2;
        left = nx <= 0.0f ? x : x - w;
    } else {
        left = x - w / 2;
        top = ny <= 0.0f ? y : y - h;
    }
    out->left = left;
    out->top = top;
    out->right = left + w;
    out->bottom = top + h;
}
