// The colour table editor's Load and Save: colour map files (".cmp", and
// the table of a saved view, ".tvw") and HDF palettes. Colour map files hold
// the opacity squared; an HDF palette holds colours only.
#ifndef TESMAR_UI_COLOR_EDIT_FILES_H
#define TESMAR_UI_COLOR_EDIT_FILES_H

struct View;

// Loads the file into the view's tables. A colour map file changes them only
// when its whole block was read, with every value clamped to 0..1 and the
// opacity rooted; an HDF palette changes the colours only. Every failure is
// shown once. True when the tables changed (the view's EmptyArray is then
// discarded).
bool ColorEditLoadFile(View *view, const char *path);

// Writes the view's tables, the opacity squared in the file; the view's
// tables are not touched. A name of another kind writes nothing. Every
// failure is shown once. True when the file was written.
bool ColorEditSaveFile(const View *view, const char *path);

#endif
