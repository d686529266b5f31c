// The scientific data sets of an HDF file as the reader and its chooser see
// them: listed in file order, each with its label, rank, dimensions (slowest
// first) and number type.
#ifndef TESMAR_FORMATS_HDF_DATASETS_H
#define TESMAR_FORMATS_HDF_DATASETS_H

#include <cstdint>
#include <string>
#include <vector>

// The number types the program reads (already masked with 0xFFF).
#define HDF_NT_UCHAR8 3
#define HDF_NT_FLOAT32 5
#define HDF_NT_UINT8 21

struct HdfDatasetEntry {
    std::string Label;  // the set's label, or "dataset #%d" counted from 0
    int Rank;
    int32_t Dims[3];     // slowest first; only Rank of them are set
    int32_t NumberType;  // masked with 0xFFF; -1 when it cannot be read
};

// Every set in order until the first whose dimensions cannot be read. A set
// of more than three dimensions ends the list too. Calls the library in the
// calling process: for work that runs in a child (formats/library_child.h).
std::vector<HdfDatasetEntry> HdfListDatasets(const char *path);

// What the reader and its chooser know of a file before reading a set: the
// number of sets the library counts and the list of them.
struct HdfSurvey {
    int Count = 0;
    std::vector<HdfDatasetEntry> Sets;
};

// The survey, made in a child process. False after the message that the
// file is damaged when the child died.
bool HdfSurveyRead(const char *path, HdfSurvey *survey);

// The message of a child reader that died on an HDF file.
void HdfDamagedMessage();

// "byte", "unsigned byte", "float", ... or "%d, unknown".
std::string HdfNumberTypeText(int32_t numberType);

// What the chooser shows for a set: Width, Height, Depth ("***" for a 2-D
// set) and the megavoxels with "%g".
struct HdfSizeText {
    std::string Width, Height, Depth, MegaVoxels;
};
HdfSizeText HdfDatasetSizeText(const HdfDatasetEntry &e);

// The number of data sets of the file (DFSDndatasets); negative when the
// file cannot be read.
int HdfDatasetCount(const char *path);

// Bit 1: a set of rank 3 with all dimensions > 0; bit 2: one of rank 2 with
// both > 0. -1 after the message when the file is damaged.
int HdfDatasetKinds(const char *path);

// Restarts the library's walk over the file's sets and steps over the
// first `skip` of them. 0 when a set on the way cannot be read.
int HdfDatasetSkip(const char *path, int skip);

#endif
