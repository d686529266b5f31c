// The probe window (class "TesmarProbe"): an MDI child, one per View, that
// plots the data values along the View's probe ray, with a cursor the user
// drags across the plot to read the position and value at it.
#ifndef TESMAR_UI_PROBE_WINDOW_H
#define TESMAR_UI_PROBE_WINDOW_H

#include "platform/user.h"

struct View;

// Registers "TesmarProbe"; FALSE when it cannot be registered.
BOOL ProbeWindowRegister(HINSTANCE instance);

// Creates the view's probe window (320 x 192) when it has none, titles it
// after the volume and takes the ray's depth range.
void ProbeOpen(View *view);
// Probes the pixel (x, y) of the view's image area and redraws the plot.
void ProbeUpdate(View *view, int x, int y);
// Redraws the plot alone, while the window's View has a volume and the
// window is not minimised.
void ProbeRefresh(HWND window);

// The View is going: the window lets go of it, so that its later
// destruction touches no View. Called before the window is destroyed.
void ProbeWindowDetach(HWND window);

LRESULT ProbeWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
