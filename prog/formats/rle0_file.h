// The program's own RLE movie file "movie.rl0": a RIFF file of form "RLE0"
// with a header chunk "RLEh" (frame count, largest frame length, frames per
// second x 1000), the 8-bit bitmap header "DIBh", the palette "rgbq" and one
// "DIBb" chunk of RLE8 data per frame, the first whole and every later one a
// delta against the one before it.
#ifndef TESMAR_FORMATS_RLE0_FILE_H
#define TESMAR_FORMATS_RLE0_FILE_H

#include "movie.h"
#include "pixmap.h"

// Why a write ended; Frame is the frame file that could not be read.
enum Rle0WriteEnd {
    Rle0Written,
    Rle0TooFewFrames,     // fewer than two frame files
    Rle0Stopped,          // Stop was pressed
    Rle0FrameUnreadable,  // a frame file is missing or not as written
    Rle0FileFailed,       // the movie file could not be created or written
    Rle0NoMemory,         // a buffer could not be had (its own message was shown)
};
struct Rle0WriteOutcome {
    Rle0WriteEnd End;
    int Frame;
};

// Converts the frame files first..last (named from frameTemplate by
// SeqFileName, each of the Pixmap's render size) to 8-bit images of its
// display size with its technique and palette, and writes them as the movie
// file: first..last and, with bounce, then last - 1 down to first + 1. The
// rate is held within 1..100. 1 written; 0 not, with no file left behind and
// no message but a buffer's own. outcome, when given, tells why.
int Rle0Write(Pixmap *pixmap, const char *moviePath, const char *frameTemplate, int first, int last,
              int bounce, int framesPerSecond, Rle0WriteOutcome *outcome = nullptr);

// The movie in the file, its frames numbered from first; none when the file
// cannot be read, is not such a movie (a "DIBh" of other than 8 bits
// included), its counts and sizes do not fit the file, or Stop was pressed.
MovieFrames *Rle0Read(const char *path, int first);

#endif
