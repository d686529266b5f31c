// The file kind of a name, told by its extension.
#ifndef TESMAR_SCENE_FILE_KIND_NAME_H
#define TESMAR_SCENE_FILE_KIND_NAME_H

#include "file_kind.h"

// The FileKind code of the text from the path's last '.' to its end, in any
// case; FileKindUnknown without a '.' or for an extension not in the table.
int FileKindFromName(const char *path);

#endif
