/*
 * Holds an editable copy of a view's section planes, so nothing reaches the view until
 * SliceTableWriteBack replaces its list. SliceTableLoad splits the planes into a fixed array that
 * the edits work on and Kept, the overflow beyond its capacity. Kept planes cannot be selected,
 * but they still reserve their ids and directions, follow direction clamping and are written back
 * after the listed ones. Current is an index into the array, or -1 when it is empty, and adding or
 * deleting keeps it valid.
 */
#include "ui/slices_dialog_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "scene/surface_lists.h"
#include "scene/view_alloc.h"
#include "ui/slices_dialog_geometry.h"
#include "view.h"

namespace {

bool IdTaken(const SliceTable *table, int16_t id) {
    for (int i = 0; i < table->Count; i++)
        if (table->Planes[i].Id == id) return true;
    for (const SectionPlane &p : table->Kept)
        if (p.Id == id) return true;
    return false;
}

// The counter's next id that no plane of the table holds. Ids read from a
// view file may lie anywhere in the 16-bit range, and the counter wraps, so
// a drawn id may already be in use; at most Count + Kept ids can be.
int16_t FreshId(const SliceTable *table) {
    int16_t id = SurfaceIdNext();
    // The bound on tries ends the search even if every drawn id is taken.
    for (size_t tries = 0; IdTaken(table, id) && tries <= table->Kept.size() + kSliceTableCapacity;
         tries++)
        id = SurfaceIdNext();
    return id;
}

bool DirectionUsed(const SliceTable *table, int kind) {
    for (int i = 0; i < table->Count; i++)
        if (table->Planes[i].Kind == kind) return true;
    for (const SectionPlane &p : table->Kept)
        if (p.Kind == kind) return true;
    return false;
}

}  // namespace

void SliceTableLoad(SliceTable *table, const View *view) {
    // A missing list or a negative count loads as an empty table.
    const int count = view->SectionPlanes ? std::max(view->SectionPlaneCount, 0) : 0;
    table->Count = std::min(count, kSliceTableCapacity);
    for (int i = 0; i < table->Count; i++) table->Planes[i] = view->SectionPlanes[i];
    table->Kept.assign(view->SectionPlanes + table->Count, view->SectionPlanes + count);
    table->Current = table->Count > 0 ? 0 : -1;
}

int SliceTableAppend(SliceTable *table, int kind) {
    if (table->Count >= kSliceTableCapacity) return kSliceTableFull;
    SectionPlane &p = table->Planes[table->Count];
    p.Offset = kind < PlaneKindUser1 ? 0.5f : 0.0f;
    p.Kind = static_cast<int16_t>(kind);
    // Count still excludes the new slot here, so an id left there by a deleted plane does not
    // count as taken.
    p.Id = FreshId(table);
    p.VariableOpacity = 0;
    p.Opacity = 1.0f;
    table->Current = table->Count++;
    return table->Current;
}

int SliceTableAddOblique(SliceTable *table) {
    if (table->Count >= kSliceTableCapacity) return kSliceTableFull;
    // With User1 and User3 in use, this picks User2. A direction used only by a kept plane counts
    // as used too.
    for (int kind = PlaneKindUser1; kind <= PlaneKindUser3; kind++)
        if (!DirectionUsed(table, kind)) return SliceTableAppend(table, kind);
    return kSliceNoFreeDirection;
}

int SliceTableClone(SliceTable *table) {
    if (table->Count >= kSliceTableCapacity) return kSliceTableFull;
    if (table->Current < 0 || table->Current >= table->Count) return kSliceNothingCurrent;
    // Only the kind carries over; offset and opacity start at the defaults of SliceTableAppend. An
    // oblique clone shares its direction with the original, which SliceTableAddOblique never does.
    return SliceTableAppend(table, table->Planes[table->Current].Kind);
}

void SliceTableDelete(SliceTable *table) {
    const int c = table->Current;
    if (c < 0 || c >= table->Count) return;
    for (int i = c; i + 1 < table->Count; i++) table->Planes[i] = table->Planes[i + 1];
    table->Count--;
    // The index stays put, so the following plane becomes current. Deleting the last of three
    // moves Current from 2 to 1, and deleting the only plane gives -1.
    if (table->Current >= table->Count) table->Current = table->Count - 1;
}

void SliceTableDeleteAll(SliceTable *table) {
    table->Count = 0;
    table->Current = -1;
    // Unlike a single delete, this also drops the planes beyond the array, so a write-back leaves
    // the view with none.
    table->Kept.clear();
}

// Needs low <= high, as std::clamp does; SliceDirectionRefresh yields such a range.
void SliceTableClampDirection(SliceTable *table, int j, float low, float high) {
    const int kind = PlaneKindUser1 + j;
    for (int i = 0; i < table->Count; i++)
        if (table->Planes[i].Kind == kind)
            table->Planes[i].Offset = std::clamp(table->Planes[i].Offset, low, high);
    for (SectionPlane &p : table->Kept)
        if (p.Kind == kind) p.Offset = std::clamp(p.Offset, low, high);
}

std::string SliceTableLine(const SectionPlane &plane) {
    static const char kLetters[] = "XYZOOO";
    // Keeps the letter lookup in bounds for an unexpected kind. An X plane at offset 0.25 with
    // opacity 1 reads X, -0.50, 1.00, separated by tabs.
    const int kind = std::clamp<int>(plane.Kind, PlaneKindX, PlaneKindUser3);
    const double shown = SliceShownOffset(kind, plane.Offset);
    char line[64];
    if (plane.VariableOpacity)
        std::snprintf(line, sizeof line, "%c\t%5.2f\tVar", kLetters[kind], shown);
    else
        std::snprintf(line, sizeof line, "%c\t%5.2f\t%4.2f", kLetters[kind], shown,
                      (double)plane.Opacity);
    return line;
}

int SliceTableWriteBack(const SliceTable *table, View *view) {
    const size_t count = (size_t)table->Count + table->Kept.size();
    SectionPlane *planes = nullptr;
    if (count > 0) {
        // Allocated before the old list is freed, so a failure returns 0 with the view's planes
        // untouched.
        planes = static_cast<SectionPlane *>(ViewAlloc(count * sizeof(SectionPlane)));
        if (!planes) {
            ErrorBox("Couldn't allocate space for slices.", "Error");
            return 0;
        }
        std::copy(table->Planes, table->Planes + table->Count, planes);
        std::copy(table->Kept.begin(), table->Kept.end(), planes + table->Count);
    }
    // The old count is still needed here, so both view fields are replaced only afterwards. An
    // empty table leaves a null list with count 0.
    PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
    view->SectionPlanes = planes;
    view->SectionPlaneCount = static_cast<int32_t>(count);
    return 1;
}
