// The legends under a printed view: the colour bar and the opacity curve
// over the data range, and the orientation box.
#include <cstdio>
#include <cstring>

#include "core/float_to_int.h"
#include "core/transform_math.h"
#include "ui/feedback_box.h"
#include "ui/print_view.h"
#include "view.h"
#include "volume.h"

namespace {

// trunc(c x 255.99) of a table entry, which the tables keep within 0..1.
int Channel(float c) {
    int v = FloatToInt32Sat(c * 255.99f);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void Heading(HDC dc, const char *text, int left, int right, int top) {
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    TextOut(dc, (left + right) / 2, top - 2, text, (int)std::strlen(text));
    SetTextAlign(dc, oldAlign);
}

void Outline(HDC dc, int left, int top, int right, int bottom) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// Five ticks across a bar with the data values they stand for below them.
void Ticks(HDC dc, const View *view, int left, int right, int top, int bottom) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    const int reach = (bottom - top) / 4;
    for (int j = 0; j <= 4; j++) {
        const int x = j * (right - left) / 4 + left;
        MoveToEx(dc, x, bottom - reach, nullptr);
        LineTo(dc, x, bottom + reach);
        char text[32];
        std::snprintf(text, sizeof text, "%g", (double)PrintTickValue(view, j));
        TextOut(dc, x, bottom + reach, text, (int)std::strlen(text));
    }
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldPen);
}

}  // namespace

float PrintTickValue(const View *view, int j) {
    if (!view->Volume) return 0.0f;
    return (float)(4 - j) * view->Volume->DataMin * 0.25f +
           (float)j * view->Volume->DataMax * 0.25f;
}

void PrintColorBar(HDC dc, const View *view, const PrintLayout &l) {
    const int left = l.BarLeft, right = l.BarRight, top = l.ColorTop, bottom = l.ColorBottom;
    if (view->RedTable && view->GreenTable && view->BlueTable) {
        for (int i = 0; i < ViewTableSize; i++) {
            RECT r = {i * (right - left) / 256 + left, top, (i + 1) * (right - left) / 256 + left,
                      bottom};
            HBRUSH brush =
                CreateSolidBrush(RGB(Channel(view->RedTable[i]), Channel(view->GreenTable[i]),
                                     Channel(view->BlueTable[i])));
            if (!brush) continue;
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
    }
    Heading(dc, "Color Mapping", left, right, top);
    Outline(dc, left, top, right + 1, bottom + 1);
    Ticks(dc, view, left, right, top, bottom);
}

void PrintAlphaCurve(HDC dc, const View *view, const PrintLayout &l) {
    const int left = l.BarLeft, right = l.BarRight, top = l.AlphaTop, bottom = l.AlphaBottom;
    if (view->AlphaTable) {
        POINT pts[ViewTableSize];
        for (int k = 0; k < ViewTableSize; k++) {
            const float alpha = view->AlphaTable[k];
            pts[k].x = k * (right - left) / 255 + left;
            pts[k].y = FloatToInt32Sat(((1.0f - alpha) * 0.98f + 0.01f) * (float)(bottom - top) +
                                       (float)top);
        }
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Polyline(dc, pts, ViewTableSize);
        SelectObject(dc, oldPen);
    }
    Heading(dc, "Alpha Mapping", left, right, top);
    Outline(dc, left, top, right + 1, bottom + 1);
    Ticks(dc, view, left, right, top, bottom);
}

// The box is drawn from copies: the shared volume's sizes and spacing and
// the view's transform stay as they are. The rotation comes from the
// quaternion when the matrix is stale, as every reader of a rotation takes
// it; only the copy's flags say "rotation alone", so its matrix is rebuilt
// for the box's own scale and zero translation.
void PrintOrientationBox(HDC dc, const View *view, const PrintLayout &l) {
    const RECT &box = l.AxesBox;
    Heading(dc, "Axes", box.left, box.right, box.top);
    Outline(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    if (!view->Volume) return;
    Volume cube = *view->Volume;
    cube.Nx = cube.Ny = cube.Nz = 128;
    for (float &s : cube.Spacing) s = 1.0f;
    View copy = *view;
    copy.Volume = &cube;
    copy.Perspective = 0.0f;
    if (!(copy.Transform.Flags & RotationValid)) XformQuatToMatrix(&copy.Transform);
    copy.Transform.Flags = RotationValid;
    // 0.75 / sqrt(3): the cube's corners stay within the box however it turns.
    copy.Transform.Scale = 0.4330127f;
    for (float &t : copy.Transform.Translation) t = 0.0f;
    copy.WindowWidth = box.right - box.left;
    copy.WindowHeight = box.bottom - box.top;
    copy.PixelsPerUnit = (float)(box.right - box.left) * 0.5f;
    for (int i = 0; i < 3; i++) {
        copy.CropMin[i] = 0;
        copy.CropMax[i] = 127;
    }
    POINT oldOrigin;
    SetViewportOrgEx(dc, box.left, box.top, &oldOrigin);
    BoxDrawViewWire(dc, &copy, 0, 1);
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}
