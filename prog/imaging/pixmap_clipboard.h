// The Pixmap's image as a packed device-independent bitmap in global
// memory, the form the clipboard takes.
#ifndef TESMAR_IMAGING_PIXMAP_CLIPBOARD_H
#define TESMAR_IMAGING_PIXMAP_CLIPBOARD_H

#include "pixmap.h"
#include "platform/global_mem.h"

// The bottom-left w x h of the 24-bit image: the 40-byte header, then h
// rows of (3w + 3) & ~3 bytes, bottom row first, padding zero. None when w
// or h is below 1 or beyond the image, or memory runs out.
HGLOBAL PixmapToGlobalDib(Pixmap *pixmap, int w, int h);

#endif
