// The step after a movie's frames were generated: a common palette from the
// frames' shared octree, the frame files compressed into the RLE movie file,
// and that file read back as the view's Movie.
#ifndef TESMAR_FORMATS_MOVIE_COMPRESS_H
#define TESMAR_FORMATS_MOVIE_COMPRESS_H

struct View;

// The frame files are deleted, and the movie file read back, only after the
// movie file was written whole; a write that fails, is stopped or has one
// frame keeps the frames in the working folder and says so in one message.
// A movie that cannot be read back is moved to the image directory under a
// name not yet taken there and named in the message. The view's earlier
// Movie is freed before a new one is read.
void MovieCompress(View *view);

#endif
