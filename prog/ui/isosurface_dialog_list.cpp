/*
 * Keeps up to 16 surfaces in parallel arrays, so that edits stay away from the view until OK. A
 * load copies the view's first surfaces in, New, the deletes and the spread change the copy, and
 * the store builds a fresh array from it for the view. Count bounds the valid entries; Current may
 * lie outside them, so it must pass IsoWorkListHasCurrent before it is used as an index.
 */
#include "ui/isosurface_dialog_list.h"

#include <algorithm>
#include <cstdlib>

#include "core/error_box.h"
#include "scene/surface_lists.h"
#include "surfaces.h"
#include "view.h"

namespace {

void Append(IsoWorkList *list, float value) {
    int i = list->Count++;
    list->Values[i] = value;
    list->Opacities[i] = 1.0f;
    list->Ids[i] = SurfaceIdNext();
    list->Current = i;
}

}  // namespace

void IsoWorkListLoad(IsoWorkList *list, const View *view) {
    *list = IsoWorkList{};
    int n = view->Isosurfaces ? std::clamp<int>(view->IsosurfaceCount, 0, kIsoWorkMax) : 0;
    for (int i = 0; i < n; ++i) {
        list->Values[i] = view->Isosurfaces[i].Value;
        list->Opacities[i] = view->Isosurfaces[i].Opacity;
        list->Ids[i] = view->Isosurfaces[i].Id;
    }
    list->Count = n;
    list->Current = n > 0 ? 0 : -1;
}

bool IsoWorkListHasCurrent(const IsoWorkList &list) {
    return list.Current >= 0 && list.Current < list.Count;
}

bool IsoWorkListNew(IsoWorkList *list) {
    if (list->Count >= kIsoWorkMax) return false;
    Append(list, kIsoNewValue);
    return true;
}

bool IsoWorkListDelete(IsoWorkList *list) {
    if (!IsoWorkListHasCurrent(*list)) return false;
    for (int i = list->Current; i + 1 < list->Count; ++i) {
        list->Values[i] = list->Values[i + 1];
        list->Opacities[i] = list->Opacities[i + 1];
        list->Ids[i] = list->Ids[i + 1];
    }
    --list->Count;
    // The surface after the deleted one becomes current, or the one before when the last was
    // deleted; deleting the only one gives -1.
    if (list->Current >= list->Count) list->Current = list->Count - 1;
    return true;
}

bool IsoWorkListDeleteAll(IsoWorkList *list) {
    if (list->Count == 0) return false;
    list->Count = 0;
    list->Current = 0;
    return true;
}

void IsoWorkListSpread(IsoWorkList *list, const DataScale &scale, int levels, float start,
                       float end) {
    list->Count = 0;
    list->Current = 0;
    int n = std::clamp(levels, 1, kIsoWorkMax - 1);
    // Handled apart because the step below divides by n - 1.
    if (n == 1) {
        Append(list, (start + end - 2.0f * scale.Lo) / scale.Span * 0.5f);
        return;
    }
    // Step and start as fractions: with Lo 100, Span 200, 3 levels, start 150 and end 250, d and e
    // are both 0.25, giving 0.25, 0.5 and 0.75. Results outside 0..1 are kept here and clamped by
    // the store.
    const float d = (end - start) / (scale.Span * static_cast<float>(n - 1));
    const float e = (start - scale.Lo) / scale.Span;
    for (int i = 0; i < n; ++i) Append(list, static_cast<float>(i) * d + e);
}

bool IsoWorkListStore(const IsoWorkList &list, View *view) {
    // With 20 surfaces in the view, 4 were never loaded and must be added to the total.
    const int unseen =
        view->Isosurfaces ? std::max<int>(view->IsosurfaceCount - kIsoWorkMax, 0) : 0;
    const int total = list.Count + unseen;
    IsosurfaceLevel *levels = nullptr;
    if (total > 0) {
        levels = static_cast<IsosurfaceLevel *>(
            std::malloc(sizeof(IsosurfaceLevel) * static_cast<size_t>(total)));
        if (!levels) {
            ErrorBox("Error allocating memory for isosurfaces", nullptr);
            return false;
        }
    }
    for (int i = 0; i < list.Count; ++i) {
        // Ids come from the shared counter and are kept as 16 bits, as
        // every list record holds them.
        levels[i] = {std::clamp(list.Values[i], 0.0f, 1.0f),
                     std::clamp(list.Opacities[i], 0.0f, 1.0f), static_cast<int16_t>(list.Ids[i]),
                     0};
    }
    for (int i = 0; i < unseen; ++i) levels[list.Count + i] = view->Isosurfaces[kIsoWorkMax + i];
    IsoListSort(levels, total);
    IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
    view->Isosurfaces = levels;
    view->IsosurfaceCount = total;
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
    return true;
}
