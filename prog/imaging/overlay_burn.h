// Burning a view's annotations and axes into its Pixmap's image for an
// export: the overlays are drawn in white on a black monochrome mask the
// size of the image, and every lit mask pixel sets the image pixel under it.
#ifndef TESMAR_IMAGING_OVERLAY_BURN_H
#define TESMAR_IMAGING_OVERLAY_BURN_H

struct View;
struct Pixmap;

// Only when the view's PixmapBlockSize is 1 (the image then has the
// window's size). With bits 8 the 8-bit copy takes the two overlay palette
// entries the export reserved (the last two of PaletteGetColors: texts,
// then axes); with bits 24 the 24-bit image takes the title's colour for
// the texts and the label colour for the axes. The annotations are burnt
// when the title is shown and any of the three has a text, then the axes
// when shown and the annotations did not fail. The records' colours are
// the same afterwards on every path. A mask that cannot be made or used is
// reported with ErrorBox and the rest of the burn is skipped; when memory
// for reading the mask back runs out, nothing of that part is burnt.
void OverlayBurnIntoImage(View *view, Pixmap *pixmap, int bits);

// Tests: the failure to inject into the mask of the next burns.
enum OverlayBurnFault {
    OverlayBurnFaultNone = 0,
    OverlayBurnFaultCreate,  // the mask bitmap cannot be made
    OverlayBurnFaultUse,     // the mask cannot be selected or read back
};
// The mask after `masks` more succeeds fails with fault, and every one after
// it, until reset with OverlayBurnFaultNone.
void OverlayBurnInjectFault(OverlayBurnFault fault, int masks);

#endif
