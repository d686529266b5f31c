/*
 * Maps points on a round widget to light directions and back: the centre is light from the front,
 * the rim light from the side. Screen y grows downwards, so both conversions flip it. A direction
 * has unit length only for points within the rim, which is where LightDiscPull brings them.
 */
#include "ui/light_disc.h"

#include <cmath>

#include "core/float_to_int.h"

LightDisc LightDiscOf(const RECT &area) {
    LightDisc disc;
    disc.CenterX = (area.left + area.right) / 2;
    disc.CenterY = (area.top + area.bottom) / 2;
    disc.Radius = static_cast<float>(area.right - area.left) / 2.0f;
    disc.Radius2 = disc.Radius * disc.Radius;
    return disc;
}

void LightDiscPull(const LightDisc &disc, float x, float y, float *px, float *py) {
    float dx = x - static_cast<float>(disc.CenterX), dy = y - static_cast<float>(disc.CenterY);
    float d2 = dx * dx + dy * dy;
    *px = x;
    *py = y;
    // The zero test guards the division when the radius is 0.
    if (d2 < disc.Radius2 || d2 == 0.0f) return;
    float scale = disc.Radius / std::sqrt(d2);
    *px = static_cast<float>(disc.CenterX) + dx * scale;
    *py = static_cast<float>(disc.CenterY) + dy * scale;
}

POINT LightDiscMarker(const LightDisc &disc, const float light[3]) {
    POINT p;
    p.x = FloatToInt32Sat(disc.Radius * light[0]) + disc.CenterX;
    p.y = disc.CenterY - FloatToInt32Sat(disc.Radius * light[1]);
    return p;
}

void LightDiscDirection(const LightDisc &disc, float x, float y, float light[3]) {
    float r = std::sqrt(disc.Radius2);
    if (!(r > 0.0f)) {
        // A widget of no width has only its centre: the light stays frontal.
        light[0] = light[1] = 0.0f;
        light[2] = 1.0f;
        return;
    }
    light[0] = (x - static_cast<float>(disc.CenterX)) / r;
    light[1] = (static_cast<float>(disc.CenterY) - y) / r;
    float z2 = 1.0f - light[0] * light[0] - light[1] * light[1];
    // With centre (50, 50) and radius 50, the point (80, 50) gives 0.6, 0 and 0.8; past the rim z2
    // is negative, so z becomes 0.
    light[2] = z2 >= 0.00001f ? std::sqrt(z2) : 0.0f;
}
