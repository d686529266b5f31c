// The colour table editor's drawing: the histogram bars in the tables'
// colours under the curves of the shown components, the range bar with its
// two handles, and the slice preview; and the mapping between the graph's
// pixels and (value, level) points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/float_to_int.h"
#include "imaging/display_palette.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "ui/color_edit_internal.h"
#include "ui/slice_preview.h"
#include "view.h"
#include "volume.h"

namespace {

// While the editor is the active window the display palette follows its
// preview; otherwise the view in front keeps it. The previous state comes
// back when the drawing ends.
struct PaletteHold {
    int32_t Was = PaletteFrozen;
    PaletteHold() {
        if (ColorEdit.EditorActive)
            PaletteUnfreeze();
        else
            PaletteFreeze();
    }
    ~PaletteHold() { PaletteFrozen = Was; }
};

const ZoomRange &CurrentZoom() { return ColorEdit.Zoom[ColorEdit.ZoomDepth]; }

// A table value as a channel byte; values outside 0..1 give the nearer end.
int Channel(float v) { return std::clamp(FloatToInt32Sat(255.0f * v), 0, 255); }

COLORREF ValueColour(int k) {
    return RGB(Channel(ColorEditTable(1)[k]), Channel(ColorEditTable(2)[k]),
               Channel(ColorEditTable(3)[k]));
}

void FillSolid(HDC dc, const RECT &r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawBars(HDC dc, const RECT &g, const ZoomRange &z) {
    const Volume *volume = ColorEdit.EditVolume;
    if (!volume || !volume->Histogram) return;
    const float w = static_cast<float>(g.right - g.left - 1) / static_cast<float>(z.Hi - z.Lo);
    const float height = static_cast<float>(g.bottom - g.top);
    const float s = static_cast<float>(g.bottom - g.top - 1) /
                    static_cast<float>(ColorEdit.HistMax) * std::ldexp(1.0f, ColorEdit.HistScale);
    int left = g.left;
    float edge = 0.0f;
    for (int k = z.Lo; k <= z.Hi; ++k) {
        edge += w;
        int right = g.left + FloatToInt32Sat(edge);
        if (right <= left) continue;
        // A magnified bar stops at the top of the graph.
        float bar = std::min(s * static_cast<float>(volume->Histogram[k]), height);
        RECT r = {left, g.bottom - FloatToInt32Sat(bar), right, g.bottom};
        if (r.top < r.bottom) FillSolid(dc, r, ValueColour(k));
        left = right;
    }
}

void DrawCurves(HDC dc, const RECT &g, const ZoomRange &z) {
    const COLORREF colours[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    const float step = static_cast<float>(g.right - g.left - 1) / static_cast<float>(z.Hi - z.Lo);
    const float height = static_cast<float>(g.bottom - g.top);
    std::vector<POINT> points(static_cast<size_t>(z.Hi - z.Lo + 1));
    for (int c = 0; c < 4; ++c) {
        if (!(ColorEdit.ShowMask & (1 << c))) continue;
        const float *table = ColorEditTable(c);
        float f = 0.0f;
        for (int k = z.Lo; k <= z.Hi; ++k) {
            float level = std::isnan(table[k]) ? 0.0f : std::clamp(table[k], 0.0f, 1.0f);
            points[static_cast<size_t>(k - z.Lo)] = {g.left + FloatToInt32Sat(f),
                                                     g.bottom - FloatToInt32Sat(height * level)};
            f += step;
        }
        HPEN pen = CreatePen(PS_SOLID, 1, colours[c]);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void DrawHandle(HDC dc, int x, int direction, HBRUSH brush) {
    const RECT &bar = ColorEdit.RangeBarRect;
    const int middle = (bar.top + bar.bottom) / 2;
    POINT tri[3] = {{x, bar.top - 2}, {x, middle}, {x + 4 * direction, middle}};
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

}  // namespace

GraphPoint GraphPointAt(POINT p, bool *inside) {
    const RECT &g = ColorEdit.GraphRect;
    const ZoomRange &z = CurrentZoom();
    int x = std::clamp<int>(p.x, g.left, g.right), y = std::clamp<int>(p.y, g.top, g.bottom);
    if (inside) *inside = x == p.x && y == p.y;
    GraphPoint out;
    out.Value = static_cast<float>(z.Lo) +
                static_cast<float>(z.Hi - z.Lo) / static_cast<float>(g.right - g.left) *
                    static_cast<float>(x - g.left) +
                0.5f;
    out.Level = static_cast<float>(g.bottom - y) / static_cast<float>(g.bottom - g.top);
    return out;
}

POINT GraphPixelOf(GraphPoint p) {
    const RECT &g = ColorEdit.GraphRect;
    const ZoomRange &z = CurrentZoom();
    POINT out;
    out.x = g.left +
            FloatToInt32Sat((p.Value - static_cast<float>(z.Lo)) / static_cast<float>(z.Hi - z.Lo) *
                            static_cast<float>(g.right - g.left));
    out.y = g.bottom + FloatToInt32Sat(static_cast<float>(g.top - g.bottom) * p.Level);
    return out;
}

int RangeBarX(int value) {
    const RECT &bar = ColorEdit.RangeBarRect;
    const ZoomRange &z = CurrentZoom();
    return bar.left +
           FloatToInt32Sat(static_cast<float>(value - z.Lo) / static_cast<float>(z.Hi - z.Lo) *
                           static_cast<float>(bar.right - bar.left));
}

int RangeBarValueAt(int x) {
    const RECT &bar = ColorEdit.RangeBarRect;
    const ZoomRange &z = CurrentZoom();
    return z.Lo + FloatToInt32Sat(static_cast<float>(z.Hi - z.Lo) /
                                  static_cast<float>(bar.right - bar.left) *
                                  static_cast<float>(x - bar.left));
}

void GraphDraw(HWND, HDC dc, int a, int b) {
    if (!ColorEdit.EditView) return;
    PaletteHold hold;
    const RECT &g = ColorEdit.GraphRect;
    const ZoomRange &z = CurrentZoom();
    const float w = static_cast<float>(g.right - g.left - 1) / static_cast<float>(z.Hi - z.Lo);
    // The columns of a..b and one beyond each side, where the lines to the
    // neighbouring values run.
    int from =
        std::max<int>(g.left, g.left + FloatToInt32Sat(static_cast<float>(a - z.Lo - 1) * w));
    int to = std::min<int>(g.right, g.left + FloatToInt32Sat(static_cast<float>(b - z.Lo + 2) * w));
    if (to <= from) return;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, from, g.top, to, g.bottom);
    FillSolid(dc, g, RGB(128, 128, 128));
    DrawBars(dc, g, z);
    DrawCurves(dc, g, z);
    RestoreDC(dc, saved);
}

void RangeBarDraw(HWND dialog, HDC dc) {
    const RECT &bar = ColorEdit.RangeBarRect;
    // The handles reach 4 pixels beyond the bar and 2 above it: the area is
    // cleared to the dialog's face, then the bar's frame and the handles.
    RECT area = {bar.left - 5, bar.top - 2, bar.right + 5, bar.bottom + 1};
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    RECT frame = {bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1};
    FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    (void)dialog;
    const ZoomRange &z = CurrentZoom();
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    if (ColorEdit.RangeLo >= z.Lo && ColorEdit.RangeLo <= z.Hi)
        DrawHandle(dc, RangeBarX(ColorEdit.RangeLo), -1, black);
    if (ColorEdit.RangeHi <= z.Hi && ColorEdit.RangeHi >= z.Lo)
        DrawHandle(dc, RangeBarX(ColorEdit.RangeHi), 1, black);
}

void PreviewDraw(HDC dc) {
    if (!ColorEdit.Preview || !ColorEdit.EditVolume) return;
    PaletteHold hold;
    SlicePreviewDraw(dc, ColorEdit.Preview, &ColorEdit.PreviewRect);
}
