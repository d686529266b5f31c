#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/image_export.h"
#include "globals.h"
#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "imaging/color_reduce.h"
#include "imaging/dib.h"
#include "imaging/overlay_burn.h"
#include "imaging/pixmap.h"
#include "overlay_fixture.h"
#include "platform/message_box.h"

namespace {

using overlayfix::Canvas;
using overlayfix::OverlayView;
using overlayfix::Side;

constexpr uint32_t TitleRed = 0x0000FF;  // red | green << 8 | blue << 16
constexpr uint32_t LabelGreen = 0x00C000;
constexpr BYTE Background = 40;  // every byte of the image before the burn

const char CreateMessage[] =
    "Tesmar could not create a temporary bitmap to add your axes and annotations.";
const char UseMessage[] =
    "Tesmar could not use a temporary bitmap to add your axes and annotations.";

struct PixmapDeleter {
    void operator()(Pixmap *p) const { PixmapFree(p); }
};
using PixmapPtr = std::unique_ptr<Pixmap, PixmapDeleter>;

class OverlayBurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        overlayfix::TrueColourScreen();
        savedDepth_ = DisplayBitsPerPixel;
        MessageBoxHistoryClear();
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);
    }
    void TearDown() override {
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);
        DisplayBitsPerPixel = savedDepth_;
        StandardExtraColors = 0;
        MessageBoxHistoryClear();
    }

    // A view with a title and a note, its axes shown.
    static void Dress(OverlayView &v) {
        v.SetText(&v.view.Title, "Burnt title");
        v.SetText(&v.view.Comment, "note");
        v.view.Title.Color = TitleRed;
        v.view.Subtitle.Color = 0x123456;
        v.view.Comment.Color = 0xABCDEF;
        v.view.Axes.AxesMode = AxesShown;
        v.view.Axes.LabelColor = LabelGreen;
        v.view.Axes.NumColor = 0x808080;
    }

    // A Side x Side pixmap, every byte Background; with eight an 8-bit copy
    // on the standard palette with the two overlay entries reserved.
    PixmapPtr MakePixmap(bool eight) {
        DisplayBitsPerPixel = eight ? 8 : 24;
        PixmapPtr p(PixmapCreate(Side, Side, Side, Side));
        EXPECT_TRUE(p);
        std::memset(p->Image->Bits, Background, p->Image->Header->biSizeImage);
        if (eight) {
            std::memset(p->Display8->Bits, Background, p->Display8->Header->biSizeImage);
            p->Palette.Technique = TechniqueStandard;
            PaletteAddOverlayColors(&p->Palette, TitleRed, LabelGreen);
        }
        return p;
    }

    static std::vector<BYTE> Bytes(const Pixmap *p, bool eight) {
        const BYTE *b = eight ? p->Display8->Bits : p->Image->Bits;
        DWORD n = eight ? p->Display8->Header->biSizeImage : p->Image->Header->biSizeImage;
        return std::vector<BYTE>(b, b + n);
    }

    // Where the overlays light up, drawn in white on black by the drawing
    // functions themselves: 1 texts, 2 axes, top row first.
    static std::vector<int> Lit(OverlayView &v, bool texts, bool axes) {
        std::vector<int> lit(Side * Side, 0);
        OverlayView white;
        Dress(white);
        white.view.Title.Color = white.view.Subtitle.Color = white.view.Comment.Color = 0xFFFFFF;
        white.view.Axes.LabelColor = white.view.Axes.NumColor = 0xFFFFFF;
        white.view.Title.Flags = v.view.Title.Flags;
        white.view.Axes.AxesMode = v.view.Axes.AxesMode;
        for (int part = 1; part <= 2; ++part) {
            if ((part == 1 && !texts) || (part == 2 && !axes)) continue;
            Canvas canvas(Side, Side);
            if (part == 1)
                OverlayDrawAnnotations(canvas.dc, &white.view, 1.0f, 0, 0);
            else
                OverlayDrawAxes(canvas.dc, &white.view, 1.0f, 0, 0);
            std::vector<COLORREF> pixels = canvas.Pixels();
            for (size_t i = 0; i < pixels.size(); ++i)
                if (pixels[i] == RGB(255, 255, 255)) lit[i] = part;
        }
        return lit;
    }

    int32_t savedDepth_ = 24;
};

TEST_F(OverlayBurnTest, BlockSizeTwoChangesNothing) {
    const bool depths[] = {false, true};
    for (bool eight : depths) {
        SCOPED_TRACE(eight ? "8-bit" : "24-bit");
        OverlayView v;
        Dress(v);
        v.view.PixmapBlockSize = 2;
        PixmapPtr p = MakePixmap(eight);
        std::vector<BYTE> before = Bytes(p.get(), eight), image = Bytes(p.get(), false);
        OverlayBurnIntoImage(&v.view, p.get(), eight ? 8 : 24);
        EXPECT_TRUE(Bytes(p.get(), eight) == before);
        EXPECT_TRUE(Bytes(p.get(), false) == image);
        EXPECT_TRUE(MessageBoxHistory().empty());
    }
}

