// The AVS field reader (".fld"): 3-D uniform fields of one or more
// components per point, with binary (XDR), "unformatted" or ASCII data in
// the field file after its header or in files of their own.
#ifndef TESMAR_FORMATS_AVS_FIELD_H
#define TESMAR_FORMATS_AVS_FIELD_H

#include "volume.h"

struct FieldHeader;

// A new Volume at the head of VolumeList, or none. Every failure shows one
// message with the caption "Read Field" (or "FieldRead" for a file that
// cannot be opened), except a Stop and the chooser's Cancel; VolumeList is
// then as it was.
Volume *FieldRead(const char *path);

// Picks the component of a field of several: the entry counted from 1, 0
// for Cancel, or -1 when no choice could be offered. The header has been
// read; its labels, dimensions and data type describe the entries.
typedef int (*FieldComponentChooser)(const FieldHeader *header);

// Installs the chooser (the Select Dataset dialog, or a test's); none puts
// back the default, which takes the first component.
void FieldSetComponentChooser(FieldComponentChooser chooser);

#endif
