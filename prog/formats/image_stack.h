// One Volume from a numbered series of 2-D files, one file per layer
// (SLICE01.TIF, SLICE02.TIF, ...): HDF, Targa, TIFF, BMP/DIB, or raw slices
// described once through an import template.
#ifndef TESMAR_FORMATS_IMAGE_STACK_H
#define TESMAR_FORMATS_IMAGE_STACK_H

#include "import_template.h"
#include "volume.h"

// A new Volume at the head of VolumeList, or none. kind is a FileKind;
// FileKindUnknown reads raw slices. Every failure shows one message (a
// Cancel of the raw-slice description and slices of width or height 1
// none); VolumeList is then as it was.
Volume *StackRead(const char *path, int kind);

// Describes a headerless data file in its template, whose Name is set (for
// raw slices also Nz, and WholeVolume 0): non-zero OK, 0 Cancel. The Import
// Data dialog (ImportDescribeInDialog), or a test's.
typedef int (*ImportDescriber)(ImportTemplate *t);

// Installs the describer; none puts back the Import Data dialog.
void ImportSetDescriber(ImportDescriber describer);

// Runs the installed describer.
int ImportDescribe(ImportTemplate *t);

#endif
