// Saving the current view's image to a file whose format is told by the
// name's extension, with the view's annotations and axes burnt in for the
// time of the write and the image put back exactly as it was afterwards.
#ifndef TESMAR_FORMATS_IMAGE_EXPORT_H
#define TESMAR_FORMATS_IMAGE_EXPORT_H

struct Pixmap;
struct View;

// Draws the view's shown annotations and axes into the image that the writer
// reads: the 24-bit image, or with bits 8 the 8-bit copy using the two
// overlay palette entries. Installed by the overlay drawing; while none is
// installed exported images carry no overlays.
extern void (*ImageOverlayBurn)(View *view, Pixmap *pixmap, int bits);

// Writes CurrentView's image to path with the writer of the name's kind
// (TIF, TGA, GIF, BMP, DIB or HDF in any case; ".tiff" is unknown): 1
// written, 0 not. The kind may force the flags: TIFF and Targa are always
// 24-bit, GIF always 8-bit, Targa and BMP never compressed. The Pixmap
// keeps its pixels and palette; only its colour technique may fall back to
// the standard palette, and an octree palette built for the export stays
// built. An unknown extension shows "Unrecognized file extension"; of the
// writers only the HDF one shows a message of its own.
int ImageFileSave(const char *path, int compress, int eightBit);

#endif
