// The colour map file (".cmp"): a view's alpha and colour tables as text.
#ifndef TESMAR_SCENE_COLOR_MAP_FILE_H
#define TESMAR_SCENE_COLOR_MAP_FILE_H

#include <cstdio>

struct View;

// Writes the view's four tables and AlphaScale. 1 when the file cannot be
// created or written completely (nothing is shown; the caller reports it),
// else 0.
int ColormapFileWrite(const char *path, View *view);

// Loads the first "ColorMap" block of a colour map file or of a saved view
// file into the view's four tables; AlphaScale and everything else stay. A
// short or missing block keeps what was read and says so once. 1 when the
// file cannot be opened (nothing is shown), else 0.
int ColormapFileRead(View *view, const char *path);

// Reads the 256 entries of a "ColorMap" block whose keyword has just been
// read, storing each number as it comes. The first token that is missing or
// no number ends the block; such a token stays in TokenText for the caller.
// Fewer than 256 complete entries: "Error Loading View: Bad Colormap Entry.".
// The view's EmptyArray is discarded either way. Returns the number of
// complete entries.
int ColormapBlockRead(FILE *file, View *view);

#endif
