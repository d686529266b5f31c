// The single entry into the renderer, and the partial-image refresh the
// drivers use while they work.
#ifndef TESMAR_RENDER_RENDER_ENTRY_H
#define TESMAR_RENDER_RENDER_ENTRY_H

#include <cstdint>

#include "core/busy.h"
#include "platform/win_types.h"

struct View;

enum RenderResult { RenderDone = 0, RenderStopped = 1, RenderFailed = -1 };

// The calls the renderer makes out of itself, held where a test can watch
// them or put in its own. The view paint, which belongs to the view window,
// is RenderPaint of core/seams.h.
struct RenderSeams {
    int (*FixedDriver)(HDC dc, View *view);  // RenderVolumeFixed
    int (*FloatDriver)(HDC dc, View *view);  // RenderSceneFloat
    BusyResult (*Poll)(float fraction);      // BusyPoll
    uint32_t (*Ticks)();                     // milliseconds of a monotonic clock
};
extern RenderSeams RenderCalls;
// The connections a program starts with, for tests to restore.
RenderSeams RenderSeamsDefault();

// The view's RenderModes without the parts it holds nothing of: no SliceMode
// without section planes, no IsosurfaceMode without isosurfaces. While a
// driver works, RenderView holds the word pruned so (the volume alone when
// nothing is left), and the drivers take it as it stands.
uint32_t ShownRenderModes(const View *view);

// Worker threads of RenderView: 0 every hardware thread, else that many.
// The settings file's Threads key sets it.
extern int RenderThreads;

// Renders the view into its Pixmap with RenderThreads workers: RenderDone,
// RenderStopped or RenderFailed. The image is the same at every thread count.
int RenderView(HDC dc, View *view);
// The same with `threads` workers (0: every hardware thread).
int RenderViewThreads(HDC dc, View *view, int threads);
// The worker count of the render under way, which the drivers cast with;
// RenderThreads outside a render.
int RenderThreadsOfThisRender();
// Empties the octree of the Pixmap's palette when it is built, then paints
// the view with the partial image.
void RenderRefreshView(HDC dc, View *view);

#endif
