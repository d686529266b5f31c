// The colour map file (".cmp"): a view's alpha and colour tables as text.
#ifndef TESMAR_SCENE_COLOR_MAP_FILE_H
#define TESMAR_SCENE_COLOR_MAP_FILE_H

#include <cstdio>

struct View;

// Writes the view's four tables and AlphaScale. 1 when the file cannot be
// created or written completely (nothing is shown; the caller reports it),
// else 0.
int ColormapFileWrite(const char *path, View *view);

// The same file holding the given tables (alpha, red, green, blue) in place
// of the view's, with nine decimals in fixed notation, so that values down
// to about 1e-9 come back (a squared opacity of 0.0005 is 2.5e-7) and a
// reader of six-decimal files reads it too. 1 when the file cannot be
// created or written completely (nothing is shown), else 0.
int ColormapTablesWrite(const char *path, const View *view, const float *const tables[4]);

// Loads the first "ColorMap" block of a colour map file or of a saved view
// file into the view's four tables; AlphaScale and everything else stay. A
// short or missing block keeps what was read and says so once. 1 when the
// file cannot be opened (nothing is shown), else 0.
int ColormapFileRead(View *view, const char *path);

// The same reading into the given tables (alpha, red, green, blue), values
// as they stand in the file. Answers the number of complete entries (256
// for a whole block; fewer has been shown as above), kColormapNoBlock when
// the file holds none (shown too), or kColormapNoFile when it cannot be
// opened (nothing is shown).
const int kColormapNoFile = -1;
const int kColormapNoBlock = -2;
int ColormapTablesRead(const char *path, float *const tables[4]);

// Reads the 256 entries of a "ColorMap" block whose keyword has just been
// read, storing each number as it comes. The first token that is missing or
// no number ends the block; such a token stays in TokenText for the caller.
// Fewer than 256 complete entries: "Error Loading View: Bad Colormap Entry.".
// The view's EmptyArray is discarded either way. Returns the number of
// complete entries.
int ColormapBlockRead(FILE *file, View *view);

#endif
