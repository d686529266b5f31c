// The crop box shown in place of the image while a drag turns, zooms or
// pans a view: an inverted wireframe over the image, or solid coloured
// faces on black, with the labels of the faces that look at the viewer.
#ifndef TESMAR_UI_FEEDBACK_BOX_H
#define TESMAR_UI_FEEDBACK_BOX_H

#include "platform/gdi.h"

struct Pixmap;
struct View;

// 1: solid faces; 0: inverted wireframe.
extern int SolidPreview;

void BoxSetSolidMode(int solid);
int BoxIsSolid();

// One feedback sequence: BoxBegin at the press, BoxErase/BoxDraw around
// every change, BoxEnd at the release.
void BoxBegin(HDC dc, Pixmap *pixmap);
void BoxDraw(HDC dc);
void BoxErase(HDC dc);
void BoxEnd(HDC dc);

// CurrentView's crop box. The wireframe is drawn by inverting pixels, so a
// second identical call removes it. textLabels: the labels as black text on
// white (for printing) instead of inverted bitmaps.
void BoxDrawWire(HDC dc, int textLabels);
// The same for any view with a volume, its window's x shifted by xOffset
// (the screen's view passes the tool strip's width, a page 0).
void BoxDrawViewWire(HDC dc, View *view, int xOffset, int textLabels);
// Into a surface the size of the image, without the tool strip's offset.
void BoxDrawSolid(HDC dc, int textLabels);
void BoxFreeBitmaps();

// The view's crop box in volume units as the transform takes them: centred
// on the box, the longest axis of the volume 2 long, scaled by the spacing.
void BoxCropExtent(const View *view, float lo[3], float hi[3]);

// The faces a box shows for CurrentView: bit 0 the X face, bit 1 the Y
// face, bit 2 the Z face (area 0 or more, that is labelled); and the corner
// nearest the viewer. Returns 0 and leaves corner alone without a volume.
int BoxVisibleFaces(int *corner, int *filledFaces);
// The label of face 0 (X), 1 (Y) or 2 (Z) through a corner: "+X" when the
// corner is on the maximum side of X, else "-X", and so on.
const char *BoxFaceLabel(int corner, int face);

#endif
