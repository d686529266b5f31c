// Reading a saved view file (".tvw") into a view: every command line, the
// key-frame blocks, and the checks that make the result a consistent view.
#ifndef TESMAR_SCENE_VIEW_FILE_READ_H
#define TESMAR_SCENE_VIEW_FILE_READ_H

struct View;

// 1 when the file cannot be opened (nothing changes; the caller shows
// "Couldn't read view file."), else 0. Bad entries inside the file are shown
// one by one and do not change the result; what was read before them stays.
// The view's planes and isosurfaces are replaced by the file's.
int ViewFileRead(const char *path, View *view);

#endif
