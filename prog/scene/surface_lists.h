// The id counter of section planes and isosurfaces and the operations on
// their lists: duplicate, free, sort, and interpolate between key frames.
// Lists are malloc'ed arrays with a separate count; an empty list is none.
#ifndef TESMAR_SCENE_SURFACE_LISTS_H
#define TESMAR_SCENE_SURFACE_LISTS_H

#include "surfaces.h"

// Returns NextSurfaceId and increments it; ids are 1..32767, so past the
// last the counter starts again at 1 and may give an id a list holds.
int16_t SurfaceIdNext();
// Keeps NextSurfaceId above an id read from a file.
void SurfaceIdReserve(int id);

// A copy of the list; none for count <= 0. Shows a message and returns none
// when memory runs out.
SectionPlane *PlaneListDup(const SectionPlane *list, int count);
IsosurfaceLevel *IsoListDup(const IsosurfaceLevel *list, int count);
// Free the array when count > 0 (an array with a count of 0 belongs to
// someone else).
void PlaneListFree(SectionPlane *list, int count);
void IsoListFree(IsosurfaceLevel *list, int count);

// Ascending by Value, stable.
void IsoListSort(IsosurfaceLevel *list, int count);

// New lists between two key frames' lists at t in 0..1: a's entries paired
// with b's of the same Id (and, for planes, the same Kind) and blended;
// entries without a partner are dropped. Near t = 0 or 1 the result is a
// copy of a or b. *out gets none and *outCount 0 when nothing is left.
void PlaneListInterp(SectionPlane **out, int *outCount, const SectionPlane *a, int na,
                     const SectionPlane *b, int nb, float t);
// As PlaneListInterp; the result is ascending by Value, as a view keeps it.
void IsoListInterp(IsosurfaceLevel **out, int *outCount, const IsosurfaceLevel *a, int na,
                   const IsosurfaceLevel *b, int nb, float t);

#endif
