// Merge Palettes: one optimised palette built from the images of every
// view, given to them all, so that views side by side on a 256-colour
// display show their true colours at once.
#include <cstdlib>

#include "core/error_box.h"
#include "core/view_settings.h"
#include "globals.h"
#include "imaging/color_reduce.h"
#include "imaging/pixmap_draw.h"
#include "platform/user.h"
#include "view.h"
#include "volume.h"

namespace {

// Left of the image in a view window lies the tool strip.
constexpr int kToolStripWidth = 29;

bool OctreeSetting() {
    return ColorTechnique == TechniqueOctTree || ColorTechnique == TechniqueOctTreeErrDiff;
}

template <typename Step> void ForEachPixmapView(Volume *volumes, Step step) {
    for (Volume *volume = volumes; volume; volume = volume->Next)
        for (View *view = volume->Views; view; view = view->Next)
            if (view->Pixmap) step(view);
}

void ViewRedraw(View *view) {
    if (!view->Window) return;
    HDC dc = GetDC(view->Window);
    if (!dc) return;
    RECT where{kToolStripWidth, 0, kToolStripWidth, 0};
    PixmapDraw(dc, view->Pixmap, &where, view);
    ReleaseDC(view->Window, dc);
}

}  // namespace

int PaletteCanMerge() {
    if (!OctreeSetting()) return 0;
    int views = 0;
    for (Volume *volume = VolumeList; volume; volume = volume->Next)
        for (View *view = volume->Views; view; view = view->Next) views++;
    return views >= 2;
}

void PaletteMerge(Volume *volumes) {
    if (!OctreeSetting()) return;
    PaletteState *merged = static_cast<PaletteState *>(std::calloc(1, sizeof(PaletteState)));
    if (!merged) {
        ErrorBox("Colormap allocation failed.", nullptr);
        return;
    }
    merged->Technique = TechniqueOctTree;
    bool inserted = true;
    ForEachPixmapView(volumes, [&](View *view) {
        if (inserted) inserted = PaletteInsertImage(view->Pixmap, merged) != 0;
    });
    if (inserted) {
        // Ends: more than kOctTreeMaxColors leaves cannot all sit at depth 2
        // (64 nodes), so every reduction merges a deeper node.
        while (merged->LeafCount > kOctTreeMaxColors) OctTreeReduce(merged);
        ForEachPixmapView(volumes, [&](View *view) {
            PaletteState *state = &view->Pixmap->Palette;
            OctTreeClear(state);
            if (OctTreeCopy(state, merged)) OctTreeMakePalette(state);
            view->Pixmap->Stale = 1;
            ViewRedraw(view);
        });
    }
    OctTreeClear(merged);
    std::free(merged);
}
