// The Slices dialog's preview of the volume box: the box's corners projected
// into the preview (an isometric drawing or the view's own projection), the
// faces through the corner nearest the viewer, the outline each plane cuts on
// those faces, which outline a click picks, and the two mouse gestures: an
// axis plane dragged along its axis and an oblique direction turned with a
// trackball.
//
// Box space is the cube of corners (+-1, +-1, +-1); corner k has x = +1 when
// bit 0 of k is set, y for bit 1, z for bit 2, so k ^ 1, k ^ 2 and k ^ 4 are
// its neighbours along X, Y and Z. An oblique direction d of the view is
// d' = d / s in box space, s the per-axis factors of SliceScalesCompute.
#ifndef TESMAR_UI_SLICES_DIALOG_GEOMETRY_H
#define TESMAR_UI_SLICES_DIALOG_GEOMETRY_H

#include <cstdint>

#include "surfaces.h"

struct View;
struct Volume;

struct SlicePoint {
    int X, Y;
};

// Up to three polylines of up to four points, in preview pixels.
struct SlicePolyline {
    int Count;
    SlicePoint Points[4];
};
struct SliceOutlineShape {
    int Count;
    SlicePolyline Lines[3];
};

// The box as the preview shows it.
struct SliceBox {
    int Width, Height;  // the preview's size in pixels
    SlicePoint Corner[8];
    int Depth[8];         // larger is nearer the viewer
    int Front;            // the corner F nearest the viewer
    bool FaceVisible[3];  // the faces through F perpendicular to X, Y and Z
    // The projected box edges from F, each pointing along its positive axis.
    int Edge[3][2];
};

// The three oblique directions in box space with their offset ranges.
struct SliceDirections {
    float Scale[3];         // s per axis
    float Box[3][3];        // d' of User1..User3
    float CornerDot[3][8];  // q . d' for every box corner q
    float Low[3], High[3];  // the least and greatest of CornerDot
};

// s[k] = (n_min - 1) / (n_k - 1), n_min the least dimension among the axes
// of more than one sample; an axis of one sample (or a volume all of whose
// axes have one) gets 1, which keeps every factor finite and non-zero.
void SliceScalesCompute(const Volume *volume, float s[3]);

// Every direction of the view into box space, with its corner projections
// and range.
void SliceDirectionsLoad(SliceDirections *dirs, const Volume *volume, const float viewDirs[3][3]);
// The corner projections and range of direction j after Box[j] changed.
void SliceDirectionRefresh(SliceDirections *dirs, int j);
// Direction j back in view space: d' times s.
void SliceDirectionToView(const SliceDirections *dirs, int j, float out[3]);

// The isometric drawing of an nx x ny x nz box in a w x h preview.
void SliceBoxIsometric(SliceBox *box, int w, int h, int nx, int ny, int nz);
// The view's crop box through its transform and perspective, as a window
// of the preview's size would show it. The view is not changed.
void SliceBoxNormal(SliceBox *box, int w, int h, const View *view);

// The offset range a plane of this kind is shown and typed in: -1..1 for an
// axis plane, the direction's range for an oblique one.
void SliceShownRange(const SliceDirections *dirs, int kind, float *low, float *high);
// The offset as shown (2o - 1 for axis planes) and back.
float SliceShownOffset(int kind, float offset);
float SliceStoredOffset(int kind, float shown);

// The outline of a plane on the visible faces through the front corner.
SliceOutlineShape SliceOutline(const SliceBox &box, const SliceDirections &dirs, int kind,
                               float offset);

// Whether (x, y) lies within 2 pixels of the segment a..b. Segments of no
// length are never hit.
bool SliceSegmentHit(SlicePoint a, SlicePoint b, int x, int y);
// The first plane in list order whose outline passes within 2 pixels of
// (x, y), or -1.
int SliceHitTest(const SliceBox &box, const SliceDirections &dirs, const SectionPlane *planes,
                 int count, int x, int y);

// An axis plane's offset after the pointer moved by (dx, dy): the move's
// share along the projected axis, held within 0..1. An axis seen end-on
// leaves the offset alone.
float SliceAxisDrag(const SliceBox &box, int axis, float offset, int dx, int dy);

// Turns direction j by the trackball gesture from (x0, y0) to (x1, y1) in
// a w x h preview and refreshes its range. False when the points give no
// turn (the same point, or too small or too large a turn to tell).
bool SliceTrackballTurn(SliceDirections *dirs, int j, int w, int h, int x0, int y0, int x1, int y1);

#endif
