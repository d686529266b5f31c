// Saving an in-memory movie as an HDF file of 8-bit raster images, one per
// frame, each with the movie's palette, top row first.
#ifndef TESMAR_FORMATS_HDF_MOVIE_WRITE_H
#define TESMAR_FORMATS_HDF_MOVIE_WRITE_H

struct MovieFrames;

// 0 written, -1 not. An older file at path is deleted first (the library
// appends images to it), and a file left half-written by a failure is
// deleted too. Failures are shown: "Could not create DIB" (caption
// "HDFWriteMovie") or the library's text.
int HDFWriteMovie(const char *path, MovieFrames *movie);

#endif
