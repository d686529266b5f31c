// The movie record's allocation, release and filling.
#ifndef TESMAR_SCENE_MOVIE_FRAMES_H
#define TESMAR_SCENE_MOVIE_FRAMES_H

#include <cstddef>
#include <cstdint>

#include "movie.h"

constexpr int kMovieDefaultRate = 24;
constexpr int kMovieMinRate = 1;
constexpr int kMovieMaxRate = 100;

// A movie of the frames first..last of width x height pixels, without
// frames or palette; none when memory runs out, the sizes do not fit 16
// bits or last < first (nothing is left allocated).
MovieFrames *MovieAlloc(int first, int last, int width, int height);
// Frees the frames, the palette, the frame buffer and the record.
void MovieFree(MovieFrames *movie);
// Stores frame as number n, freeing an earlier one there; a number outside
// the movie's range leaves the movie as it was and frees frame.
void MovieSetFrame(MovieFrames *movie, MovieFrameDib *frame, int n);
// The movie takes the palette (freeing the one it had).
void MovieSetPalette(MovieFrames *movie, PaletteLog *palette);
// A frame block with n palette indexes and room for dataLength bytes of
// RLE8 data; none when memory runs out. Free with std::free.
MovieFrameDib *MovieFrameDibAlloc(int n, uint32_t dataLength);
// The RLE8 data of the block: Header.biSizeImage bytes.
unsigned char *MovieFrameDibData(MovieFrameDib *frame);
const unsigned char *MovieFrameDibData(const MovieFrameDib *frame);

// The colours of the movie's palette as red | green << 8 | blue << 16, or
// without one the 216 colours of the standard cube (entry 36i + 6j + k is
// 51i, 51j, 51k); unused places 0 up to 256. The number in use.
int MoviePaletteColours(const MovieFrames *movie, uint32_t colours[256]);

// A frame rate as a movie holds it: within 1..100 (a movie keeps 16 bits
// and the AVI header divides by the rate).
int MovieRateHeld(int64_t framesPerSecond);

#endif
