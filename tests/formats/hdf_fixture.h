// HDF files made with the HDF library itself for the reader tests. The
// library defines FAIL and SUCCEED as its result values: include this after
// defining GTEST_DONT_DEFINE_FAIL and GTEST_DONT_DEFINE_SUCCEED.
#ifndef TESMAR_TESTS_FORMATS_HDF_FIXTURE_H
#define TESMAR_TESTS_FORMATS_HDF_FIXTURE_H

#include <string>
#include <vector>

#include "hdf.h"

namespace fixture {

// Appends one scientific data set of number type nt to the file (a new file
// for the first), with a label and a range {min, max} when given. dims are
// the slowest first: {Nz, Ny, Nx} for a volume.
template <typename T>
bool HdfAddSet(const std::string &path, int32 nt, std::vector<int32> dims,
               const std::vector<T> &data, const char *label = "", const T *range = nullptr) {
    DFSDclear();
    DFSDsetNT(nt);
    DFSDsetdims(static_cast<intn>(dims.size()), dims.data());
    if (*label) DFSDsetdatastrs(label, "", "", "");
    if (range) DFSDsetrange(const_cast<T *>(&range[1]), const_cast<T *>(&range[0]));
    const int rc = DFSDadddata(path.c_str(), static_cast<intn>(dims.size()), dims.data(),
                               const_cast<T *>(data.data()));
    DFSDclear();
    return rc == 0;
}

}  // namespace fixture

#endif
