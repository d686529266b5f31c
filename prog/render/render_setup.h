// The set-up and bookkeeping both render drivers share: the view-to-voxel
// geometry, the pre-integrated tables and progress polling. Internal to the
// renderer.
#ifndef TESMAR_RENDER_RENDER_SETUP_H
#define TESMAR_RENDER_RENDER_SETUP_H

#include <cstdint>

#include "core/busy.h"
#include "platform/win_types.h"

struct View;

// Voxel coordinates of view-space point p: p[i] x Scale[i] + Centre[i].
struct RenderGeometry {
    float Scale[3];
    float Centre[3];
    float Inverse[4][4];  // rows: image x, image y, depth, translation
    float Origin[3];      // pixel (0, 0)
    float ColumnStep[3];
    float RowStep[3];
    float Dir[3];  // pixel (0, 0)'s direction; the same for all rays without perspective
    float DirColumnStep[3];
    float DirRowStep[3];
};

// n = CropMax - CropMin on an axis, taken as 1 for a box one voxel thin so
// that the nearest-voxel stretch (n + 1) / n never divides by zero.
int32_t CropIntervals(const View *view, int axis);

void GeometryScaleCentre(const View *view, RenderGeometry *g);
void GeometryNearestStretch(const View *view, RenderGeometry *g);
void GeometryPixelSteps(const View *view, RenderGeometry *g);

void PreintegratedTablesBuildFixed(const View *view);
void PreintegratedTablesBuildFloat(const View *view);

// Share of the work per kernel call, poll step and marks.
struct RenderProgress {
    float Share;
    float Step;
    int64_t Mark;
    int64_t Samples;
};

void ProgressStart(RenderProgress *p, const View *view, bool overSample);
// The poll check on the thread that watches the workers, with p->Samples
// the kernel calls made so far: BusyContinue while no poll is due, else
// the poll's answer.
BusyResult ProgressPollDue(RenderProgress *p, View *view);
// The unconditional poll after a refinement pass.
bool ProgressPassEnd(RenderProgress *p, HDC dc, View *view);

#endif
