// Opening a volume file with the reader the program uses for its kind.
#ifndef TESMAR_TOOLS_VOLUME_OPEN_H
#define TESMAR_TOOLS_VOLUME_OPEN_H

#include <string>

struct Volume;

// The volume at the head of VolumeList with its histogram counted, or none
// with the reason in error (besides any message the reader showed). Of a
// file that holds several volumes (HDF data sets, netCDF variables, the
// components of an AVS field) the one counted from 1 by dataset is read.
Volume *VolumeOpenByKind(const std::string &path, int dataset, std::string *error);

#endif
