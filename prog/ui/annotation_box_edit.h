// Moving and resizing a view's text boxes (title, subtitle, note) with the
// annotation tool: a first click selects a box and draws its frame with
// eight handles, a press on the selected box grabs it to move or by one of
// its handles or edges, and the drag changes its Rect. Positions are in
// image-area pixels (the view window's client x less the tool strip).
//
// The selection is one annotation of one View at a time; it ends when that
// View goes (AnnotationSelectionForget) or another tool is chosen.
#ifndef TESMAR_UI_ANNOTATION_BOX_EDIT_H
#define TESMAR_UI_ANNOTATION_BOX_EDIT_H

#include <cstdint>

#include "platform/gdi.h"

struct Annotation;
struct View;

// The annotation being edited, or none; it lies inside SelectedView.
extern Annotation *SelectedAnnotation;
extern View *SelectedView;

// Side of the square handles and of the grab zones along the edges, and
// the smallest width and height a box is dragged to, in pixels.
constexpr int kHandleSize = 4;
constexpr int kMinBoxSize = 10;

// The BoxMode a press at (x, y) on box r grabs: a corner, an edge's middle
// handle, or moving the whole box.
int32_t AnnotationGrabMode(const RECT &r, int x, int y);
// One drag step of box r in mode from (x0, y0) to (x, y): a move keeps the
// size and stops at the image's left and top; a moved edge follows the
// pointer, stops at 0 and keeps the box at least kMinBoxSize wide and high.
void AnnotationDragStep(RECT *r, int32_t mode, int x0, int y0, int x, int y);

// A press with the annotation tool: 0 when no box was hit (a selection is
// cleared), 1 when a box became selected (its frame is drawn on dc), or the
// BoxMode grabbed when the press was on the selected box.
int32_t AnnotationPick(HDC dc, View *view, int x, int y);
void AnnotationDragStart(View *view, int x, int y);
// Repaints the old and the new box area of the window at once.
void AnnotationDragMove(HWND window, HDC dc, View *view, int x, int y);
void AnnotationDragEnd(HDC dc, View *view, int x, int y);
// Clears the selection and repaints the selected View's image: on dc when
// that View is view, else through its own window.
void AnnotationDeselect(HDC dc, View *view);
// The frame and handles of the selected box in its text's colour, when
// view holds the selection (called as its image is painted).
void AnnotationDrawFrame(HDC dc, const View *view);
// The View is going: a selection inside it ends without painting.
void AnnotationSelectionForget(const View *view);

#endif
