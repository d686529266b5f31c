// One printed page of a view: its rendered image fitted to the page with
// its annotations and axes, a frame, the volume's name above it and, below
// it, the colour bar, the opacity curve and a small box that shows the
// view's orientation. Which parts are printed is PrintOptions' (PrintTitle,
// PrintLegend).
#ifndef TESMAR_UI_PRINT_VIEW_H
#define TESMAR_UI_PRINT_VIEW_H

#include "platform/gdi.h"
#include "platform/user.h"

struct View;

// A page's measures in device pixels; lengths in millimetres become
// trunc(PixelsPerMm * length).
struct PrintPage {
    int Width, Height;
    float PixelsPerMm;  // Height / the page's height in millimetres
    int Title, Legend;  // the parts printed: 1 or 0
};

// Where the parts of a page go. A part whose size comes out 0 or less (no
// image, a page too small for the legends) is not drawn.
struct PrintLayout {
    RECT Image;                 // the image's place; empty when it has none
    float OverlayScale;         // window pixels to page pixels for the overlays
    int BarLeft, BarRight;      // both bars' horizontal span
    int ColorTop, ColorBottom;  // the colour bar
    int AlphaTop, AlphaBottom;  // the opacity curve's box
    RECT AxesBox;               // the orientation box's frame; empty when too small
};

PrintPage PrintPageOf(HDC dc);
// The layout of a view's page: the image of iw x ih render pixels from a
// window of windowWidth x windowHeight.
PrintLayout PrintLayoutMake(const PrintPage &page, int iw, int ih, int windowWidth,
                            int windowHeight);

// Draws the page; the caller starts and ends the document and the page.
// Neither the view nor its volume is changed, not even a rotation matrix
// rebuilt from the quaternion.
void PrintView(HDC dc, View *view);
// One document named after the view's volume with one page of PrintView:
// true when every printer call succeeded; otherwise the document is
// abandoned and nothing is left half-written at its destination.
bool PrintViewDocument(HDC dc, View *view);
// The Print command: the print dialog, then the document; a failure says
// "The view could not be printed."
void PrintViewCommand(HWND window, View *view);

// The legends' parts, in print_view_legends.cpp. The texts go in the DC's
// font, black.
void PrintColorBar(HDC dc, const View *view, const PrintLayout &layout);
void PrintAlphaCurve(HDC dc, const View *view, const PrintLayout &layout);
// The crop box's wireframe, turned as the view is, with its face labels,
// drawn from a private copy of the view and volume in a 128-voxel cube.
void PrintOrientationBox(HDC dc, const View *view, const PrintLayout &layout);
// The data value at tick j (0..4) of a bar: DataMin at 0, DataMax at 4.
float PrintTickValue(const View *view, int j);

#endif
