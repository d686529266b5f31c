// The 8-bit images of an HDF file read back through the HDF library, each
// with its palette. The including test defines GTEST_DONT_DEFINE_FAIL and
// GTEST_DONT_DEFINE_SUCCEED before gtest, whose macros the library's
// header would clash with.
#ifndef TESMAR_TESTS_FORMATS_HDF_MOVIE_IMAGES_H
#define TESMAR_TESTS_FORMATS_HDF_MOVIE_IMAGES_H

#include <string>
#include <vector>

#include "hdf.h"

#include "fixture_files.h"

namespace hdffix {

struct RasterImage {
    int32 Width = 0, Height = 0;
    bool HasPalette = false;
    fixture::Bytes Indexes;  // top row first
    fixture::Bytes Palette;  // 256 R, G, B
};

// Every image in file order; stops at the first the library cannot read.
inline std::vector<RasterImage> RasterImages(const std::string &path) {
    std::vector<RasterImage> images;
    DFR8restart();
    const int count = DFR8nimages(path.c_str());
    for (int i = 0; i < count; ++i) {
        RasterImage image;
        intn hasPalette = 0;
        if (DFR8getdims(path.c_str(), &image.Width, &image.Height, &hasPalette) != 0) break;
        image.HasPalette = hasPalette != 0;
        image.Indexes.resize(static_cast<size_t>(image.Width) * image.Height);
        image.Palette.resize(768);
        if (DFR8getimage(path.c_str(), image.Indexes.data(), image.Width, image.Height,
                         image.Palette.data()) != 0)
            break;
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace hdffix

#endif
