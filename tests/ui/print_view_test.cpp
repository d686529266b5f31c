// A view's printed page: its layout, what lands on the page raster, the
// document around it and the files that readers written elsewhere open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/str_dup.h"
#include "dialog_answers.h"
#include "dlgdefs.h"
#include "pixmap.h"
#include "platform/commdlg_ids.h"
#include "platform/folders_temp.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "scene/print_options.h"
#include "support/display_session.h"
#include "ui/print_view.h"
#include "view_window_fixture.h"

namespace {

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A4 at 300 dots per inch: 3508 dots over 297 mm.
const float kA4PixelsPerMm = 3508.0f / 297.0f;

// PrintOptions is a global that steers the printing, so each test puts it back as it was. The base
// fixture is outermost: first in SetUp, last in TearDown.
struct PrintViewTest : ViewWindowFixture {
    TempFolder out;
    int savedOptions = 0;
    void SetUp() override {
        ViewWindowFixture::SetUp();
        savedOptions = PrintOptions;
    }
    void TearDown() override {
        PrintOptions = savedOptions;
        ViewWindowFixture::TearDown();
    }

    // A page DC inside a document that is never written.
    HDC PageStart(bool landscape = false) {
        PrinterSetup setup;
        setup.outputPath = out / "unused.pdf";
        setup.landscape = landscape;
        HDC dc = PrinterDcCreate(setup);
        DOCINFO di = {sizeof(DOCINFO), "test", nullptr, nullptr, 0};
        // EXPECT and not ASSERT, since gtest's fatal assertions compile only in functions that
        // return void.
        EXPECT_GT(StartDoc(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        return dc;
    }
    static void PageEnd(HDC dc) {
        // Aborting drops the document, so the page is not ended first; each PageStart needs this
        // call to release its DC.
        AbortDoc(dc);
        DeleteDC(dc);
    }
    static void SetOptions(int title, int legend) {
        PrintOptions = (title ? PrintTitle : 0) | (legend ? PrintLegend : 0);
    }
    static bool Black(HDC dc, int x, int y) { return GetPixel(dc, x, y) == RGB(0, 0, 0); }
};

TEST_F(PrintViewTest, ImageFitsThePageBesideTitleAndLegends) {
    // The image takes the largest size of its shape that fits and is centred in what title and
    // legends leave. Square on portrait: (3508 - 2480) / 2 = 514. With a title: 118 + (3508 - 118
    // - 2480) / 2 = 573. With legends: (3508 - 944 - 2480) / 2 = 42. Both on landscape: the height
    // is 2480 - 118 - 944 = 1418, so the left edge is (3508 - 1418) / 2 = 1045.
    struct Case {
        const char *name;
        int width, height, title, legend, iw, ih;
        RECT image;
    } cases[] = {
        {"neither: a square spans the width, centred",
         2480,
         3508,
         0,
         0,
         256,
         256,
         {0, 514, 2480, 2994}},
        {"a wide render on a portrait page spans the width",
         2480,
         3508,
         0,
         0,
         256,
         128,
         {0, 1134, 2480, 2374}},
        {"a tall render on a landscape page spans the height",
         3508,
         2480,
         0,
         0,
         128,
         256,
         {1134, 0, 2374, 2480}},
        // 10 mm is 118 dots, 80 mm 944.
        {"title: the space below 10 mm", 2480, 3508, 1, 0, 256, 256, {0, 573, 2480, 3053}},
        {"legends: 80 mm fewer", 2480, 3508, 0, 1, 256, 256, {0, 42, 2480, 2522}},
        {"both on landscape: spans the height",
         3508,
         2480,
         1,
         1,
         256,
         256,
         {1045, 118, 2463, 1536}},
        {"no image", 2480, 3508, 1, 1, 0, 0, {0, 0, 0, 0}},
        {"a page too small for the legends", 300, 500, 1, 1, 256, 256, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintPage page = {c.width, c.height, (float)c.height / (c.width > c.height ? 210 : 297),
                          c.title, c.legend};
        // At the A4 density, 118 + 944 dots exceed the height of 500 and nothing fits. Taken as
        // 297 mm high, the page would have only 500 / 297 = 1.7 dots per mm, and the legends would
        // leave room for an image.
        if (c.width == 300) page.PixelsPerMm = kA4PixelsPerMm;
        PrintLayout l = PrintLayoutMake(page, c.iw, c.ih, c.iw, c.ih);
        EXPECT_EQ(l.Image.left, c.image.left);
        EXPECT_EQ(l.Image.top, c.image.top);
        EXPECT_EQ(l.Image.right, c.image.right);
        EXPECT_EQ(l.Image.bottom, c.image.bottom);
    }
    // Without millimetres the page is one image without legends' room.
    PrintLayout l = PrintLayoutMake(PrintPage{2480, 3508, 0.0f, 1, 1}, 256, 256, 0, 0);
    EXPECT_EQ(l.Image.right - l.Image.left, 2480);
    EXPECT_EQ(l.OverlayScale, 0.0f) << "a window of no size scales nothing";
    EXPECT_EQ(l.AxesBox.right, l.AxesBox.left);
}

TEST_F(PrintViewTest, FrameAndImageOnThePage) {
    OpenSmall();
    View *v = CurrentView;
    Pump();
    SetOptions(0, 0);
    Pixmap *p = v->Pixmap;
    // Equal bytes give one grey whatever the channel order, and scaling an even image leaves its
    // colour alone.
    std::memset(p->Image->Bits, 0x40, (size_t)p->Image->Header->biSizeImage);
    struct Case {
        const char *name;
        uint32_t flags;
        COLORREF centre;
    } cases[] = {{"rendered: its pixels", 0, RGB(0x40, 0x40, 0x40)},
                 {"not rendered yet: black, as on the screen", ImageInvalid, RGB(0, 0, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only this flag changes between the cases. The bits still hold 0x40 in the second, so
        // black at the centre shows that they were not copied.
        v->RenderFlags = (v->RenderFlags & ~ImageInvalid) | c.flags;
        HDC dc = PageStart();
        PrintView(dc, v);
        // The square image spans the width from y 514 to 2994, framed in
        // black.
        EXPECT_EQ(GetPixel(dc, 1240, 1754), c.centre);
        EXPECT_TRUE(Black(dc, 0, 1500));
        EXPECT_TRUE(Black(dc, 1200, 514));
        EXPECT_EQ(GetPixel(dc, 1200, 400), RGB(255, 255, 255)) << "above the image";
        EXPECT_EQ(GetPixel(dc, 1200, 3200), RGB(255, 255, 255)) << "below the image";
        PageEnd(dc);
    }
}

TEST_F(PrintViewTest, LegendsShowTheTablesOverTheDataRange) {
    OpenSmall();
    View *v = CurrentView;
    Pump();
    SetOptions(1, 1);
    const PrintPage page = {2480, 3508, kA4PixelsPerMm, 1, 1};
    // The checks take their coordinates from this layout, so its page size and flags must match
    // SetOptions(1, 1) and the portrait page of PageStart.
    const PrintLayout l = PrintLayoutMake(page, 256, 256, 256, 256);
    ASSERT_GT(l.BarRight, l.BarLeft);
    struct Case {
        const char *name;
        float alpha;
        float fractionDown;  // of the opacity box's height, where the curve runs
    } cases[] = {{"opaque: 1 % below the top", 1.0f, 0.01f},
                 {"clear: 1 % above the bottom", 0.0f, 0.99f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 256; k++) v->AlphaTable[k] = c.alpha;
        HDC dc = PageStart();
        PrintView(dc, v);
        const int y =
            (int)(c.fractionDown * (float)(l.AlphaBottom - l.AlphaTop) + (float)l.AlphaTop);
        for (int k : {10, 128, 250}) {
            SCOPED_TRACE(k);
            // Entry 0 falls on BarLeft and 255 on BarRight. The chosen entries stay off both ends,
            // where the black outline would pass for the curve.
            const int x = k * (l.BarRight - l.BarLeft) / 255 + l.BarLeft;
            EXPECT_TRUE(Black(dc, x, y));
            // Thirty dots towards the middle of the box must not be black, which tells a thin line
            // from a filled area.
            EXPECT_FALSE(Black(dc, x, y + (c.alpha > 0.5f ? 30 : -30)));
        }
        // Each colour entry fills its slice of the bar.
        for (int i : {0, 100, 255}) {
            SCOPED_TRACE(i);
            // The bar is cut into 256 slices, so the middle of slice i lies at (2i + 1) / 512 of
            // its width: 201 / 512 for entry 100. Dividing last keeps the fraction in integer
            // arithmetic.
            const int x = (2 * i + 1) * (l.BarRight - l.BarLeft) / 512 + l.BarLeft;
            COLORREF want = RGB((int)(v->RedTable[i] * 255.99f), (int)(v->GreenTable[i] * 255.99f),
                                (int)(v->BlueTable[i] * 255.99f));
            EXPECT_EQ(GetPixel(dc, x, (l.ColorTop + l.ColorBottom) / 2), want);
        }
        EXPECT_TRUE(Black(dc, l.BarLeft, (l.ColorTop + l.ColorBottom) / 2)) << "outline";
        EXPECT_TRUE(Black(dc, l.AxesBox.left, (l.AxesBox.top + l.AxesBox.bottom) / 2));
        PageEnd(dc);
    }
    // Five ticks divide the range into quarters: tick 1 of 0 to 100 is 25.
    v->Volume->DataMin = 0.0f;
    v->Volume->DataMax = 100.0f;
    const char *labels[] = {"0", "25", "50", "75", "100"};
    for (int j = 0; j < 5; j++) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", (double)PrintTickValue(v, j));
        EXPECT_STREQ(text, labels[j]);
    }
}

// After an animation only the quaternion is current: the box must turn by
// it, and the view and its volume must come out exactly as they went in.
TEST_F(PrintViewTest, PrintingChangesNeitherViewNorVolume) {
    OpenSmall();
    View *v = CurrentView;
    Pump();
    SetOptions(1, 1);
    v->Axes.AxesMode |= 1;
    v->Title.Flags |= 1;
    v->Title.Text = StrDup("Head");
    const PrintLayout l =
        PrintLayoutMake(PrintPage{2480, 3508, kA4PixelsPerMm, 1, 1}, 256, 256, 256, 256);
    // Samples every third pixel both ways in a fixed order, so that two pages can be compared as
    // vectors.
    auto boxPixels = [&](HDC dc) {
        std::vector<COLORREF> px;
        for (int y = l.AxesBox.top; y <= l.AxesBox.bottom; y += 3)
            for (int x = l.AxesBox.left; x <= l.AxesBox.right; x += 3)
                px.push_back(GetPixel(dc, x, y));
        return px;
    };
    HDC current = PageStart();
    PrintView(current, v);
    const std::vector<COLORREF> turned = boxPixels(current);
    PageEnd(current);

    // Leaves the quaternion as the one valid form; rotation and matrix are zeroed so that drawing
    // from them would give a different box.
    v->Transform.Flags = QuatValid;
    std::memset(v->Transform.Rotation, 0, sizeof v->Transform.Rotation);
    std::memset(v->Transform.Matrix, 0, sizeof v->Transform.Matrix);
    // Taken after the changes above and before printing. The structures' own bytes are compared,
    // so a replaced pointer shows, but not a change in the data it points to.
    std::vector<unsigned char> viewBefore((unsigned char *)v, (unsigned char *)(v + 1));
    std::vector<unsigned char> volumeBefore((unsigned char *)v->Volume,
                                            (unsigned char *)(v->Volume + 1));
    HDC stale = PageStart();
    PrintView(stale, v);
    EXPECT_EQ(boxPixels(stale), turned) << "the box turns by the quaternion";
    PageEnd(stale);
    EXPECT_EQ(std::vector<unsigned char>((unsigned char *)v, (unsigned char *)(v + 1)), viewBefore);
    EXPECT_EQ(
        std::vector<unsigned char>((unsigned char *)v->Volume, (unsigned char *)(v->Volume + 1)),
        volumeBefore);
    EXPECT_TRUE(MessageBoxHistory().empty()) << "no word of an invalid rotation";
}

TEST_F(PrintViewTest, FailingPrinterCallsAbandonTheDocument) {
    OpenSmall();
    View *v = CurrentView;
    Pump();
    struct Case {
        const char *name;
        bool lpFails;
        const char *printer;
    } cases[] = {
        {"lp refuses the job: EndDoc fails", true, "Office"},
        {"a printer without lp: StartDoc fails", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills just one of the two, and it ends with the iteration. c.printer serves
        // only as the switch; the printer's name is Office in both.
        std::optional<FakeSpool> spool;
        std::optional<ScopedEnv> noSpool;
        if (c.printer)
            spool.emplace(c.lpFails);
        else
            noSpool.emplace("PATH", "/nonexistent");
        PrinterSetup setup;
        setup.printer = "Office";
        HDC dc = PrinterDcCreate(setup);
        EXPECT_FALSE(PrintViewDocument(dc, v));
        const std::string after = out / "after.pdf";
        // A second document on the same DC starts only if the failed one was closed. It goes to a
        // file, so it does not depend on lp.
        DOCINFO di = {sizeof(DOCINFO), "again", after.c_str(), nullptr, 0};
        EXPECT_GT(StartDoc(dc, &di), 0) << "no document is left open";
        AbortDoc(dc);
        DeleteDC(dc);
        EXPECT_EQ(PrinterLiveJobs(), 0);
    }
}

TEST_F(PrintViewTest, PrintCommandSaysWhenTheViewCouldNotBePrinted) {
    HWND w = OpenSmall();
    Pump();
    FakeSpool spool(true);
    DialogAnswers script;
    // Runs with the dialog open. The click is posted, so it is handled after the step has
    // returned.
    script.Steps = {[](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }};
    script.Run([&] { SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_PRINT, 0), 0); });
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "The view could not be printed.");
    EXPECT_EQ(script.CancelledOpen, 0);
}

TEST_F(PrintViewTest, PrintToLpNamesTheJobAfterTheVolume) {
    HWND w = OpenSmall("head.vol");
    Pump();
    FakeSpool spool(false);
    DialogAnswers script;
    script.Steps = {[](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }};
    script.Run([&] { SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_PRINT, 0), 0); });
    EXPECT_TRUE(MessageBoxHistory().empty());
    // Arguments are recorded one per line. The compared part is 3 + 7 + 3 + 9 = 22 characters,
    // newlines counted; what follows is left open.
    EXPECT_EQ(ReadWholeFile(spool.bin / "args").substr(0, 22), "-d\nOffice\n-t\nhead.vol\n");
    EXPECT_EQ(ReadWholeFile(spool.bin / "spooled.pdf").substr(0, 5), "%PDF-");
}

// The mean of a pixel's three channels.
int Grey(const display_session::Image &img, int x, int y) {
    unsigned p = img.Pixel(x, y);
    return (int)(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
}

TEST_F(PrintViewTest, PrintToAPdfFileThatReadersOpen) {
    if (!HaveProgram("pdfinfo") || !HaveProgram("pdftoppm")) GTEST_SKIP() << "no poppler-utils";
    HWND w = OpenSmall();
    Pump();
    SetOptions(1, 1);
    // /usr/bin and /bin stay in the path because pdfinfo, pdftoppm and cp are called by bare name
    // further down.
    ScopedEnv noSpool("PATH", "/nonexistent:/usr/bin:/bin");
    const std::string pdf = out / "view.pdf";
    DialogAnswers script;
    script.Steps = {[&](HWND d) {
        SetDlgItemText(d, CDLG_PRINT_FILE_NAME, pdf.c_str());
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }};
    script.Run([&] { SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_PRINT, 0), 0); });
    EXPECT_TRUE(MessageBoxHistory().empty());
    ASSERT_TRUE(Exists(pdf));
    std::string info = RunAndRead("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\\n"))) << info;
    // A4 in points of 1/72 inch: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89.
    EXPECT_NE(info.find("595.276 x 841.89"), std::string::npos) << "A4: " << info;
    // At 30 dots per inch the page is 248 x 351 (one more when rounded up): the image from 12 down to
    // 256, the colour bar from 303 to 321 between x 20 and 144.
    std::string ppm = out / "page";
    if (const char *keep = getenv("TESMAR_KEEP_PRINT"))
        RunAndRead("cp '" + pdf + "' '" + keep + "'");
    // With -singlefile the output is page.ppm with no page number added, the name that is read
    // next.
    RunAndRead("pdftoppm -r 30 -singlefile '" + pdf + "' '" + ppm + "' 2>&1");
    display_session::Image page;
    ASSERT_TRUE(display_session::ReadPpm(ppm + ".ppm", &page));
    EXPECT_NEAR(page.width, 248, 1);
    EXPECT_NEAR(page.height, 351, 1);
    // Coordinates are a tenth of the 300 dpi layout. Title and legends leave 3508 - 118 - 944 =
    // 2446 dots for the square, so it runs from 118 to 2564, rows 12 to 256 here.
    EXPECT_GT(Grey(page, 5, 5), 240) << "white margin above the title";
    EXPECT_LT(Grey(page, 124, 100), 200) << "the rendered image";
    EXPECT_LT(Grey(page, 80, 312), 250) << "the colour bar";
    EXPECT_GT(Grey(page, 80, 290), 240) << "between the bars";
}

}  // namespace
