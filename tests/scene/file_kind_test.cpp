#include <gtest/gtest.h>

#include "scene/file_kind_name.h"

namespace {

struct KindCase {
    const char *Path;
    int Kind;
};

// The whole table, in both cases, and the names that fall through it.
const KindCase KindCases[] = {
    {"a.avs", 0},
    {"a.VOL", 1},
    {"a.vxl", 2},
    {"volume.hdf", 3},
    {"VOLUME.HDF", 3},
    {"a.anm", 4},
    {"a.mmm", 5},
    {"a.fli", 6},
    {"movie.rl0", 7},
    {"a.imp", 8},
    {"a.rle", 9},
    {"a.flc", 10},
    {"a.raw", 11},
    {"a.cmp", 12},
    {"a.tvw", 13},
    {"a.avi", 14},
    {"a.nc", 16},
    {"a.Cdf", 17},
    {"a.fld", 18},
    {"a.pcx", 19},
    {"a.tga", 20},
    {"a.tif", 21},
    {"a.gif", 22},
    {"a.bmp", 23},
    {"a.dib", 24},
    {"C:\\DATA.V2\\HEAD.VOL", 1},
    {"/data.v2/head.vol", 1},
    {"x.hdf.bak", 1000},
    {"noextension", 1000},
    {"/data.v2/noextension", 1000},  // a dot in a folder name is no extension
    {"a.tiff", 1000},
    {"a.", 1000},
    {"", 1000},
};

TEST(FileKindTest, KindIsToldByTheLastExtensionInAnyCase) {
    for (const KindCase &c : KindCases) EXPECT_EQ(FileKindFromName(c.Path), c.Kind) << c.Path;
    EXPECT_EQ(FileKindFromName(nullptr), 1000);
}

}  // namespace
