// Device contexts on surfaces, for the window manager (window and client
// DCs, non-client drawing) and for the print task (page rasters). Internal
// to the platform layer.
#ifndef TESMAR_PLATFORM_DC_INTERNAL_H
#define TESMAR_PLATFORM_DC_INTERNAL_H

#include "platform/gdi.h"
#include "platform/surface.h"

// A DC whose device (0,0) is `origin` on the surface, clipped to clipOrNull
// (in surface coordinates; copied, the caller keeps its region) and always
// to the surface itself. The surface must outlive the DC.
HDC DcCreateOnSurface(Surface *s, POINT origin, HRGN clipOrNull);
void DcDestroy(HDC dc);

// Moves an existing surface DC and replaces its visible region (for a DC
// that a window keeps across paints); the drawing state is kept.
void DcSetSurfaceOrigin(HDC dc, POINT origin, HRGN clipOrNull);
// Resets pens, brushes, fonts, colours, modes, origins and the program's
// own clip to their defaults (GetDC and BeginPaint hand out fresh state).
void DcResetState(HDC dc);

// The window a DC draws for: palette realisation reports it to the window
// manager, and WindowFromDC answers it.
void DcSetWindow(HDC dc, HWND window);
HWND DcGetWindow(HDC dc);

// What GetDeviceCaps reports for a surface that is not the screen: a page
// raster tells its physical size and resolution here.
struct DcDeviceFacts {
    int technology;  // DT_RASDISPLAY or DT_RASPRINTER
    int logPixelsX;
    int logPixelsY;
    int sizeMmX;  // HORZSIZE
    int sizeMmY;  // VERTSIZE
};
void DcSetDeviceFacts(HDC dc, const DcDeviceFacts &facts);

// The surface a DC draws on (the selected bitmap's for a memory DC), or
// null for an invalid handle.
Surface *DcSurface(HDC dc);

#endif
