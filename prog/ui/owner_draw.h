// Drawing and input helpers shared by the windows and dialogs: the painter
// of owner-drawn push buttons (an icon, a bitmap, or a bitmap and the
// button's text on a light-grey raised or sunken face), navigation keys as
// scroll requests, the 0..100 scroll rule, and small 3-D frames and knobs.
#ifndef TESMAR_UI_OWNER_DRAW_H
#define TESMAR_UI_OWNER_DRAW_H

#include "platform/controls.h"
#include "platform/gdi.h"

enum OwnerButtonKind {
    OwnerButtonKindIcon = 0,        // a 32 x 32 icon
    OwnerButtonKindBitmap = 1,      // a 16 x 16 bitmap
    OwnerButtonKindBitmapText = 2,  // a 16 x 16 bitmap at the left, the window text beside it
};

// Paints the button of an owner-draw request. `image` is an HICON for the
// icon kind, an HBITMAP otherwise (either may be null: the face alone);
// sourceX is the bitmap's column the 16 x 16 picture starts at.
void OwnerButtonDraw(const DRAWITEMSTRUCT *request, void *image, int kind, int sourceX);
void OwnerButtonIcon(const DRAWITEMSTRUCT *request, HICON icon);
void OwnerButtonBitmap(const DRAWITEMSTRUCT *request, HBITMAP bitmap);
void OwnerButtonBitmapText(const DRAWITEMSTRUCT *request, HBITMAP bitmap);

// Sends the vertical scroll request of a navigation key to the window
// (Page Up/Left page up, Page Down/Right page down, Home top, End bottom,
// Up and Down a line); other keys send nothing.
void KeyToScroll(HWND target, UINT virtualKey);
// The new position of a 0..100 scroll bar for a scroll request.
int ScrollPos100(int position, int request, int thumbPosition);

// A raised or sunken 3-D frame with its face (black with darkFace when
// sunken), and the clip to that face.
void DrawFrame3D(HDC dc, const RECT *r, int sunken, int darkFace);
void ClipInsideFrame3D(HDC dc, const RECT *r, int sunken);
// An 8 x 8 knob centred on (x, y): raised light grey, or sunken black.
void DrawKnob(HDC dc, int x, int y, int sunken);
// Inverts the 8 x 8 square centred on (x, y).
void InvertSquare(HDC dc, int x, int y);

#endif
