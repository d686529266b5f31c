// The movie of Generate Animation: its file name asked before the frames are
// made, and the view's Movie saved under it afterwards.
#ifndef TESMAR_UI_ANIM_MOVIE_SAVE_H
#define TESMAR_UI_ANIM_MOVIE_SAVE_H

#include "platform/commdlg.h"

struct View;

// The movie dialog's file type chosen last, from 1.
extern int MovieFilterIndex;

// Asks for the name of a movie file, starting in the image folder, until it
// names an .avi or an .hdf file (any other name is refused with a message
// and asked again); replacing an existing file is asked for. True with the
// path; false on Cancel.
bool MovieNameAsk(HWND owner, char *path, DWORD pathSize);

// Writes the view's Movie to path as the name's kind (AVI or HDF movie),
// with a message when that fails, then frees the Movie. A view without a
// Movie (its making failed and said why, or was stopped before a frame)
// writes nothing.
void MovieSaveAndFree(View *view, const char *path);

#endif
