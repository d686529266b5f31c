/*
 * Hands out the memory a view needs and keeps the doubly linked list of views that hangs off a
 * volume. Memory and pixmap requests share one countdown, so making a view can be failed at a
 * chosen step. The table helpers fill or empty four pointers as a group, and the link helpers keep
 * Prev, Next, the list head and ViewCount in agreement.
 */
#include "scene/view_alloc.h"

#include <cstdlib>

#include "core/error_box.h"
#include "imaging/pixmap_buffer.h"
#include "view.h"
#include "volume.h"

int ViewAllocFailCountdown = 0;

namespace {

// With the countdown at 3, two steps succeed, the third fails, and later ones succeed again, as 0
// ends the countdown.
bool InjectedFailure() { return ViewAllocFailCountdown > 0 && --ViewAllocFailCountdown == 0; }

}  // namespace

void *ViewAlloc(size_t bytes) {
    if (InjectedFailure()) return nullptr;
    return std::calloc(1, bytes);
}

Pixmap *ViewPixmapCreate(int width, int height, int displayWidth, int displayHeight) {
    if (InjectedFailure()) return nullptr;
    return PixmapCreate(width, height, displayWidth, displayHeight);
}

int ViewTablesAlloc(View *view) {
    float **tables[4] = {&view->AlphaTable, &view->RedTable, &view->GreenTable, &view->BlueTable};
    for (float **table : tables) {
        *table = static_cast<float *>(ViewAlloc(ViewTableSize * sizeof(float)));
        if (!*table) {
            ErrorBox("Allocating lookup tables failed.", nullptr);
            // All four pointers are freed, so those not reached yet must be null on entry.
            ViewTablesFree(view);
            return 0;
        }
    }
    return 1;
}

void ViewTablesFree(View *view) {
    float **tables[4] = {&view->AlphaTable, &view->RedTable, &view->GreenTable, &view->BlueTable};
    for (float **table : tables) {
        std::free(*table);
        *table = nullptr;
    }
}

void ViewLinkToVolume(View *view) {
    Volume *volume = view->Volume;
    view->Prev = nullptr;
    view->Next = volume->Views;
    if (volume->Views) volume->Views->Prev = view;
    volume->Views = view;
    volume->ViewCount++;
}

void ViewUnlinkFromVolume(View *view) {
    Volume *volume = view->Volume;
    if (view->Prev)
        view->Prev->Next = view->Next;
    else if (volume && volume->Views == view)
        volume->Views = view->Next;
    if (view->Next) view->Next->Prev = view->Prev;
    view->Next = view->Prev = nullptr;
    if (volume && volume->ViewCount > 0) volume->ViewCount--;
}
