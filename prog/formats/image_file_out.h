// The output side shared by the image writers: little-endian fields written
// one by one with the first failed write remembered, and a finish step that
// checks the flush and the close and removes a file left incomplete, so that
// a full disk never leaves a truncated image that looks like a saved one.
#ifndef TESMAR_FORMATS_IMAGE_FILE_OUT_H
#define TESMAR_FORMATS_IMAGE_FILE_OUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Once Failed is set every later write is skipped: the first short write
// ends the file's body.
struct LeWriter {
    std::FILE *Stream;
    bool Failed;
};

void LePutBytes(LeWriter *w, const void *bytes, size_t n);
void LePutU8(LeWriter *w, unsigned value);
void LePutU16(LeWriter *w, unsigned value);
void LePutU32(LeWriter *w, uint32_t value);
// n zero bytes.
void LePutZeros(LeWriter *w, size_t n);

// Flushes and closes the stream of path. When complete is false, or the
// flush or the close fails, a regular file at path is removed (a device such
// as /dev/full is left alone). 1 when the file is complete and closed.
int ImageFileFinish(std::FILE *stream, const char *path, bool complete);

#endif
