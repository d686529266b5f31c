// The system's print service, reached through its `lp` and `lpstat`
// commands when they exist. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_PRINT_SPOOL_H
#define TESMAR_PLATFORM_PRINT_SPOOL_H

#include <string>
#include <vector>

// Whether an executable `lp` is on the PATH.
bool PrintSpoolAvailable();
// The destinations `lpstat` lists, the default one first (also stored in
// *defaultPrinter when given, "" when there is none). Empty without lpstat.
std::vector<std::string> PrintSpoolPrinters(std::string *defaultPrinter);
// Hands a PDF file to `lp` for the printer with the job title; true when lp
// ends with success. The program is run directly, never through a shell.
bool PrintSpoolSubmit(const std::string &printer, const std::string &title,
                      const std::string &pdfPath);

#endif
