// Writing page rasters into a PDF file through cairo. Internal to the
// platform layer (printer.h is the program's side).
#ifndef TESMAR_PLATFORM_PRINT_PDF_H
#define TESMAR_PLATFORM_PRINT_PDF_H

#include <string>

#include "platform/surface.h"

struct PrintPdf;

// Starts a PDF at path (created or truncated) whose pages are
// widthPt x heightPt points; null when the file cannot be made.
PrintPdf *PrintPdfCreate(const std::string &path, double widthPt, double heightPt);
// Adds one page: a 32-bit surface drawn to fill the page. False when cairo
// reports an error.
bool PrintPdfAddPage(PrintPdf *pdf, const Surface *page);
// Finishes the file and frees the record; false when anything failed, at
// any point, including flushing the file to the disk.
bool PrintPdfFinish(PrintPdf *pdf);
// Frees the record without caring for the file (the caller removes it).
void PrintPdfAbandon(PrintPdf *pdf);

#endif
