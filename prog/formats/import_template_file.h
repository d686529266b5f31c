// The import template file (".imp"): a text file of "keyword = value" lines
// read through the shared tokenizer, so ';' and '#' start comments and
// keywords match in any case.
#ifndef TESMAR_FORMATS_IMPORT_TEMPLATE_FILE_H
#define TESMAR_FORMATS_IMPORT_TEMPLATE_FILE_H

#include "import_template.h"

// Fills the template from the file; fields the file does not mention keep
// their values (callers start from ImportTemplateInit). An unopenable file
// leaves the template as it is. Unknown table words and invalid types are
// reported one by one and reading goes on.
void ImportTemplateRead(ImportTemplate *t, const char *path);

// 0 written; 1 the file could not be created or written (no message).
// WholeVolume is not stored.
int ImportTemplateWrite(const ImportTemplate *t, const char *path);

#endif
