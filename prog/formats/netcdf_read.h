// The netCDF reader: one variable of exactly three dimensions from a classic
// netCDF file, mapped onto voxel bytes with its valid range (or the range
// found in its data).
#ifndef TESMAR_FORMATS_NETCDF_READ_H
#define TESMAR_FORMATS_NETCDF_READ_H

#include <string>
#include <vector>

#include "volume.h"

// Dimension ids of a volume variable must lie below this.
#define NC_VOLUME_MAX_DIMS 32
// The most volume variables a file offers.
#define NC_VOLUME_MAX_VARS 32

// One variable that can be read as a volume, as the chooser lists it.
struct NcVolumeEntry {
    int VarId;
    std::string Name;
    int Type;         // netCDF type 1..6
    long Nx, Ny, Nz;  // sizes of the last, middle and first dimension
};

// The variables of the open file (id from ncopen) with exactly three
// dimensions whose ids lie in 0..NC_VOLUME_MAX_DIMS-1, at most
// NC_VOLUME_MAX_VARS, in file order. The reader and the chooser both list
// through this, so the entry the user picks is the one read.
std::vector<NcVolumeEntry> NcCollectVolumes(int ncid);

// What the reader and its chooser know of a file before reading a
// variable: how many dimensions it has and its volume variables.
struct NcSurvey {
    int Dimensions = 0;  // 0 when the file cannot be opened
    std::vector<NcVolumeEntry> Entries;
};

// The survey, made in a child process. False after the message that the
// file is damaged when the child died.
bool NcSurveyRead(const char *path, NcSurvey *survey);

// The message of a child reader that died on a netCDF file.
void NcDamagedMessage();

// The steering attributes: valid range and signedness of integer data.
struct NcAttrs {
    double ValidMin;
    int ValidMinSet;
    double ValidMax;
    int ValidMaxSet;
    int Signed;
};

void NcAttrsInit(NcAttrs *a);
// Reads "valid_range", "valid_min", "valid_max" and "signedness" among the
// count attributes of variable (-1: the global attributes).
void NcReadAttributes(NcAttrs *a, int ncid, int variable, int count);
// 1 and out[0..expected-1] when the attribute is numeric with exactly
// expected values (at most 4), else 0.
int NcAttrDoubles(double *out, int ncid, int variable, const char *name, int expected);
// Bytes per value of a netCDF type 1..6; 0 for any other.
int NcTypeSize(int type);

// A new Volume at the head of VolumeList, or none. Messages have the caption
// "netCDF Read"; a Stop or the chooser's Cancel gives none without one, and
// VolumeList is then as it was.
Volume *NcReadVolume(const char *path);

// Picks one of several volume variables of the file at path: the entry
// counted from 1, or 0 for Cancel.
typedef int (*NcVariableChooser)(const char *path, const std::vector<NcVolumeEntry> &entries);

// Installs the chooser (the Select Dataset dialog, or a test's); none puts
// back the default, which takes the first entry.
void NcSetVariableChooser(NcVariableChooser chooser);

#endif
