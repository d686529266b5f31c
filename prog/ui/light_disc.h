// The geometry of the Lighting dialog's light widget: a disc seen from the
// viewer, on which a point stands for the light direction whose x and y
// are the point's offsets from the centre in radii, y upwards, and whose z
// points towards the viewer.
#ifndef TESMAR_UI_LIGHT_DISC_H
#define TESMAR_UI_LIGHT_DISC_H

#include <cstdint>

#include "platform/win_types.h"

struct LightDisc {
    int32_t CenterX, CenterY;  // widget pixels
    float Radius;              // half the widget's width
    float Radius2;             // Radius squared
};

// The disc filling a widget whose client area is area.
LightDisc LightDiscOf(const RECT &area);

// (x, y) itself inside the disc; on or beyond its rim, the point where the
// ray from the centre through (x, y) meets the rim.
void LightDiscPull(const LightDisc &disc, float x, float y, float *px, float *py);

// The marker's pixel for the light direction light[0..2].
POINT LightDiscMarker(const LightDisc &disc, const float light[3]);

// The unit light direction of the point (x, y) on the disc: z is 0 on the
// rim (and where rounding leaves 1 - x² - y² below 0.00001).
void LightDiscDirection(const LightDisc &disc, float x, float y, float light[3]);

#endif
