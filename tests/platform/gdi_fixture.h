// A small screen at a chosen depth with a DC on it, for pixel tests. A
// failing test leaves a PNG of the screen in the temporary folder.
#ifndef TESMAR_TESTS_PLATFORM_GDI_FIXTURE_H
#define TESMAR_TESTS_PLATFORM_GDI_FIXTURE_H

#include "support/window_test_support.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dc_internal.h"
#include "platform/gdi.h"
#include "platform/screen.h"

class ScreenTest : public ::testing::TestWithParam<int> {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        ScreenRecreate(GetParam(), kWidth, kHeight);
        dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
        ASSERT_NE(dc, nullptr);
    }

    void TearDown() override {
        window_test::SaveScreenOfFailedTest(false);
        DcDestroy(dc);
    }

    // Every screen pixel, as colours.
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(ScreenReadPixel(x, y));
        return out;
    }

    // A background in which no two neighbouring pixels are alike, so a
    // pixel drawn in the wrong place or not restored shows.
    void PaintNoise() {
        static const COLORREF kColours[] = {
            RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),     RGB(0, 255, 0),
            RGB(0, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 128, 128)};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, kColours[(x * 3 + y * 5) % 8]);
    }

    // Pixels whose colour is c.
    int CountColour(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += ScreenReadPixel(x, y) == c;
        return n;
    }

    // The bounding box of pixels that differ from c (empty when none).
    RECT InkBox(COLORREF background) const {
        RECT r{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (ScreenReadPixel(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        if (r.right == 0) r = RECT{0, 0, 0, 0};
        return r;
    }

    void Clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }

    HDC dc = nullptr;
};

inline std::string DepthName(const ::testing::TestParamInfo<int> &info) {
    return info.param == 8 ? "Index8" : "True24";
}

#define BOTH_DEPTHS(suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Depths, suite, ::testing::Values(24, 8), DepthName)

#endif
