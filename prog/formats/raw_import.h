// Import of headerless data files, binary or ASCII, whose layout an
// ImportTemplate describes: dimensions, value type, signedness, byte order,
// bytes to skip and the data range mapped onto the voxel bytes 0..255.
//
// Binary file: Offset bytes, then Nz layers of Ny rows of Nx values, x
// fastest; values little-endian unless ByteSwap. ASCII file: after Offset
// bytes, number tokens separated by runs of TAB, LF, CR, blank, ',', ';',
// '{' and '}', each token at most 63 characters, in the same x, y, z order.
#ifndef TESMAR_FORMATS_RAW_IMPORT_H
#define TESMAR_FORMATS_RAW_IMPORT_H

#include <cstdio>

#include "import_template.h"
#include "volume.h"

// The defaults: dimensions -1, unsigned bytes, no swap, range 0..255, no
// name, offset 0, a whole volume.
void ImportTemplateInit(ImportTemplate *t);

// A malloc'd copy with its own copy of Name (an empty name becomes none), or
// none when memory runs out.
ImportTemplate *ImportTemplateCopy(const ImportTemplate *t);

// 1 when Nx, Ny and Nz are all > 0, else 0.
int ImportTemplateValid(const ImportTemplate *t);

// Bytes per value of a binary type: Byte 1, Short 2, Long 4, Float 4,
// Double 8; 0 for Ascii and for a type that is none of these.
int ImportTypeSize(int type);

// A new Volume at the head of VolumeList, or none. An invalid template gives
// none without a message; a data file that cannot be opened none without
// one, noted as a read failure (read_failure.h); a file that is short or
// cannot be read as described gives one warning, a Stop from the status bar
// none without one. VolumeList is left as it was on every failure.
Volume *ImportReadVolume(const ImportTemplate *t);

// 1 when layer k (0-based) was read and mapped into buffer (Nx*Ny bytes),
// else 0 (a file shorter than the layer included). No message, except the
// ASCII reader's "File is not ASCII".
int ImportReadSlice(unsigned char *buffer, const ImportTemplate *t, int k);

// The raw slices of an image stack: sets the template's Name to path and
// reads its layer 0; the result as ImportReadSlice.
int ImportReadStackSlice(unsigned char *buffer, const char *path, ImportTemplate *t);

// Sets Min and Max to the smallest and largest value of the file (NaN values
// passed over); one layer when WholeVolume is 0. 0 when the file cannot be
// opened (no message); else 1, after a warning and with the range unchanged
// when the values could not all be read.
int ImportSurvey(ImportTemplate *t);

// Reads count ASCII values from stream, mapping each with min and max, and
// leaves the stream just after the last token used so that the next call
// goes on from there. A final value not followed by a separator counts.
// 1 read; 0 too few values; -1 a token of 64 characters or more, after the
// box "File is not ASCII" (so the caller shows nothing more).
int AsciiReadValues(unsigned char *buffer, long long count, std::FILE *stream, float min,
                    float max);

#endif
