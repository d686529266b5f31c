// Opening a volume file with the reader the program uses for its kind.
#ifndef TESMAR_TOOLS_VOLUME_OPEN_H
#define TESMAR_TOOLS_VOLUME_OPEN_H

#include <string>

struct Volume;

// The volume at the head of VolumeList with its histogram counted, or none
// with the reason in error (besides any message the reader showed).
Volume *VolumeOpenByKind(const std::string &path, std::string *error);

#endif
