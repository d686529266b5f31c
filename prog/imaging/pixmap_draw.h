// Showing a Pixmap on a device context, with the view's annotations and
// axes on top.
#ifndef TESMAR_IMAGING_PIXMAP_DRAW_H
#define TESMAR_IMAGING_PIXMAP_DRAW_H

#include "pixmap.h"

struct View;

// The drawing of a view's annotations and of its axes, at a scale and
// offset: the overlay drawing functions, replaceable so that a caller can
// show the image alone. While either is none that part is not drawn.
extern int (*PixmapDrawAnnotations)(HDC dc, View *view, float scale, int dx, int dy);
extern int (*PixmapDrawAxes)(HDC dc, View *view, float scale, int dx, int dy);

// Shows the image at where's left and top, at the Pixmap's display size:
// through its 8-bit copy and the display palette when it has one (where's
// right and bottom are then set to the area drawn), else stretched from
// the 24-bit image. With a view its annotations and axes go on top.
void PixmapDraw(HDC dc, Pixmap *pixmap, RECT *where, View *view);

#endif
