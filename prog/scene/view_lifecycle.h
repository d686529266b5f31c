// Making, copying, freeing and resizing a View: the four operations of a
// view window's life.
#ifndef TESMAR_SCENE_VIEW_LIFECYCLE_H
#define TESMAR_SCENE_VIEW_LIFECYCLE_H

#include "platform/win_types.h"

struct View;
struct Volume;

// A new view of the volume with every default, the built-in "Rainbow"
// colours and "default.tvw" of the view directory applied; the crop box is
// always the whole volume. None after a message when there is no volume or
// memory runs out.
View *ViewCreate(Volume *volume, HWND window);

// A new view of the source's volume with the source's settings, its own
// copies of the tables, lists, texts and image, and no key frames, movie,
// render caches or probe data. Painted black until rendered. None after a
// message when memory runs out; the source is never changed.
View *ViewDuplicate(View *source, HWND window);

// Unlinks and frees the view and, with its volume's last view, the volume.
void ViewDestroy(View *view);

// A new image area of width x height window pixels and a new Pixmap for it.
// The rendered image is the area divided by PixmapBlockSize, at least 1 x 1
// even for a minimised window. 1, or 0 after "Couldn't allocate view." with
// the view unchanged: its old Pixmap, sizes and scales.
int ViewResize(View *view, int width, int height);

#endif
