// Saving an in-memory movie as an AVI file: one video stream of RLE8 frames
// with the movie's palette, written through the RIFF chunk layer.
#ifndef TESMAR_FORMATS_AVI_WRITE_H
#define TESMAR_FORMATS_AVI_WRITE_H

struct MovieFrames;

// 0 written; -1 not (also for a missing path or movie), with nothing left
// behind: any failed chunk, write, seek or close deletes the file. Shows no
// message.
int AviWrite(const char *path, MovieFrames *movie);

#endif
