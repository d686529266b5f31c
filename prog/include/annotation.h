// One of the three texts drawn over a view's image (title, subtitle, note).
#ifndef TESMAR_ANNOTATION_H
#define TESMAR_ANNOTATION_H

#include <cstdint>

#include "platform/gdi.h"

constexpr uint32_t AnnotationShown = 0x1;  // Flags bit; the three are shown or hidden together

// BoxMode: the state of editing the text box with the annotation tool.
constexpr int32_t BoxModeNone = 0;
constexpr int32_t BoxModeSelected = 1;
constexpr int32_t BoxModeMove = 2;
constexpr int32_t BoxModeTopRight = 4;
constexpr int32_t BoxModeTop = 8;
constexpr int32_t BoxModeTopLeft = 16;
constexpr int32_t BoxModeLeft = 32;
constexpr int32_t BoxModeBottomLeft = 64;
constexpr int32_t BoxModeBottom = 128;
constexpr int32_t BoxModeBottomRight = 256;
constexpr int32_t BoxModeRight = 512;

struct Annotation {
    uint32_t Flags;
    LOGFONT Font;
    uint32_t Color;  // colour value, red in the low byte
    RECT Rect;       // text box in window pixels of the view
    char *Text;      // heap copy, none when empty; lines separated by line ends
    int32_t BoxMode;
};

#endif
