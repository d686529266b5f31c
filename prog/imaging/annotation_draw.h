// Drawing a view's title, subtitle and note onto a device context, for the
// window, the printer, the clipboard and the burn into exported images.
#ifndef TESMAR_IMAGING_ANNOTATION_DRAW_H
#define TESMAR_IMAGING_ANNOTATION_DRAW_H

#include "platform/gdi.h"

struct View;

// v (a window length or coordinate times a scale) as a whole pixel, cut
// towards zero; NaN gives 0 and values beyond a million pixels stop there,
// so that a wild printer scale or a corrupt box never overflows.
int OverlayPixel(double v);

// A font from a record's logical font with its height times scale; the
// other fields and the face name as stored, for the platform to match.
HFONT OverlayFontCreate(const LOGFONT *font, float scale);

// Each of Title, Subtitle, Comment that is shown and has a text, in that
// order: centred and word-wrapped in its box (box and font height times
// scale, then moved by (dx, dy)), ampersands printed as they are, in its
// colour over a transparent background. The DC's font, text colour and
// background mode are restored. 1 when everything asked for was drawn, 0
// when a font could not be made (the remaining texts are still tried).
int OverlayDrawAnnotations(HDC dc, View *view, float scale, int dx, int dy);

// Both corners of *in from the client coordinates of window from to those
// of window to.
void MapRectToWindow(HWND to, HWND from, RECT *out, const RECT *in);

#endif
