// The probe window's picture apart from the window: read-outs, labels,
// the zero line, the curve's scale and the plots that have nothing to
// scale by.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user.h"
#include "ui/probe_plot.h"
#include "view.h"
#include "volume.h"

namespace {

// A view whose probe holds the given samples over the depth range 0..10,
// with a volume of data range 0..255 unless a case changes it.
struct ProbedView {
    Volume volume{};
    View view{};
    float t[8], v[8];

    ProbedView(std::initializer_list<float> ts, std::initializer_list<float> vs) {
        volume.DataMin = 0.0f;
        volume.DataMax = 255.0f;
        view.Volume = &volume;
        view.HasVolume = 1;
        view.ProbeNear = 0.0f;
        view.ProbeFar = 10.0f;
        int n = 0;
        for (float x : ts) t[n++] = x;
        n = 0;
        for (float x : vs) v[n++] = x;
        view.ProbeT = t;
        view.ProbeValue = v;
        view.ProbeCount = n;
        view.ProbeCapacity = n;
        view.ProbeOrigin[0] = 1.0f;
        view.ProbeOrigin[1] = 2.0f;
        view.ProbeOrigin[2] = 3.0f;
        view.ProbeStep[0] = 1.0f;
    }
};

// Characters 8 wide: labels 32 wide, the plot from x 36, 100 pixels wide,
// so each pixel is a tenth of the depth range.
ProbeLayout HundredWide() { return ProbeLayoutMake(140, 192, 8, 16); }
int XOfT(float t) { return 36 + static_cast<int>(t * 10.0f); }

TEST(ProbeReadout, ReadsBetweenTheSamplesAndAtTheLastOne) {
    const ProbeLayout layout = HundredWide();
    ASSERT_EQ(layout.PlotWidth, 100);
    const struct {
        const char *where;
        bool oneSample;
        float t;
        bool shown;
        const char *value, *position;
    } cases[] = {
        {"before the first sample", false, 1.0f, false, "", ""},
        {"at the first sample", false, 2.0f, true, "0", "(3.00, 2.00, 3.00)"},
        {"between two samples", false, 3.0f, true, "50", "(4.00, 2.00, 3.00)"},
        {"between the last two", false, 5.0f, true, "150", "(6.00, 2.00, 3.00)"},
        {"at the last sample", false, 6.0f, true, "200", "(7.00, 2.00, 3.00)"},
        {"beyond the last sample", false, 7.0f, false, "", ""},
        {"at the only sample", true, 5.0f, true, "80", "(6.00, 2.00, 3.00)"},
        {"beside the only sample", true, 5.1f, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        ProbedView p = c.oneSample ? ProbedView({5}, {80}) : ProbedView({2, 4, 6}, {0, 100, 200});
        ProbeReadout r = ProbeReadoutAt(layout, &p.view, XOfT(c.t));
        EXPECT_EQ(r.Shown, c.shown);
        if (!c.shown) continue;
        EXPECT_STREQ(r.Value, c.value);
        EXPECT_STREQ(r.Position, c.position);
    }
}

TEST(ProbeReadout, ValuesAreInDataUnits) {
    const struct {
        const char *range;
        float min, max, voxel;
        const char *value;
    } cases[] = {
        {"0..1, the top voxel", 0, 1, 255, "1"},
        {"0..1, the bottom voxel", 0, 1, 0, "0"},
        {"-10..30, the middle", -10, 30, 127.5f, "10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        ProbedView p({2, 6}, {c.voxel, c.voxel});
        p.volume.DataMin = c.min;
        p.volume.DataMax = c.max;
        ProbeReadout r = ProbeReadoutAt(HundredWide(), &p.view, XOfT(4));
        ASSERT_TRUE(r.Shown);
        EXPECT_STREQ(r.Value, c.value);
    }
}

TEST(ProbeLabels, ValueLabelsAndTheZeroLine) {
    char text[32];
    ProbeLabelText(text, sizeof text, 30.0f);
    EXPECT_STREQ(text, "   30");
    ProbeLabelText(text, sizeof text, -10.0f);
    EXPECT_STREQ(text, "  -10");
    ProbeLabelText(text, sizeof text, 0.5f);
    EXPECT_STREQ(text, "  0.5");

    ProbeLayout layout = ProbeLayoutMake(320, 212, 8, 16);
    ASSERT_EQ(layout.PlotRect.bottom - layout.PlotRect.top, 160);
    const struct {
        const char *range;
        float min, max;
        bool zero;
        int offset;
    } cases[] = {
        {"-10..30: a quarter up", -10, 30, true, 40},
        {"-30..10: three quarters up", -30, 10, true, 120},
        {"0..30: no zero line", 0, 30, false, 0},
        {"-30..0: no zero line", -30, 0, false, 0},
        {"10..30: no zero line", 10, 30, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        int offset = -1;
        EXPECT_EQ(ProbeZeroLineOffset(layout, c.min, c.max, &offset), c.zero);
        if (c.zero) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

// Value 255 at the top row, 0 one below the last; in floating point, so
// a plot lower than 255 pixels is not flat.
TEST(ProbePlotScale, ValuesSpanTheWholeHeight) {
    ProbeLayout layout = ProbeLayoutMake(320, 192, 8, 16);
    ASSERT_LT(layout.PlotHeight, 255);
    const int h = layout.PlotHeight;
    EXPECT_EQ(ProbePlotY(layout, 255.0f), 0);
    EXPECT_EQ(ProbePlotY(layout, 0.0f), h);
    EXPECT_EQ(ProbePlotY(layout, 127.5f), h - h / 2);
    EXPECT_LT(ProbePlotY(layout, 200.0f), h / 2);
    ProbedView p({0, 10}, {0, 0});
    EXPECT_EQ(ProbePlotX(layout, &p.view, 0.0f), 0);
    EXPECT_EQ(ProbePlotX(layout, &p.view, 10.0f), layout.PlotWidth);
}

// A window too small for a plot, or a probe without depth range, has
// nothing to scale t by: no plot, no read-out, and painting stays grey.
TEST(ProbePlotScale, NoAreaOrNoDepthRangeDrawsAnEmptyPlot) {
    const struct {
        const char *what;
        int width, height;
        float nearT, farT;
    } cases[] = {
        {"narrower than the label column", 30, 192, 0, 10},
        {"no plot height", 320, 40, 0, 10},
        {"Far equal to Near", 320, 192, 5, 5},
        {"Far before Near", 320, 192, 6, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProbeLayout layout = ProbeLayoutMake(c.width, c.height, 8, 16);
        ProbedView p({5, 5}, {255, 255});
        p.view.ProbeNear = c.nearT;
        p.view.ProbeFar = c.farT;
        p.view.ProbeSpanCount = 1;
        p.view.ProbeSpans[0] = 0;
        p.view.ProbeSpans[1] = 10;
        EXPECT_FALSE(ProbePlotDrawable(layout, &p.view));
        for (int x = -10; x < c.width + 10; x += 7)
            EXPECT_FALSE(ProbeReadoutAt(layout, &p.view, x).Shown) << x;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        ASSERT_NE(dc, nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
        HGDIOBJ old = SelectObject(dc, bitmap);
        ProbePlotDraw(dc, layout, &p.view);
        // Grey where a plot has an area: neither the visible span nor the
        // curve is placed.
        if (layout.PlotWidth > 0 && layout.PlotHeight > 0) {
            for (int x = 0; x < 64; x += 5) EXPECT_EQ(GetPixel(dc, x, 0), (COLORREF)0xC0C0C0) << x;
        }
        ProbeFrameDraw(dc, layout, &p.view);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
}

}  // namespace
