// HDF failures as the user sees them: one box with the caption "HDF Error"
// and the text that belongs to the failure's code. The codes are the
// system's own, 0 to -61 (older files of the library used these numbers);
// the installed library keeps its own error stack, which HdfLibraryError
// translates by meaning.
#ifndef TESMAR_FORMATS_HDF_ERRORS_H
#define TESMAR_FORMATS_HDF_ERRORS_H

#include <string>

// The text for a code; codes outside 0..-61 give "Unknown error = %d\n".
std::string HdfErrorText(int code);

void HdfReportError(int code);

// The code for the cause of the latest failure on the library's error
// stack. A
// failing call that left nothing on the stack gives -61 (a generic
// failure) rather than 0, so that a failure is never shown as "no error".
// A library error with no counterpart here gives -1000 minus its value.
// With the path of the file the call was given, a failure to open a file
// that is not there is told as -1, "File not found" (the library itself
// only says that the open failed).
int HdfLibraryError(const char *path = nullptr);

#endif
