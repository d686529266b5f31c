// Reduction of a 24-bit image to at most 216 palette entries: the standard
// 6 x 6 x 6 colour cube with ordered dither or error diffusion, and an
// optimised palette of at most 214 colours built by an octree, mapped to the
// nearest colour or with error diffusion. The conversions write an 8-bit
// DIB whose pixels are palette indexes.
#ifndef TESMAR_IMAGING_COLOR_REDUCE_H
#define TESMAR_IMAGING_COLOR_REDUCE_H

#include <cstdint>

#include "octree.h"
#include "pixmap.h"

struct Volume;

// The display's palette when it shows the colour cube: entry 36i + 6j + k
// is (51i, 51j, 51k), reserved for animation; entries 216..235 hold the
// steady colours, which are never animated. A render's palette takes the
// animated part only, so that on a 256-colour display the program's own
// pictures and controls, drawn with the static colours of the system and
// these, look the same whatever palette a render animates in.
// During an 8-bit export entries 216 and 217 may hold the two overlay
// colours, and StandardExtraColors is then 2 (else 0).
constexpr int kStandardPaletteSize = 236;
constexpr int kCubeColors = 216;
constexpr int kSteadyColorCount = kStandardPaletteSize - kCubeColors;
// red | green << 8 | blue << 16
extern const uint32_t kSteadyColors[kSteadyColorCount];
extern PaletteLog StandardPalette;
extern int32_t StandardExtraColors;
// Steady colour i as a palette entry, not reserved for animation.
PALETTEENTRY SteadyPaletteEntry(int i);

// At most this many colours of the optimised palette: with the two overlay
// colours of an export they fill the animated part of the display palette.
constexpr int kOctTreeMaxColors = kCubeColors - 2;
// At most this many colours of a movie's palette. A movie carries its
// palette in its own file and is never shown through the display palette,
// so it is not held to the animated part: it may use the program's 236
// palette places less two.
constexpr int kMovieMaxColors = kStandardPaletteSize - 2;

extern const int DitherMatrix[4][4];

// The conversions. The offsets are always 0: the whole dw x dh destination
// is filled from the whole sw x sh source, rows in buffer order. A
// destination smaller than the source in either direction goes through
// DibDitherShrink; the octree mappings then switch their state to the
// standard technique, since their palette no longer fits the picture shown.
void DibDitherStandard(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                       int sw, int sh);
void DibDitherStandardErrDiff(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                              int sw, int sh);
void DibMapOctTree(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy, int sw,
                   int sh, PaletteState *state);
void DibMapOctTreeErrDiff(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                          int sw, int sh, PaletteState *state);
void DibDitherShrink(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy, int sw,
                     int sh);

// The source index of every destination index, for dst >= src (the
// enlarging step) and for any sizes (the shrinking step, which also takes
// the first and last source to the first and last destination). Both tables
// hold dst entries, each in 0..src - 1.
void DibStepEnlarge(int src, int dst, int *sourceOf);
void DibStepShrink(int src, int dst, int *sourceOf);

// Converts Image into Display8 by the palette state's technique.
void PixmapConvert8(Pixmap *pixmap);

// Fills the given palette (StandardPalette at start) with the colour cube
// and the steady colours.
void StandardPaletteInit(PaletteLog *palette);

// Octree. Colours are red | green << 8 | blue << 16.
int OctTreeInsert(uint32_t colour, PaletteState *state);  // 0 when a node cannot be had
int PaletteInsertImage(Pixmap *pixmap, PaletteState *state);
// The optimised palette of the pixmap's own images; 0, with the tree
// emptied, when it cannot be built.
int PaletteBuild(Pixmap *pixmap);
void OctTreeReduce(PaletteState *state);
// Reduces to at most kOctTreeMaxColors leaves and fills the palette; the
// entry count.
int OctTreeMakePalette(PaletteState *state);
// The same with at most maxColors leaves (1..256).
int OctTreeMakePaletteOf(PaletteState *state, int maxColors);
// The palette index of the nearest leaf and that leaf's colour; 0 and black
// with no root.
int OctTreeLookup(uint32_t colour, OctTreeNode *root, int *r, int *g, int *b);
void OctTreeClear(PaletteState *state);
int OctTreeCopy(PaletteState *dst, const PaletteState *src);

// Path code of a colour: its lowest three bits choose the child at depth
// 1, the next three at depth 2, and so on.
uint32_t OctTreePathCode(uint32_t colour);
// For a child mask and a missing octant, the existing octant to go to.
int OctTreeNearest(uint32_t childMask, int octant);

// Node pool: freed nodes are kept and reused for the whole run.
OctTreeNode *OctTreeNodeAlloc();
void OctTreeNodeFree(OctTreeNode *node);
void OctTreePoolRelease();  // at exit
int OctTreePoolCount();     // nodes waiting in the pool
// Tests: after `allocations` more nodes, allocation fails until -1.
void OctTreeNodeSetFailAfter(int allocations);

// Merge Palettes: every view of every volume gets one palette built from
// all their images.
int PaletteCanMerge();
void PaletteMerge(Volume *volumes);

// The colours of the palette the pixmap's 8-bit copy uses, as red | green
// << 8 | blue << 16, unused places 0 up to 256; the number in use.
int PaletteGetColors(Pixmap *pixmap, uint32_t *colours);
// Brackets an 8-bit write that burns in overlays in colours c1 and c2.
void PaletteAddOverlayColors(PaletteState *state, uint32_t c1, uint32_t c2);
void PaletteRemoveOverlayColors(PaletteState *state);

#endif
