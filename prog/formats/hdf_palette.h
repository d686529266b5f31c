// HDF palettes as a view's colour tables: 256 red, green, blue bytes.
#ifndef TESMAR_FORMATS_HDF_PALETTE_H
#define TESMAR_FORMATS_HDF_PALETTE_H

#include "view.h"

// The file's first palette into the view's red, green and blue tables
// (byte / 255); the opacity table is left alone. 1 read, 0 not (shown).
int HdfReadPalette(View *view, const char *path);

// The view's colour tables as a new file holding one palette. 1 written,
// 0 not (shown).
int HdfWritePalette(const View *view, const char *path);

#endif
