// The screen: its depth, surface DCs placed and clipped on it, and the PNG
// dump read back with zlib.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

// Only "8" selects 8 bits here. An unset variable, an empty one and the value 16 all end at 24, so
// an unusable setting falls back to the default.
TEST(Screen, DepthComesFromTheEnvironment) {
    struct Case {
        const char *value;  // null: unset
        int bits;
    } cases[] = {{"8", 8}, {nullptr, 24}, {"24", 24}, {"16", 24}, {"", 24}};
    for (const Case &c : cases) {
        if (c.value)
            setenv("TESMAR_DISPLAY_BITS", c.value, 1);
        else
            unsetenv("TESMAR_DISPLAY_BITS");
        // Depth 0 leaves the choice to the environment, so the variable must be set or removed
        // before this call. At 24 bits the surface still stores 32 bits per pixel, which is why
        // the two depths are checked separately.
        ScreenRecreate(0, 32, 16);
        EXPECT_EQ(ScreenBitsPerPixel(), c.bits) << (c.value ? c.value : "unset");
        EXPECT_EQ(ScreenSurface()->bitsPerPixel, c.bits == 8 ? 8 : 32);
    }
    // The environment belongs to the whole process, so a leftover value would reach later tests
    // that pass depth 0.
    unsetenv("TESMAR_DISPLAY_BITS");
}

TEST(Screen, ResizeKeepsPixelsAndMetricsFollow) {
    ScreenRecreate(24, 40, 30);
    HDC dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    SetPixel(dc, 35, 25, RGB(0, 255, 0));
    DcDestroy(dc);
    // Narrower but taller: columns 20 to 39 go and rows 30 to 49 are new. So (5,5) survives,
    // (19,49) reads black and (20,5) is now out of range.
    ScreenResize(20, 50);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 50);
    EXPECT_EQ(ScreenReadPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(19, 49), RGB(0, 0, 0));
    EXPECT_EQ(ScreenReadPixel(20, 5), CLR_INVALID);
    EXPECT_EQ(ScreenReadPixel(-1, 0), CLR_INVALID);
}

// A window's DC: (0,0) at its origin on the screen, clipped to its visible
// region given in screen coordinates.
TEST(Screen, SurfaceDcsArePlacedAndClipped) {
    ScreenRecreate(24, 40, 30);
    HRGN visible = CreateRectRgn(10, 10, 20, 15);
    // Screen position is origin plus device position, so the region's corner (10,10) is device
    // (2,1): 10 - 8 and 10 - 9.
    HDC dc = DcCreateOnSurface(ScreenSurface(), POINT{8, 9}, visible);
    DeleteObject(visible);  // the DC keeps its own copy
    // In screen coordinates this reaches from (-92,-91) to (108,109), past every edge, so the
    // visible region alone limits the fill.
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x >= 10 && x < 20 && y >= 10 && y < 15;
            // Comparing the two truth values tests both directions: white inside the region and
            // not white outside it.
            EXPECT_EQ(ScreenReadPixel(x, y) == RGB(255, 255, 255), inside) << x << "," << y;
            white += inside;
        }
    EXPECT_EQ(white, 50);
    SetPixel(dc, 2, 1, RGB(255, 0, 0));  // device (2,1) = screen (10,10)
    EXPECT_EQ(ScreenReadPixel(10, 10), RGB(255, 0, 0));
    RECT box;
    // The box comes back in device coordinates, hence (2,1) and not (10,10).
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 1);
    // Moved, with no visible region: the whole screen.
    DcSetSurfaceOrigin(dc, POINT{0, 0}, nullptr);
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(ScreenReadPixel(0, 0), RGB(0, 0, 255));
    HWND w = reinterpret_cast<HWND>(uintptr_t(0x42));
    DcSetWindow(dc, w);
    EXPECT_EQ(DcGetWindow(dc), w);
    DcDestroy(dc);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);  // a destroyed DC does nothing
}

// PNG numbers have the high byte first. The casts come before the shifts because a byte of 0x80 or
// more shifted by 24 would overflow an int.
uint32_t BigEndian(const uint8_t *p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

class PngDump : public ScreenTest {};

TEST_P(PngDump, ScreenReadsBackThroughZlib) {
    PaintNoise();
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/tesmar_png_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/screen.png";
    ASSERT_TRUE(ScreenSavePng(path.c_str()));
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int ch;
    while ((ch = std::fgetc(f)) != EOF) file.push_back((uint8_t)ch);
    std::fclose(f);
    std::remove(path.c_str());
    rmdir(dir);

    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(file.size(), 8u);
    ASSERT_TRUE(std::equal(signature, signature + 8, file.begin()));
    std::vector<uint8_t> idat;
    uint32_t width = 0, height = 0;
    bool ended = false;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so an empty one takes
    // 12 bytes.
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t len = BigEndian(&file[at]);
        ASSERT_LE(at + 12 + len, file.size());
        std::string type(reinterpret_cast<const char *>(&file[at + 4]), 4);
        // The CRC covers type and data but not the length, hence the start at byte 4 and the size
        // 4 + len.
        uint32_t crc = (uint32_t)crc32(0, &file[at + 4], 4 + len);
        EXPECT_EQ(crc, BigEndian(&file[at + 8 + len])) << type;
        if (type == "IHDR") {
            width = BigEndian(&file[at + 8]);
            height = BigEndian(&file[at + 12]);
            EXPECT_EQ(file[at + 16], 8);  // bits per channel
            EXPECT_EQ(file[at + 17], 2);  // RGB
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined in
            // file order and inflated once.
            idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    EXPECT_TRUE(ended);
    ASSERT_EQ(width, (uint32_t)kWidth);
    ASSERT_EQ(height, (uint32_t)kHeight);
    std::vector<uint8_t> raw((1 + 3 * kWidth) * kHeight);
    // Goes in as the capacity and comes out as the bytes written, so the check below also catches
    // a stream that is too short.
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t *row = raw.data() + (1 + 3 * kWidth) * y;
        // With filter 0 the bytes are the colours themselves, so they can be compared without
        // undoing a prediction.
        ASSERT_EQ(row[0], 0);  // no filter
        for (int x = 0; x < kWidth; ++x) {
            COLORREF c = ScreenReadPixel(x, y);
            ASSERT_EQ(RGB(row[1 + 3 * x], row[2 + 3 * x], row[3 + 3 * x]), c) << x << "," << y;
        }
    }
}

BOTH_DEPTHS(PngDump);

}  // namespace
