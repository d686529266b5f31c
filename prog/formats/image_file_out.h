// The output side shared by the image writers: little-endian fields written
// one by one through an LeWriter (platform/le_bytes.h), which remembers the
// first failed write, and a finish step that checks the flush and the close
// and removes a file left incomplete, so that a full disk never leaves a
// truncated image that looks like a saved one.
#ifndef TESMAR_FORMATS_IMAGE_FILE_OUT_H
#define TESMAR_FORMATS_IMAGE_FILE_OUT_H

#include <cstdio>

#include "platform/le_bytes.h"

// Flushes and closes the stream of path. When complete is false, or the
// flush or the close fails, a regular file at path is removed (a device such
// as /dev/full is left alone). 1 when the file is complete and closed.
int ImageFileFinish(std::FILE *stream, const char *path, bool complete);

#endif
