/*
 * Burns a view's texts and axes into a pixmap filled with one byte value and checks which bytes,
 * colours and messages result. A case dresses a view, makes its pixmap, calls
 * OverlayBurnIntoImage, then reads the buffers and the message box history. MakePixmap has to run
 * before the burn, since it sets the display depth and, for 8 bits, reserves the overlay palette
 * entries. Depth, injected fault and message history are global, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/overlay_burn.h"
#include "imaging/pixmap_buffer.h"
#include "overlay_burn_fixture.h"
#include "overlay_fixture.h"
#include "platform/message_box.h"

namespace {

using overlayfix::CreateMessage;
using overlayfix::kBackground;
using overlayfix::kLabelGreen;
using overlayfix::kSide;
using overlayfix::kTitleRed;
using overlayfix::kUseMessage;
using overlayfix::OverlayBurnTest;
using overlayfix::OverlayView;
using overlayfix::PixmapPtr;

TEST_F(OverlayBurnTest, BlockSizeTwoChangesNothing) {
    const bool depths[] = {false, true};
    for (bool eight : depths) {
        SCOPED_TRACE(eight ? "8-bit" : "24-bit");
        OverlayView v;
        Dress(v);
        v.view.PixmapBlockSize = 2;
        PixmapPtr p = MakePixmap(eight);
        // For 8 bits these copy two buffers, Display8 and Image, so a stray write to either one
        // shows; for 24 bits both come from Image.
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

        // Title.Flags governs all the texts: with it at 0 the note is expected to vanish too,
        // although its string is still set.
        bool texts = c.titleShown && c.anyText;
        // Lit draws a freshly dressed view and takes over only the title's flags and the axes
        // mode, so emptied strings do not reach it and the texts argument must tell it to skip
        // them. A pixel lit by both counts as axes, which are burnt last.
        std::vector<int> lit = Lit(v, texts, c.axes);
        const BYTE *bits = c.eight ? p->Display8->Bits : p->Image->Bits;
        const int64_t stride = c.eight ? Dib8Stride(kSide) : Dib24Stride(kSide);
        const int bpp = c.eight ? 1 : 3;
        int counts[3] = {0, 0, 0};
        for (int y = 0; y < kSide; ++y) {
            // lit starts at the top row and the buffer at the bottom one, so y = 0 reads buffer
            // row 159.
            const BYTE *row = bits + stride * (kSide - 1 - y);
            for (int x = 0; x < kSide; ++x) {
                int part = lit[y * kSide + x];
                ++counts[part];
                const BYTE *px = row + bpp * x;
                if (part == 0) {
                    for (int k = 0; k < bpp; ++k) ASSERT_EQ(px[k], kBackground) << x << "," << y;
                } else if (c.eight) {
                    // The standard colours end at entry 215; MakePixmap passes the title colour
                    // first and the label colour second, which gives 216 and 217.
                    ASSERT_EQ(px[0], part == 1 ? 216 : 217) << x << "," << y;
                } else {
                    // The constants hold red in the low byte while the bitmap stores blue, green,
                    // red: kLabelGreen, 0x00C000, must read back as 0, 192, 0.
                    uint32_t colour = part == 1 ? kTitleRed : kLabelGreen;
                    ASSERT_EQ(px[0], (colour >> 16) & 0xFF) << x << "," << y;
                    ASSERT_EQ(px[1], (colour >> 8) & 0xFF);
                    ASSERT_EQ(px[2], colour & 0xFF);
                }
            }
        }
        EXPECT_EQ(counts[1] > 100, texts);
        EXPECT_EQ(counts[2] > 100, c.axes);
        EXPECT_GT(counts[0], kSide * kSide / 2);
        // The 24-bit image is untouched by an 8-bit burn.
        if (c.eight) {
            std::vector<BYTE> image = Bytes(p.get(), false);
            EXPECT_EQ(std::count(image.begin(), image.end(), kBackground),
                      static_cast<long>(image.size()));
        }
    }
}

TEST_F(OverlayBurnTest, ColoursComeBackAfterEveryFailure) {
    struct Case {
        const char *name;
        OverlayBurnFault fault;
        // Masks that still succeed before the fault strikes: 0 fails the texts' mask, 1 lets it
        // through and fails the axes' mask.
        int masksBefore;
        const char *message;
        bool textsBurnt;
    };
    const Case cases[] = {
        {"texts' mask not made", OverlayBurnFaultCreate, 0, CreateMessage, false},
        {"texts' mask not usable", OverlayBurnFaultUse, 0, kUseMessage, false},
        {"axes' mask not made", OverlayBurnFaultCreate, 1, CreateMessage, true},
        {"axes' mask not usable", OverlayBurnFaultUse, 1, kUseMessage, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, while each case expects a history of exactly one
        // message.
        MessageBoxHistoryClear();
        OverlayView v;
        Dress(v);
        PixmapPtr p = MakePixmap(false);
        OverlayBurnInjectFault(c.fault, c.masksBefore);
        OverlayBurnIntoImage(&v.view, p.get(), 24);
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);

        EXPECT_EQ(v.view.Title.Color, kTitleRed);
        EXPECT_EQ(v.view.Subtitle.Color, 0x123456u);
        EXPECT_EQ(v.view.Comment.Color, 0xABCDEFu);
        EXPECT_EQ(v.view.Axes.LabelColor, kLabelGreen);
        EXPECT_EQ(v.view.Axes.NumColor, 0x808080u);
        // One message; a failed text burn skips the axes.
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, c.message);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        std::vector<BYTE> bytes = Bytes(p.get(), false);
        // No byte of kTitleRed or kLabelGreen is 40, so each pixel the texts burn adds to the
        // count.
        long changed =
            static_cast<long>(bytes.size()) - std::count(bytes.begin(), bytes.end(), kBackground);
        EXPECT_EQ(changed > 0, c.textsBurnt);
    }
}

// Each round builds its view and pixmap afresh, so state left over from the first burn would show
// as a difference in the second.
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

}  // namespace
