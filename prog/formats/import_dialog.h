// The Import Data dialog: the user describes a headerless data file in an
// ImportTemplate, may survey its value range, preview a layer and save the
// description as an import template file.
#ifndef TESMAR_FORMATS_IMPORT_DIALOG_H
#define TESMAR_FORMATS_IMPORT_DIALOG_H

#include "import_template.h"
#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the template to fill, with Name set (and, for a
// stack of raw slices, WholeVolume 0 and Nz the number of files). Ends with
// 1 after OK with the template filled and valid, 0 after Cancel.
INT_PTR ImportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Reads Columns, Rows, Layers, Min, Max and Skip Bytes, in that order, into
// the template; the first field that does not hold a number (or one out of
// its range) ends the reading with 0, the fields before it already stored.
// Then Swap Bytes and the data type; 1.
int ImportDlgReadFields(HWND dialog, ImportTemplate *t);

// The list entry that shows a type and signedness, and back: 0 signed byte,
// 1 unsigned byte, 2/3 short, 4/5 long, 6 float, 7 double, 8 ASCII.
int ImportTypeEntry(int type, int isSigned);
void ImportEntryType(int entry, ImportTemplate *t);

// Runs the Import Data dialog, owned by the frame, on the template: non-zero
// after OK, 0 after Cancel. The describer of raw data files for the open
// dispatcher and the image-stack reader.
int ImportDescribeInDialog(ImportTemplate *t);

// The filter list of the file dialog in which Save Template asks for a
// template file's name: pairs of description and pattern, each ended by a
// null character, the list by an empty description. Kept by pointer, so it
// must outlive the dialog; an empty list until set.
void ImportDialogSetTemplateFilter(const char *filter);

#endif
