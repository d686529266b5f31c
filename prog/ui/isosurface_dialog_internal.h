// The Isosurfaces dialog's state while it runs, shared by its procedure and
// its histogram with the markers. One dialog at a time.
#ifndef TESMAR_UI_ISOSURFACE_DIALOG_INTERNAL_H
#define TESMAR_UI_ISOSURFACE_DIALOG_INTERNAL_H

#include "platform/gdi.h"
#include "ui/data_scale.h"
#include "ui/isosurface_dialog_list.h"

struct View;

// The blink timer of the current marker.
const UINT_PTR kIsoBlinkTimer = 3;
const UINT kIsoBlinkMs = 350;

// A press this close to a marker (|dx| < 6) takes it; a drag moves it
// only once the pointer has gone more than 3 pixels from where it was.
const int kIsoPickDistance = 6;
const int kIsoDeadZone = 3;

struct IsoDialogState {
    View *EditView;
    DataScale Scale;
    IsoWorkList List;
    int MarkerX[kIsoWorkMax];  // dialog coordinates
    RECT HistRect;             // inside the histogram's frame, dialog coordinates
    int HistScale;             // bars magnified 2^HistScale, -2..6
    bool Dragging, Moved;
    int PressX;
    bool BlinkWhite;  // the next blink draws the current marker white
    bool Updating;    // the dialog itself is filling the two fields
    bool ItemsEnabled;
    int AutoLevels;
    float AutoStart, AutoEnd;  // data units
    HFONT LabelFont;
};
extern IsoDialogState IsoDlg;

// Histogram, markers and drag (isosurface_dialog_histogram.cpp).
void IsoMarkersCompute();
void IsoPaint(HWND dialog, HDC dc);
void IsoHistogramRedraw(HWND dialog);
// The current marker black again before the list or the current surface
// changes; the next blink makes it white.
void IsoMarkerRestore(HWND dialog);
void IsoBlinkTick(HWND dialog);
void IsoDragBegin(HWND dialog, POINT p);
void IsoDragMove(HWND dialog, POINT p);
// The release at *at, or the drag's end without one (capture lost, dialog
// ending), which keeps where the marker was last moved to.
void IsoDragFinish(HWND dialog, const POINT *at);

// Shown state (isosurface_dialog.cpp).
void IsoCurrentShow(HWND dialog);
void IsoListLineReplace(HWND dialog);

#endif
