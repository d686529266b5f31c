// Writing a Volume back as a 3-D scientific data set of bytes or floats,
// with its comment and the program's private element.
#ifndef TESMAR_FORMATS_HDF_VOLUME_WRITE_H
#define TESMAR_FORMATS_HDF_VOLUME_WRITE_H

#include "volume.h"

// Replaces the file at path. Bytes are written as they are, with the range
// 0..255; floats as DataMin + byte x (DataMax - DataMin) / 255 with axis
// scales from the coordinates. 0 written; else non-zero after one message.
// After a failed data write nothing more goes into the file.
int HdfWriteVolume(const Volume *v, const char *path, int asBytes);

// Attaches the comment as the description of the data set written last;
// nothing for an empty comment. 0 done, non-zero after a message.
int HdfPutComment(const char *path, const char *comment);

// Asks bytes or floats (0 Cancel, 1 bytes, 2 floats) before a save.
typedef int (*HdfSaveChooser)(const Volume *v);

// Installs the Save HDF Data dialog (or a test's); none puts back the
// default, which saves bytes.
void HdfSetSaveChooser(HdfSaveChooser chooser);

// Asks, then writes; nothing is written after Cancel.
void HdfSaveVolume(const Volume *v, const char *path);

#endif
