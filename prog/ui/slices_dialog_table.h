// The Slices dialog's plane table: a copy of a view's section planes that
// the dialog edits and OK writes back whole. The table shows up to 32
// planes; a saved view may hold more, and those past the 32nd ride along
// untouched so that OK never loses a plane the user did not delete.
#ifndef TESMAR_UI_SLICES_DIALOG_TABLE_H
#define TESMAR_UI_SLICES_DIALOG_TABLE_H

#include <string>
#include <vector>

#include "surfaces.h"

struct View;

constexpr int kSliceTableCapacity = 32;

struct SliceTable {
    SectionPlane Planes[kSliceTableCapacity];
    int Count;
    int Current;                     // -1 when no entry is current
    std::vector<SectionPlane> Kept;  // the view's planes past the 32nd
};

// Outcomes of adding a plane.
constexpr int kSliceTableFull = -1;        // 32 planes already
constexpr int kSliceNoFreeDirection = -2;  // all three oblique directions have planes
constexpr int kSliceNothingCurrent = -3;   // Clone without a current plane

// The view's planes, the first of them current.
void SliceTableLoad(SliceTable *table, const View *view);

// Appends a new plane of the kind (axis planes at the middle, oblique ones
// at 0, opaque, with a fresh id unique among the planes) and makes it
// current; its index, or kSliceTableFull.
int SliceTableAppend(SliceTable *table, int kind);
// A new plane of the first oblique direction that has none yet.
int SliceTableAddOblique(SliceTable *table);
// A new plane of the current plane's kind, with the defaults of a new plane.
int SliceTableClone(SliceTable *table);
// Removes the current entry; the entry after it (or the new last one)
// becomes current.
void SliceTableDelete(SliceTable *table);
// Removes every plane, those past the table's 32 included.
void SliceTableDeleteAll(SliceTable *table);

// Holds the offset of every plane of oblique direction j within low..high.
void SliceTableClampDirection(SliceTable *table, int j, float low, float high);

// The list line of a plane: its kind's letter, shown offset and opacity
// ("Var" for a variable opacity), separated by tabs.
std::string SliceTableLine(const SectionPlane &plane);

// Replaces the view's planes with the table's (and the kept ones after
// them). The new array is made before the old one is let go: when it cannot
// be made the view keeps its planes, a message says so and 0 is answered.
// No planes leave the view with none and a count of 0.
int SliceTableWriteBack(const SliceTable *table, View *view);

#endif
