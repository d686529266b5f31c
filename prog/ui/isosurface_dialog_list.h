// The Isosurfaces dialog's working list: the first 16 of a view's
// surfaces, edited by New, Delete, Delete All and the automatic spread, and
// written back into the view on OK.
#ifndef TESMAR_UI_ISOSURFACE_DIALOG_LIST_H
#define TESMAR_UI_ISOSURFACE_DIALOG_LIST_H

#include <cstdint>

#include "ui/data_scale.h"

struct View;

const int kIsoWorkMax = 16;

// A new surface lies at the middle voxel value 128.
const float kIsoNewValue = 128.0f / 255.0f;

struct IsoWorkList {
    float Values[kIsoWorkMax];  // fractions 0..1 of the data range
    float Opacities[kIsoWorkMax];
    int32_t Ids[kIsoWorkMax];
    int Count;
    // The current surface; -1 when the list opened empty, 0 after Delete
    // All. Only 0 <= Current < Count names a surface.
    int Current;
};

// The first kIsoWorkMax of the view's surfaces, in the view's order.
void IsoWorkListLoad(IsoWorkList *list, const View *view);
bool IsoWorkListHasCurrent(const IsoWorkList &list);

// Each answers false, changing nothing, when there is nothing to do: a
// full list for New, an empty one for the deletes.
bool IsoWorkListNew(IsoWorkList *list);
bool IsoWorkListDelete(IsoWorkList *list);
bool IsoWorkListDeleteAll(IsoWorkList *list);

// Replaces the list by `levels` surfaces (1..15) from start to end in data
// units, both included; one level lies halfway between them. The last one
// made is current.
void IsoWorkListSpread(IsoWorkList *list, const DataScale &scale, int levels, float start,
                       float end);

// OK: the view's surfaces become the working list followed by those past
// the first kIsoWorkMax that the dialog did not show, sorted by value;
// the dialog's surfaces lose their variable opacity and the render cache
// goes. When memory runs out the view keeps its surfaces, a message says
// so, and false is answered.
bool IsoWorkListStore(const IsoWorkList &list, View *view);

#endif
