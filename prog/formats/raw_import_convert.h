// The converters of binary raw data: each reads count values of its type
// from the stream, in chunks, and maps them into voxel bytes with the
// template's range, signedness and byte order.
#ifndef TESMAR_FORMATS_RAW_IMPORT_CONVERT_H
#define TESMAR_FORMATS_RAW_IMPORT_CONVERT_H

#include <cstdio>

#include "import_template.h"

// 1 when all count values were read, 0 when the stream ended first (the
// buffer is then only partly written and must not be used).
int ImportConvertBytes(unsigned char *buffer, long long count, std::FILE *stream,
                       const ImportTemplate *t);
int ImportConvertShorts(unsigned char *buffer, long long count, std::FILE *stream,
                        const ImportTemplate *t);
int ImportConvertLongs(unsigned char *buffer, long long count, std::FILE *stream,
                       const ImportTemplate *t);
int ImportConvertFloats(unsigned char *buffer, long long count, std::FILE *stream,
                        const ImportTemplate *t);
int ImportConvertDoubles(unsigned char *buffer, long long count, std::FILE *stream,
                         const ImportTemplate *t);

// The converter of the template's type; 0 for Ascii or an unknown type.
int ImportConvert(unsigned char *buffer, long long count, std::FILE *stream,
                  const ImportTemplate *t);

#endif
