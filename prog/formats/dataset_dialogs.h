// The Select Dataset dialog (77) and the Volume Info dialog (79) for files
// that hold several volumes: HDF data sets, netCDF variables, components of
// an AVS field. The list shows the entries; choosing one shows its width,
// height, depth, megavoxels and data type.
#ifndef TESMAR_FORMATS_DATASET_DIALOGS_H
#define TESMAR_FORMATS_DATASET_DIALOGS_H

#include <vector>

#include "formats/hdf_datasets.h"
#include "formats/netcdf_read.h"
#include "platform/dialogs.h"

struct FieldHeader;

// Dialog procedures; the parameter is the file's path. The result is the
// chosen entry counted from 1, or 0 for Cancel (and for a file that cannot
// be listed, after its message). FieldDatasetDlgProc without a path shows
// the header that FieldChooseComponent hands it.
INT_PTR HdfDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR NcDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR FieldDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The readers' choosers: dialog 77 owned by the frame window.
int HdfChooseDataset(const char *path, const std::vector<HdfDatasetEntry> &sets);
int NcChooseVariable(const char *path, const std::vector<NcVolumeEntry> &entries);
// -1 when the dialog could not be made.
int FieldChooseComponent(const FieldHeader *header);

// Hands the three choosers to their readers.
void DatasetDialogsInstall();

#endif
