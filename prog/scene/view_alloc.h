// The allocation steps of making and copying a view, counted so that tests
// can make any one of them fail, and the release of what a view owns.
#ifndef TESMAR_SCENE_VIEW_ALLOC_H
#define TESMAR_SCENE_VIEW_ALLOC_H

#include <cstddef>

struct Pixmap;
struct View;

// Test hook: when positive, every allocation step below counts it down and
// the step that brings it to 0 fails as if memory had run out (an injected
// Pixmap failure shows no message; PixmapCreate shows its own). 0 in the
// program.
extern int ViewAllocFailCountdown;

// Zeroed memory, or none.
void *ViewAlloc(size_t bytes);
// PixmapCreate behind the same counter.
Pixmap *ViewPixmapCreate(int width, int height, int displayWidth, int displayHeight);

// The four tables of 256 floats each; on a failure "Allocating lookup tables
// failed." is shown, the tables made are freed and 0 returned. 1 otherwise.
int ViewTablesAlloc(View *view);
void ViewTablesFree(View *view);

// Links the view at the head of its volume's Views and counts it.
void ViewLinkToVolume(View *view);
// Takes the view out of its volume's Views (its neighbours close the gap)
// and uncounts it; the volume itself stays.
void ViewUnlinkFromVolume(View *view);

#endif
