// Drawing a view's axes along the visible edges of its crop box: lines,
// major and minor ticks, numbers and labels.
#ifndef TESMAR_IMAGING_AXES_DRAW_H
#define TESMAR_IMAGING_AXES_DRAW_H

#include <vector>

#include "axes_settings.h"
#include "platform/gdi.h"

struct View;
struct Volume;

// One tick of an axis, in data coordinates.
struct AxisTick {
    double Value;
    int Major;     // a long tick, else a minor one
    int Numbered;  // a major tick that carries its number
};

// The ticks of axis 0..2 from Min to Max inclusive, ascending: minor ones
// from the lowest whole minor step above Min, a major one at MajorTickAt and
// at every whole MajorTickStep from it, a number at every MajorPerNumber-th
// major tick counted from MajorTickAt. None when AxisSpecAcceptable refuses
// the settings.
std::vector<AxisTick> AxisTicks(const Volume *volume, int axis, const AxisSpec &ruler);

// When the axes are shown: two or three edges of the crop box as seen in
// the view, each with its axis's ticks, numbers and label, window
// coordinates times scale moved by (dx, dy). The lines and ticks take
// NumColor; numbers NumFont and NumColor; labels LabelFont and LabelColor.
// An axis whose tick settings are refused by AxisSpecAcceptable (a zero,
// negative or non-finite step, or too many ticks) gets its line and label
// but no ticks, so drawing always ends; a number format that is not one of
// the ten known ones prints as "%3.2f". The DC's font, pen, text colour,
// background mode and alignment are restored. 1 when drawn or hidden, 0
// when the view has no volume or a pen or font could not be made.
int OverlayDrawAxes(HDC dc, View *view, float scale, int dx, int dy);

// The box of a text of size (w, h) anchored at (x, y), on the side away
// from the direction (nx, ny): beside the point when the direction is
// mostly horizontal, above or below it otherwise.
void AxesPlaceText(RECT *out, int x, int y, float nx, float ny, const int size[2]);

#endif
