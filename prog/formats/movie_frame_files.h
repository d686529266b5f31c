// The frames of a movie being generated: every rendered frame is written as
// a numbered 24-bit bitmap file in a private working folder, its colours go
// into one shared octree, and the smallest and largest frame numbers
// written are kept for the compress step that follows.
#ifndef TESMAR_FORMATS_MOVIE_FRAME_FILES_H
#define TESMAR_FORMATS_MOVIE_FRAME_FILES_H

#include <cstdint>
#include <string>

#include "pixmap.h"

struct View;

extern PaletteState MoviePalette;  // the frames' shared octree
extern int32_t MovieFirstFrame;    // 100000 until a frame is written
extern int32_t MovieLastFrame;     // 0 until a frame is written

// Before a generation: empties the shared octree, gives it the ColorTechnique
// setting, and makes a new private working folder (the image directory may
// hold the user's own files of the working files' names).
void MovieFrameReset(Pixmap *pixmap);

// After each rendered frame: writes the view's image, with its annotations
// and axes burnt in for the write only, as frame n in the working folder, and
// with an octree technique adds its pixels to the shared octree. 1 written,
// 0 not (the generation then stops).
int MovieFrameWrite(View *view, int n);

// The working folder, empty when none could be made; the template path from
// which SeqFileName names every frame file; frame n's path.
const std::string &MovieWorkDir();
std::string MovieFrameTemplate();
std::string MovieFrameFileName(int n);

// Deletes the frame files first..last.
void MovieFrameFilesDelete(int first, int last);
// Removes the working folder when nothing is left in it and forgets it.
void MovieWorkDirRelease();

// Reads a frame file: a 24-bit uncompressed bitmap of one plane and exactly
// the image's size, into the image's rows. 1 read, 0 not.
int MovieFrameFileRead(const char *path, Dib24 *image);

#endif
