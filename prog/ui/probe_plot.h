// The probe window's picture, apart from the window: the layout of its
// client area, the plot of the values along the probe ray, the labels and
// frame around it, and the read-out of position and value at a cursor x.
// Everything here is in pixels of the window's client area.
#ifndef TESMAR_UI_PROBE_PLOT_H
#define TESMAR_UI_PROBE_PLOT_H

#include "platform/gdi.h"

struct View;

struct ProbeLayout {
    int ClientWidth, ClientHeight;
    int PlotWidth, PlotHeight;  // of PlotRect; may be 0 or less in a tiny window
    int LabelWidth;             // the column of value labels left of the plot
    int LineHeight;             // a label's line
    int ReadoutHeight;          // the strip along the bottom
    RECT PlotRect;
    RECT ReadoutStrip;
    RECT PositionBox, ValueBox;
};

// The layout for a client area and the system font's average character
// width and height.
ProbeLayout ProbeLayoutMake(int clientWidth, int clientHeight, int charWidth, int charHeight);

// Whether the plot has an area and a depth range to scale t by.
bool ProbePlotDrawable(const ProbeLayout &layout, const View *view);
// The plot's pixel column of ray parameter t, and its row of voxel value v
// (0 at the bottom, 255 at the top). Only for a drawable plot.
int ProbePlotX(const ProbeLayout &layout, const View *view, float t);
int ProbePlotY(const ProbeLayout &layout, float value);

// The value (0..255) at ray parameter t, linear between the samples around
// it; at the last sample's t that sample's value. False when the view has
// no samples or t lies outside them.
bool ProbeValueAt(const View *view, float t, float *value);

// The read-out for a window x: the ray parameter under it, and, when a
// sample covers it, the data position and the value in data units.
struct ProbeReadout {
    bool Shown;
    char Position[96];  // "(%4.2f, %4.2f, %4.2f)"
    char Value[48];     // "%g"
};
ProbeReadout ProbeReadoutAt(const ProbeLayout &layout, const View *view, int x);

// "%5g" of a data value, the text of a value label.
void ProbeLabelText(char *out, int size, float value);
// How far above the plot's bottom the value 0 lies, when the data range
// spans it (DataMin < 0 < DataMax); false otherwise.
bool ProbeZeroLineOffset(const ProbeLayout &layout, float dataMin, float dataMax, int *offset);

// The whole client area but the plot: grey, the value labels and their
// ticks, the frame around the plot and the read-out strip with its boxes.
// The font selected in dc is used for the labels.
void ProbeFrameDraw(HDC dc, const ProbeLayout &layout, const View *view);
// The plot at (0, 0) of dc, PlotWidth by PlotHeight: grey, white where the
// ray is visible, and the curve of the samples. A plot without area or
// depth range stays grey.
void ProbePlotDraw(HDC dc, const ProbeLayout &layout, const View *view);
// The read-out into the two boxes, or both boxes cleared.
void ProbeReadoutDraw(HDC dc, const ProbeLayout &layout, const ProbeReadout &readout);

#endif
