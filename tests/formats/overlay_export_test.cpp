/*
 * Saves a view with overlays to a BMP file through ImageFileSave, then checks that the pixmap has
 * its old bytes again and that the file holds the overlay colours.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/image_export.h"
#include "globals.h"
#include "imaging/overlay_burn_fixture.h"

namespace {

using overlayfix::OverlayView;
using overlayfix::PixmapPtr;

using OverlayExportTest = overlayfix::OverlayBurnTest;

// The export burns through this code and puts the image back afterwards.
TEST_F(OverlayExportTest, AnExportCarriesTheOverlaysAndRestoresTheImage) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/overlay_burn_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/burnt.bmp";
    OverlayView v;
    Dress(v);
    PixmapPtr p = MakePixmap(false);
    v.view.Pixmap = p.get();
    View *saved = CurrentView;
    CurrentView = &v.view;
    std::vector<BYTE> before = Bytes(p.get(), false);
    int written = ImageFileSave(path.c_str(), 0, 0);
    // Put back before any check runs, so the global does not keep pointing at the local view.
    CurrentView = saved;
    v.view.Pixmap = nullptr;
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(Bytes(p.get(), false) == before);

    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(path.c_str());
    rmdir(folder);
    ASSERT_GT(file.size(), 54u);
    // The pixel offset is stored little-endian in bytes 10 to 13 of the header.
    uint32_t offset =
        file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
    ASSERT_EQ(file.size(), offset + before.size());
    int red = 0, green = 0;
    for (size_t i = offset; i + 2 < file.size(); i += 3) {
        // Pixels are stored blue, green, red, so 00 00 FF is pure red.
        red += file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 0xFF;
        green += file[i] == 0 && file[i + 1] == 0xC0 && file[i + 2] == 0;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

}  // namespace
