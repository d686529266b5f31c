// The colour table editor's state while it runs, shared by its dialog
// procedure and its drawing. One editor at a time.
#ifndef TESMAR_UI_COLOR_EDIT_INTERNAL_H
#define TESMAR_UI_COLOR_EDIT_INTERNAL_H

#include "platform/gdi.h"
#include "ui/color_edit_tables.h"

struct SlicePreview;
struct View;
struct Volume;

// Components, as bits of ShowMask and EditComponent; bit i is table i of
// ColorEditTable's order.
enum ColorEditComponent { CompAlpha = 1, CompRed = 2, CompGreen = 4, CompBlue = 8 };

enum ColorEditDrag {
    DragNone = 0,
    DragFreehand = 1,
    DragLine = 3,
    DragRangeStart = 4,
    DragRangeEnd = 5,
};

const int kZoomStackSize = 16;
const int kTablesFloats = 4 * 256;  // one set of the four tables

struct ZoomRange {
    int Lo, Hi;  // Lo < Hi
};

struct ColorEditState {
    View *EditView;
    Volume *EditVolume;
    // Two sets of the four tables: the opening copy, then the undo copy.
    float *Backup;
    int EditComponent;  // exactly one bit
    int ShowMask;       // always holds EditComponent
    int RangeLo, RangeHi;
    ZoomRange Zoom[kZoomStackSize];
    int ZoomDepth;  // the current entry
    int HistScale;  // bars magnified 2^HistScale, -2..6
    int HistMax;    // the largest histogram count, at least 1
    int MaxSlice;
    int DragMode;
    GraphPoint LineStart, LineEnd;
    bool EditorActive;
    RECT GraphRect, RangeBarRect, PreviewRect;  // dialog client coordinates
    SlicePreview *Preview;
};

extern ColorEditState ColorEdit;

// Table i of the view: 0 alpha, 1 red, 2 green, 3 blue.
float *ColorEditTable(int i);
// The index 0..3 of a component bit.
int ColorEditComponentIndex(int component);

// Drawing on the dialog's DC, with the palette held as the editor needs.
// The graph's columns of values a..b (0..255 for all of it).
void GraphDraw(HWND dialog, HDC dc, int a, int b);
void RangeBarDraw(HWND dialog, HDC dc);
void PreviewDraw(HDC dc);

// Pointer to graph point, clamped into the graph; inside tells whether no
// clamping was needed. And a graph point back to a pixel.
GraphPoint GraphPointAt(POINT p, bool *inside);
POINT GraphPixelOf(GraphPoint g);
// The x of a value on the range bar.
int RangeBarX(int value);
// The value under x on the range bar, not clamped.
int RangeBarValueAt(int x);

#endif
