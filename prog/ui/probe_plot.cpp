/*
 * Plots the samples a view holds along a probe line and shows the position and value under a given
 * column. ProbeLayoutMake computes the rectangles once, and the drawing and readout functions take
 * them from there, so they must be given the same layout to agree. ProbeFrameDraw and
 * ProbeReadoutDraw work in client coordinates, while ProbePlotDraw puts its origin at the plot's
 * own corner. ProbeFrameDraw repaints the whole client area, so the plot and the readout texts
 * have to follow it. The view is read and never changed.
 */
#include "ui/probe_plot.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/float_to_int.h"
#include "ui/owner_draw.h"
#include "view.h"
#include "volume.h"

namespace {

const COLORREF kLightGrey = 0xC0C0C0;
const COLORREF kBlack = 0x000000;

// LineTo leaves out its end point, so the line covers x0 up to x1 - 1.
void Line(HDC dc, int x0, int y, int x1) {
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x1, y);
}

// A value label right-aligned in the label column from top, with its ticks
// on both sides of the plot at row y.
void LabelDraw(HDC dc, const ProbeLayout &layout, float value, int top, int y) {
    char text[32];
    ProbeLabelText(text, sizeof text, value);
    RECT box = {0, top, layout.LabelWidth, top + layout.LineHeight};
    DrawText(dc, text, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    Line(dc, layout.LabelWidth, y, layout.PlotRect.left);
    Line(dc, layout.PlotRect.right, y, layout.ClientWidth);
}

void BoxText(HDC dc, const RECT &box, const char *text) {
    RECT inside = box;
    // Stays 2 pixels inside the box so that the sunken frame survives. The fill wipes the former
    // text, and a null text just clears the box.
    InflateRect(&inside, -2, -2);
    FillRect(dc, &inside, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    if (text) DrawText(dc, text, -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool HasData(const View *view) { return view && view->HasVolume == 1 && view->Volume; }

}  // namespace

ProbeLayout ProbeLayoutMake(int clientWidth, int clientHeight, int charWidth, int charHeight) {
    ProbeLayout l;
    std::memset(&l, 0, sizeof l);
    l.ClientWidth = clientWidth;
    l.ClientHeight = clientHeight;
    l.LabelWidth = 4 * charWidth;
    l.LineHeight = charHeight + 8;
    l.ReadoutHeight = charHeight + 12;
    l.PlotRect = RECT{l.LabelWidth + 4, l.LineHeight / 2, clientWidth - 4,
                      clientHeight - l.LineHeight / 2 - l.ReadoutHeight};
    l.PlotWidth = l.PlotRect.right - l.PlotRect.left;
    l.PlotHeight = l.PlotRect.bottom - l.PlotRect.top;
    l.ReadoutStrip = RECT{0, clientHeight - l.ReadoutHeight, clientWidth, clientHeight};
    int boxTop = l.ReadoutStrip.top + 4, boxBottom = clientHeight - 4;
    l.PositionBox = RECT{4, boxTop, 3 * clientWidth / 5 - 4, boxBottom};
    l.ValueBox = RECT{3 * clientWidth / 5 + 4, boxTop, clientWidth - 4, boxBottom};
    return l;
}

// ProbePlotX divides by the far-near distance, so this must hold before it is called.
bool ProbePlotDrawable(const ProbeLayout &layout, const View *view) {
    return view && layout.PlotWidth > 0 && layout.PlotHeight > 0 &&
           view->ProbeFar > view->ProbeNear;
}

// Maps near to 0 and far to PlotWidth, relative to the plot's left edge. With near 2, far 6 and
// 360 columns, t = 3 gives column 90.
int ProbePlotX(const ProbeLayout &layout, const View *view, float t) {
    double k = static_cast<double>(layout.PlotWidth) / (view->ProbeFar - view->ProbeNear);
    return FloatToInt32Sat(k * (static_cast<double>(t) - view->ProbeNear));
}

// In floating point: PlotHeight / 255 in integers is 0 for every plot lower
// than 255 pixels and would lay the curve flat on the bottom.
int ProbePlotY(const ProbeLayout &layout, float value) {
    // Samples run from 0 to 255 and rows grow downward: in 248 rows, 0 gives row 248, 127.5 gives
    // 124 and 255 gives 0.
    double h = layout.PlotHeight;
    return FloatToInt32Sat(h - h * value / 255.0);
}

// Interpolates linearly between samples, whose t values must ascend. On false *value is left
// unset.
bool ProbeValueAt(const View *view, float t, float *value) {
    int n = view->ProbeCount;
    if (n <= 0 || !view->ProbeT || !view->ProbeValue) return false;
    const float *ts = view->ProbeT, *vs = view->ProbeValue;
    // Written as a negated test so that a t that is not a number is refused too.
    if (!(t >= ts[0] && t <= ts[n - 1])) return false;
    for (int i = 0; i + 1 < n; i++) {
        if (ts[i + 1] > t) {
            // The first sample beyond t ends the pair, so ts[i] <= t < ts[i + 1] and the divisor
            // is above 0. Samples of 100 at t = 1 and 200 at t = 2 give 125 at t = 1.25. Where
            // several samples share one t, the last of them counts.
            float f = (t - ts[i]) / (ts[i + 1] - ts[i]);
            *value = vs[i] + (vs[i + 1] - vs[i]) * f;
            return true;
        }
    }
    // t is the last sample's (or the only sample's): no pair lies beyond.
    *value = vs[n - 1];
    return true;
}

// x is a client column. The result starts zeroed, so each early return gives a readout that is not
// shown, with empty texts.
ProbeReadout ProbeReadoutAt(const ProbeLayout &layout, const View *view, int x) {
    ProbeReadout r;
    std::memset(&r, 0, sizeof r);
    if (!view || layout.PlotWidth <= 0 || !(view->ProbeFar > view->ProbeNear)) return r;
    // The inverse of ProbePlotX, with the plot's left edge taken off: in the layout worked out
    // above, with near 2 and far 6, x = 126 gives 2 + 4 / 360 * 90 = 3.
    float t = view->ProbeNear + (view->ProbeFar - view->ProbeNear) /
                                    static_cast<float>(layout.PlotWidth) *
                                    static_cast<float>(x - layout.PlotRect.left);
    float v;
    if (!ProbeValueAt(view, t, &v)) return r;
    r.Shown = true;
    float p[3];
    for (int k = 0; k < 3; k++) p[k] = view->ProbeOrigin[k] + t * view->ProbeStep[k];
    std::snprintf(r.Position, sizeof r.Position, "(%4.2f, %4.2f, %4.2f)", p[0], p[1], p[2]);
    if (HasData(view)) {
        const Volume *volume = view->Volume;
        // Scales the 0..255 sample to the data range: with data from -100 to 100, a sample of 51
        // reads -60. Without a volume the sample itself is shown.
        v = volume->DataMin + (volume->DataMax - volume->DataMin) * v / 255.0f;
    }
    std::snprintf(r.Value, sizeof r.Value, "%g", v);
    return r;
}

// Pads to at least 5 characters, so 12 becomes three spaces and 12; a longer number is not cut to
// 5.
void ProbeLabelText(char *out, int size, float value) { std::snprintf(out, size, "%5g", value); }

// Gives the height of the zero line above the plot's bottom. Data from -100 to 300 in 248 rows
// gives 248 / 400 * 100 = 62. When zero is at an end of the range or outside it, the result is
// false and *offset stays unset.
bool ProbeZeroLineOffset(const ProbeLayout &layout, float dataMin, float dataMax, int *offset) {
    if (!(dataMax > 0.0f && dataMin < 0.0f)) return false;
    float height = static_cast<float>(layout.PlotRect.bottom - layout.PlotRect.top);
    *offset = FloatToInt32Sat(height / (dataMax - dataMin) * -dataMin);
    return true;
}

void ProbeFrameDraw(HDC dc, const ProbeLayout &layout, const View *view) {
    RECT all = {0, 0, layout.ClientWidth, layout.ClientHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Labels carry this background colour, so it has to match the light-grey fill behind them.
    COLORREF oldBk = SetBkColor(dc, kLightGrey);
    COLORREF oldText = SetTextColor(dc, kBlack);
    const RECT &plot = layout.PlotRect;
    if (HasData(view)) {
        const Volume *volume = view->Volume;
        LabelDraw(dc, layout, volume->DataMax, 0, plot.top - 1);
        LabelDraw(dc, layout, volume->DataMin,
                  layout.ClientHeight - layout.ReadoutHeight - layout.LineHeight, plot.bottom);
        int l;
        if (ProbeZeroLineOffset(layout, volume->DataMin, volume->DataMax, &l)) {
            int y = plot.bottom - l;
            LabelDraw(dc, layout, 0.0f, y - layout.LineHeight / 2, y);
        }
    }
    // Rectangle leaves out its right and bottom coordinates, so with the 1 added all four sides
    // run just outside the plot.
    Rectangle(dc, plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1);
    // The raised strip goes first, because its face would cover the two sunken boxes that lie on
    // it.
    DrawFrame3D(dc, &layout.ReadoutStrip, 0, 0);
    DrawFrame3D(dc, &layout.PositionBox, 1, 0);
    DrawFrame3D(dc, &layout.ValueBox, 1, 0);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void ProbePlotDraw(HDC dc, const ProbeLayout &layout, const View *view) {
    RECT all = {0, 0, layout.PlotWidth, layout.PlotHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    if (!ProbePlotDrawable(layout, view)) return;
    // Limits the count to the two pairs of start and end that are read, indices 0 to 3.
    int spans = view->ProbeSpanCount < 0 ? 0 : view->ProbeSpanCount > 2 ? 2 : view->ProbeSpanCount;
    for (int s = 0; s < spans; s++) {
        int x0 = ProbePlotX(layout, view, view->ProbeSpans[2 * s]);
        int x1 = ProbePlotX(layout, view, view->ProbeSpans[2 * s + 1]);
        RECT visible = {x0, 0, x1, layout.PlotHeight};
        // An empty or reversed span is skipped.
        if (x1 > x0) FillRect(dc, &visible, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    // Without samples the white spans stay as drawn, with no curve over them.
    if (view->ProbeCount <= 0 || !view->ProbeT || !view->ProbeValue) return;
    std::vector<POINT> curve(static_cast<size_t>(view->ProbeCount));
    for (int i = 0; i < view->ProbeCount; i++)
        curve[i] = POINT{ProbePlotX(layout, view, view->ProbeT[i]),
                         ProbePlotY(layout, view->ProbeValue[i])};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polyline(dc, curve.data(), static_cast<int>(curve.size()));
    SelectObject(dc, oldPen);
}

// A readout that is not shown still clears both boxes, so no old text remains.
void ProbeReadoutDraw(HDC dc, const ProbeLayout &layout, const ProbeReadout &readout) {
    COLORREF oldBk = SetBkColor(dc, kLightGrey);
    COLORREF oldText = SetTextColor(dc, kBlack);
    BoxText(dc, layout.PositionBox, readout.Shown ? readout.Position : nullptr);
    BoxText(dc, layout.ValueBox, readout.Shown ? readout.Value : nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
}
