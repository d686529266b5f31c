// PNG files of surfaces, so that a failing pixel test can be looked at.
// Internal to the platform layer.
#ifndef TESMAR_PLATFORM_PNG_DUMP_H
#define TESMAR_PLATFORM_PNG_DUMP_H

#include "platform/gdi.h"
#include "platform/surface.h"

// An 8-bit RGB PNG; 8-bit surfaces are converted through the palette,
// monochrome ones as black and white. True when the whole file was written.
bool SurfaceSavePng(const Surface *s, const PALETTEENTRY *palette, const char *path);

#endif
