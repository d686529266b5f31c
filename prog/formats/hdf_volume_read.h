// Reading one 3-D scientific data set of bytes or 32-bit floats from an HDF
// file as a Volume, layer by layer.
#ifndef TESMAR_FORMATS_HDF_VOLUME_READ_H
#define TESMAR_FORMATS_HDF_VOLUME_READ_H

#include <vector>

#include "formats/hdf_datasets.h"
#include "volume.h"

// Picks one of several data sets of the file at path: the set counted from
// 1, or 0 for Cancel.
typedef int (*HdfDatasetChooser)(const char *path, const std::vector<HdfDatasetEntry> &sets);

// Installs the chooser (the Select Dataset dialog, or a test's); none puts
// back the default, which takes the first set.
void HdfSetDatasetChooser(HdfDatasetChooser chooser);

// A new Volume at the head of VolumeList, or none. Each failure is shown
// once ("HDF Error", or "Error" for memory); Cancel and Stop give none
// without a message. VolumeList is touched only on success.
Volume *HdfReadVolume(const char *path);

#endif