// The burn sets exactly the pixels the overlays light, bottom row of the
// buffer being the bottom of the picture, to the texts' and the axes'
// values, and leaves every other byte as it was.
TEST_F(OverlayBurnTest, LitPixelsTakeTheOverlayValuesAndNothingElseChanges) {
    struct Case {
        const char *name;
        bool eight, titleShown, anyText, axes;
    };
    const Case cases[] = {
        {"24-bit texts and axes", false, true, true, true},
        {"8-bit texts and axes", true, true, true, true},
        {"24-bit axes only, no text", false, true, false, true},
        {"8-bit texts hidden", true, false, true, true},
        {"24-bit texts only", false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayView v;
        Dress(v);
        if (!c.titleShown) v.view.Title.Flags = 0;
        if (!c.anyText) {
            v.SetText(&v.view.Title, "");
            v.SetText(&v.view.Comment, "");
        }
        if (!c.axes) v.view.Axes.AxesMode = 0;
        PixmapPtr p = MakePixmap(c.eight);
        OverlayBurnIntoImage(&v.view, p.get(), c.eight ? 8 : 24);
        EXPECT_TRUE(MessageBoxHistory().empty());

        bool texts = c.titleShown && c.anyText;
        std::vector<int> lit = Lit(v, texts, c.axes);
        const BYTE *bits = c.eight ? p->Display8->Bits : p->Image->Bits;
        const int64_t stride = c.eight ? Dib8Stride(Side) : Dib24Stride(Side);
        const int bpp = c.eight ? 1 : 3;
        int counts[3] = {0, 0, 0};
        for (int y = 0; y < Side; ++y) {
            const BYTE *row = bits + stride * (Side - 1 - y);
            for (int x = 0; x < Side; ++x) {
                int part = lit[y * Side + x];
                ++counts[part];
                const BYTE *px = row + bpp * x;
                if (part == 0) {
                    for (int k = 0; k < bpp; ++k) ASSERT_EQ(px[k], Background) << x << "," << y;
                } else if (c.eight) {
                    ASSERT_EQ(px[0], part == 1 ? 216 : 217) << x << "," << y;
                } else {
                    uint32_t colour = part == 1 ? TitleRed : LabelGreen;
                    ASSERT_EQ(px[0], (colour >> 16) & 0xFF) << x << "," << y;
                    ASSERT_EQ(px[1], (colour >> 8) & 0xFF);
                    ASSERT_EQ(px[2], colour & 0xFF);
                }
            }
        }
        EXPECT_EQ(counts[1] > 100, texts);
        EXPECT_EQ(counts[2] > 100, c.axes);
        EXPECT_GT(counts[0], Side * Side / 2);
        // The 24-bit image is untouched by an 8-bit burn.
        if (c.eight) {
            std::vector<BYTE> image = Bytes(p.get(), false);
            EXPECT_EQ(std::count(image.begin(), image.end(), Background),
                      static_cast<long>(image.size()));
        }
    }
}

TEST_F(OverlayBurnTest, ColoursComeBackAfterEveryFailure) {
    struct Case {
        const char *name;
        OverlayBurnFault fault;
        int masksBefore;
        const char *message;
        bool textsBurnt;
    };
    const Case cases[] = {
        {"texts' mask not made", OverlayBurnFaultCreate, 0, CreateMessage, false},
        {"texts' mask not usable", OverlayBurnFaultUse, 0, UseMessage, false},
        {"axes' mask not made", OverlayBurnFaultCreate, 1, CreateMessage, true},
        {"axes' mask not usable", OverlayBurnFaultUse, 1, UseMessage, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        OverlayView v;
        Dress(v);
        PixmapPtr p = MakePixmap(false);
        OverlayBurnInjectFault(c.fault, c.masksBefore);
        OverlayBurnIntoImage(&v.view, p.get(), 24);
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);

        EXPECT_EQ(v.view.Title.Color, TitleRed);
        EXPECT_EQ(v.view.Subtitle.Color, 0x123456u);
        EXPECT_EQ(v.view.Comment.Color, 0xABCDEFu);
        EXPECT_EQ(v.view.Axes.LabelColor, LabelGreen);
        EXPECT_EQ(v.view.Axes.NumColor, 0x808080u);
        // One message; a failed text burn skips the axes.
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, c.message);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        std::vector<BYTE> bytes = Bytes(p.get(), false);
        long changed =
            static_cast<long>(bytes.size()) - std::count(bytes.begin(), bytes.end(), Background);
        EXPECT_EQ(changed > 0, c.textsBurnt);
    }
}

TEST_F(OverlayBurnTest, TheSameBurnGivesTheSameBytes) {
    std::vector<BYTE> first;
    for (int round = 0; round < 2; ++round) {
        OverlayView v;
        Dress(v);
        v.view.Perspective = 0.3f;
        PixmapPtr p = MakePixmap(false);
        OverlayBurnIntoImage(&v.view, p.get(), 24);
        std::vector<BYTE> bytes = Bytes(p.get(), false);
        if (round == 0)
            first = bytes;
        else
            EXPECT_TRUE(bytes == first);
    }
}

// The export burns through this code and puts the image back afterwards.
TEST_F(OverlayBurnTest, AnExportCarriesTheOverlaysAndRestoresTheImage) {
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
    uint32_t offset =
        file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
    ASSERT_EQ(file.size(), offset + before.size());
    int red = 0, green = 0;
    for (size_t i = offset; i + 2 < file.size(); i += 3) {
        red += file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 0xFF;
        green += file[i] == 0 && file[i + 1] == 0xC0 && file[i + 2] == 0;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

}  // namespace
