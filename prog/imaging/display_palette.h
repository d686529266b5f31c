// The program's one logical palette of 236 entries. On a 256-colour display
// it is animated to the palette of the view in front; on a deeper display it
// is only selected.
#ifndef TESMAR_IMAGING_DISPLAY_PALETTE_H
#define TESMAR_IMAGING_DISPLAY_PALETTE_H

#include <cstdint>

#include "pixmap.h"

extern HPALETTE DisplayPalette;
// While set, PaletteAnimate changes no entries.
extern int32_t PaletteFrozen;

// At frame creation: reads the display's resolution and depth, fills the
// standard palette, creates DisplayPalette and realises it into dc once.
// 0 when the palette cannot be made.
int PaletteInit(HDC dc);
// Selects DisplayPalette into dc, realises it and selects the previous
// palette back; the number of entries realised.
int PaletteRealize(HDC dc);
// Selects DisplayPalette into dc (it stays selected) and, unless frozen or
// the Pixmap has no 8-bit copy, sets its animated entries (the first 216)
// to the palette that the Pixmap's 8-bit copy uses; the steady entries keep
// their colours. The Pixmap may be none.
void PaletteAnimate(HDC dc, Pixmap *pixmap);
void PaletteFreeze();
void PaletteUnfreeze();
// At exit: deletes DisplayPalette and frees the octree node pool.
void PaletteRelease();

#endif
