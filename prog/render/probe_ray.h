// The probe: the data values along the viewing ray through one pixel, the
// visible spans of that ray and its depth range, kept in the View's probe
// fields for the probe window's plot.
#ifndef TESMAR_RENDER_PROBE_RAY_H
#define TESMAR_RENDER_PROBE_RAY_H

#include "render/ray.h"

struct View;

// Pixel (x, y) of the image area, y down; fills every probe field but the
// depth range.
void ProbeRayAtPixel(View *view, int x, int y);
// ProbeNear and ProbeFar: the t range of the volume's corners along the central ray.
void ProbeDepthRange(View *view);
// The ray needs Origin, Dir (unit) and InvDir.
void ProbeRayWalk(const FloatRay *ray, View *view);
void ProbeRayIntervals(View *view, const FloatRay *ray);

struct SlabInterval {
    float Entry, Exit;
    int FirstCell;
    int Step;  // +1 or -1
    float TPerCell;
};
SlabInterval SlabAxisInterval(float direction, float reciprocal, float origin, float lo, float hi,
                              float spacing);

void ProbeSamplesClear(View *view);
// A sample that cannot be stored for want of memory is dropped.
void ProbeSampleAppend(View *view, float t, float value);

#endif
