// Numbered file series: files whose names differ only in one run of decimal
// digits, such as SLICE01.TIF, SLICE02.TIF. The run is the last one in the
// file-name part of the path, so digits in the extension count.
#ifndef TESMAR_SCENE_SEQ_FILES_H
#define TESMAR_SCENE_SEQ_FILES_H

#include <string>

// The name of member n of the series that path belongs to; empty when the
// file-name part holds no digit. A run that starts with '0' pads n with
// zeros to the run's width.
std::string SeqFileName(const char *path, int n);

// The first and last existing members of the series around path (path
// itself is not tested); both 0 when path has no number.
void SeqFileRange(const char *path, int *first, int *last);

// The same range, and the path from which SeqFileName names every member:
// path itself, or, for a zero-padded series opened at a member whose number
// fills the run (SLICE20.TIF of SLICE01..SLICE20), a padded member's name.
// An unpadded run takes the padded name of its lower neighbour only when
// the unpadded one is missing.
std::string SeqFileSeries(const char *path, int *first, int *last);

#endif
