// The axes drawn along the edges of a view's crop box, with ticks, numbers
// and labels.
#ifndef TESMAR_AXES_SETTINGS_H
#define TESMAR_AXES_SETTINGS_H

#include <cstdint>

#include "platform/gdi.h"

constexpr uint32_t AxesShown = 0x1;  // AxesMode bit

struct AxisSpec {
    float Min, Max;     // axis range in data coordinates (the crop box)
    float MajorTickAt;  // one major tick; the others lie at whole steps from it
    float MajorTickStep;
    int32_t MajorTicks;      // major intervals + 1
    int32_t MajorPerNumber;  // a number at every this-many major ticks, counted from MajorTickAt
    int32_t MinorPerMajor;   // minor intervals per major interval
    char *Label;             // heap copy, none when empty
};

struct AxesSettings {
    uint32_t AxesMode;
    LOGFONT LabelFont;
    uint32_t LabelColor;
    LOGFONT NumFont;
    uint32_t NumColor;   // also the colour of the axis lines and ticks
    char NumFormat[16];  // printf format of the numbers, e.g. "%3.2f"
    AxisSpec Spec[3];    // x, y, z
};

#endif
