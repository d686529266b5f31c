// Printing. A printer DC draws on a page raster: an A4 or Letter page at
// 300 dots per inch, portrait or landscape, whose GetDeviceCaps sizes agree
// (HORZRES / HORZSIZE is the dots per millimetre). The document is
// collected page by page and written as a PDF file, either to the chosen
// file or to a temporary one that is handed to the print service's `lp`.
#ifndef TESMAR_PLATFORM_PRINTER_H
#define TESMAR_PLATFORM_PRINTER_H

#include <string>

#include "platform/gdi.h"

#define PRINTER_DPI 300

enum PaperSize {
    PaperA4 = 0,      // 210 x 297 mm: 2480 x 3508 dots
    PaperLetter = 1,  // 8.5 x 11 in: 2550 x 3300 dots
};

struct PrinterSetup {
    // Empty: write the PDF to outputPath. Otherwise the name of a
    // destination of the print service.
    std::string printer;
    std::string outputPath;
    PaperSize paper = PaperA4;
    bool landscape = false;
};

// A DC on a fresh white page; null when the page cannot be allocated. The
// program deletes it with DeleteDC when the document is done.
HDC PrinterDcCreate(const PrinterSetup &setup);
// The setup a printer DC was made with; false for any other DC.
bool PrinterDcGetSetup(HDC dc, PrinterSetup *out);
// The page size in dots for a paper and orientation.
void PrinterPageSize(PaperSize paper, bool landscape, int *width, int *height);

struct DOCINFO {
    int cbSize;
    const char *lpszDocName;  // the job's title
    const char *lpszOutput;   // null, or a PDF file to write instead of the setup's destination
    const char *lpszDatatype;
    DWORD fwType;
};

#define SP_ERROR (-1)

// Each answers SP_ERROR when called out of order (a page outside a
// document, a second document) or on a DC that is not a printer's, and
// EndPage and EndDoc also when the page or the file cannot be written.
// StartDoc answers a job number > 0; the others a value > 0. A failed
// EndPage or EndDoc abandons the document: nothing half-written is left at
// the destination (an existing file there stays as it was).
int StartDoc(HDC dc, const DOCINFO *info);
// Clears the page to white.
int StartPage(HDC dc);
int EndPage(HDC dc);
// Ends an open page first. A document without pages writes nothing.
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// Tests: the number of printer DCs whose records are still held (a
// printer DC deleted with DeleteDC is released at the next printer call).
int PrinterLiveJobs();

#endif
