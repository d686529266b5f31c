/*
 * Prints through printer DCs and checks what comes out: a PDF at the chosen path, or a job handed
 * to lp. A document follows the order StartDoc, StartPage, drawing, EndPage, EndDoc, and the tests
 * cover both that path and the ways it can break off. One helper prints a page with a known
 * square, whose PDF is then examined with pdfinfo and ghostscript where they are installed.
 * Temporary folders and a fake print service keep the results apart from the real system, and the
 * folder listings show whether stray files remain.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <regex>
#include <string>
#include <vector>

#include "folders_temp.h"
#include "platform/gdi.h"
#include "platform/print_spool.h"
#include "platform/printer.h"
#include "platform/user.h"

namespace {

// A folder that cannot be opened gives the same empty list as an empty one. Names come in
// readdir's order, which is not sorted, so exact comparisons suit folders with at most one entry.
std::vector<std::string> FolderEntries(const std::string &path) {
    std::vector<std::string> names;
    DIR *d = opendir(path.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

// A page with a black square from (300, 300) to (1500, 1500) dots: one to
// five inches from the top-left corner.
bool PrintSquarePage(HDC dc, const char *output) {
    // The null output that the tests pass leaves the destination to the PrinterSetup behind the
    // DC. The document name is what lp later receives as its title.
    DOCINFO di = {sizeof(DOCINFO), "Test Volume", output, nullptr, 0};
    // These calls return a positive value on success and SP_ERROR, which is negative, on failure.
    // A false result can leave the document open, so the caller still has to delete the DC.
    if (StartDoc(dc, &di) <= 0 || StartPage(dc) <= 0) return false;
    RECT r = {300, 300, 1500, 1500};
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    return EndPage(dc) > 0 && EndDoc(dc) > 0;
}

// A binary PPM that ghostscript wrote: the colour at (x, y).
struct Ppm {
    int w = 0, h = 0;
    std::string pixels;
    // Collects whole lines until the magic, width, height and maximum value are all there, then
    // takes the rest as pixels. For "P6", a comment, "165 234" and "255", the header becomes "P6
    // 165 234 255 ". Stopping at the fourth field matters, because pixel bytes may themselves be
    // newlines or '#'.
    bool Load(const std::string &path) {
        std::string data = ReadWholeFile(path);
        // The header's fields, with "# ..." comment lines between them.
        std::string header;
        size_t at = 0;
        int fields = 0;
        while (fields < 4 && at < data.size()) {
            size_t nl = data.find('\n', at);
            if (nl == std::string::npos) return false;
            std::string line = data.substr(at, nl - at);
            at = nl + 1;
            if (!line.empty() && line[0] == '#') continue;
            header += line + " ";
            // The count is redone over the whole header after each line: a field starts at a
            // non-space that is first or follows a space. The example above gives 1, then 3, then
            // 4.
            fields = 0;
            for (size_t i = 0; i < header.size(); i++)
                fields += header[i] != ' ' && (i == 0 || header[i - 1] == ' ');
        }
        int maxval = 0;
        if (sscanf(header.c_str(), "P6 %d %d %d", &w, &h, &maxval) != 3) return false;
        pixels = data.substr(at);
        // A maximum of 255 means one byte per sample, so three per pixel, which Grey relies on.
        // The cast makes the product a size_t before it can overflow an int.
        return maxval == 255 && pixels.size() >= (size_t)w * h * 3;
    }
    // Needs a successful Load and a point inside the image, as nothing is checked here. Rows are
    // stored from the top. The casts keep bytes of 128 and more from counting as negative where
    // char is signed.
    int Grey(int x, int y) const {
        size_t i = ((size_t)y * w + x) * 3;
        return ((unsigned char)pixels[i] + (unsigned char)pixels[i + 1] +
                (unsigned char)pixels[i + 2]) /
               3;
    }
};

// Letter is 8.5 x 11 inches: 2550 x 3300 dots at 300 per inch, and 215.9 x 279.4 mm, reported as
// 216 x 279. Landscape swaps dots and millimetres together.
TEST(PrintTest, PageCapabilitiesAgree) {
    struct Case {
        PaperSize paper;
        bool landscape;
        int horzRes, vertRes, horzMm, vertMm;
    } cases[] = {
        {PaperA4, false, 2480, 3508, 210, 297},
        {PaperA4, true, 3508, 2480, 297, 210},
        {PaperLetter, false, 2550, 3300, 216, 279},
        {PaperLetter, true, 3300, 2550, 279, 216},
    };
    for (const Case &c : cases) {
        PrinterSetup setup;
        // Creating the DC and asking for its capabilities works even though this folder does not
        // exist; the destination matters only from StartDoc on.
        setup.outputPath = "/nonexistent/unused.pdf";
        setup.paper = c.paper;
        setup.landscape = c.landscape;
        HDC dc = PrinterDcCreate(setup);
        ASSERT_TRUE(dc);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzMm);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertMm);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
        // Pixels per millimetre from the sizes match the resolution.
        EXPECT_NEAR((double)c.vertRes / c.vertMm, 300 / 25.4, 0.05);
        // The tolerance absorbs the rounding to whole millimetres: 3300 / 279 = 11.828 against 300
        // / 25.4 = 11.811.
        EXPECT_NEAR((double)c.horzRes / c.horzMm, 300 / 25.4, 0.05);
        DeleteDC(dc);
    }
    EXPECT_EQ(PrinterLiveJobs(), 0) << "deleted printer DCs are released";
}

// Walks one DC through its states: no document, a document without a page, and an open page. A
// refused call leaves the state as it was, so the valid call after it still succeeds.
TEST(PrintTest, CallsOutOfOrderFail) {
    TempFolder tmp;
    PrinterSetup setup;
    setup.outputPath = tmp / "out.pdf";
    HDC dc = PrinterDcCreate(setup);
    ASSERT_TRUE(dc);
    DOCINFO di = {sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "a page outside a document";
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);
    EXPECT_GT(StartDoc(dc, &di), 0);
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR) << "a second document";
    EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page started";
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "a page within a page";
    // Abandoning is accepted while a page is still open, with no EndPage first.
    EXPECT_GT(AbortDoc(dc), 0);
    struct stat st;
    EXPECT_NE(stat(setup.outputPath.c_str(), &st), 0) << "an abandoned document writes nothing";
    DeleteDC(dc);

    HDC screen = GetDC(nullptr);
    EXPECT_EQ(StartDoc(screen, &di), SP_ERROR) << "the screen is no printer";
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(FolderEntries(tmp.path()).empty()) << "no temporary file is left";
}

TEST(PrintTest, PrintedPageIsAPdfThatReadersOpen) {
    TempFolder tmp;
    PrinterSetup setup;
    setup.outputPath = tmp / "view.pdf";
    HDC dc = PrinterDcCreate(setup);
    ASSERT_TRUE(dc);
    ASSERT_TRUE(PrintSquarePage(dc, nullptr));
    DeleteDC(dc);
    std::string pdf = ReadWholeFile(setup.outputPath);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // The finished PDF is the only file in the folder, so no working file is left beside it.
    EXPECT_EQ(FolderEntries(tmp.path()), std::vector<std::string>{"view.pdf"});

    bool checked = false;
    if (HaveProgram("pdfinfo")) {
        std::string info = RunAndRead("pdfinfo '" + setup.outputPath + "' 2>&1");
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\\n"))) << info;
        // A4 in points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89. The page size
        // therefore comes from the paper, not from the rounded dots, as 2480 / 300 * 72 would give
        // 595.2.
        EXPECT_NE(info.find("595.276 x 841.89"), std::string::npos) << info;
        checked = true;
    }
    if (HaveProgram("gs")) {
        // Rendered at 20 dots per inch: the square spans 20..100.
        std::string ppm = tmp / "page.ppm";
        std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r20 -sOutputFile='" +
                          ppm + "' '" + setup.outputPath + "' 2>&1";
        std::string out = RunAndRead(cmd);
        Ppm page;
        ASSERT_TRUE(page.Load(ppm)) << out;
        // 210 mm is 8.27 inches, or 165.4 pixels at 20 per inch, and 297 mm gives 233.9.
        EXPECT_EQ(page.w, 165);
        EXPECT_EQ(page.h, 234);
        // The points at 22 and 98 lie just inside the square's edges, which pins its size and
        // position; the white ones lie above, right of and below it.
        struct Probe {
            int x, y, grey;
        } probes[] = {{60, 60, 0},   {22, 22, 0},    {98, 98, 0},
                      {10, 10, 255}, {120, 60, 255}, {60, 200, 255}};
        for (const Probe &p : probes)
            EXPECT_NEAR(page.Grey(p.x, p.y), p.grey, 40) << p.x << "," << p.y;
        checked = true;
    }
    if (!checked) GTEST_SKIP() << "no PDF reader installed (poppler-utils or ghostscript)";
}

TEST(PrintTest, FailedDocumentLeavesTheOldFile) {
    TempFolder tmp;
    std::string target = tmp / "keep.pdf";
    WriteWholeFile(target, "old contents");
    PrinterSetup setup;
    setup.outputPath = target;
    HDC dc = PrinterDcCreate(setup);
    DOCINFO di = {sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    AbortDoc(dc);
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    // A folder that does not exist cannot take the document at all.
    setup.outputPath = tmp / "missing/x.pdf";
    HDC bad = PrinterDcCreate(setup);
    // A missing folder is reported when the document starts, before any page is drawn.
    EXPECT_EQ(StartDoc(bad, &di), SP_ERROR);
    // An empty document writes nothing either.
    EXPECT_GT(StartDoc(dc, &di), 0);
    // The DC is usable again after AbortDoc. Ending a document without pages counts as success,
    // yet the old file stays.
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    DeleteDC(dc);
    DeleteDC(bad);
    EXPECT_EQ(FolderEntries(tmp.path()), std::vector<std::string>{"keep.pdf"});
}

TEST(PrintTest, PrinterDestinationGoesToLp) {
    // The argument says whether the fake lp fails: false here, true in LpFailureIsAFailure.
    FakeSpool spool(false);
    ASSERT_TRUE(PrintSpoolAvailable());
    std::string def;
    EXPECT_EQ(PrintSpoolPrinters(&def), (std::vector<std::string>{"Office", "Lab"}));
    EXPECT_EQ(def, "Office");

    PrinterSetup setup;
    setup.printer = "Lab";
    HDC dc = PrinterDcCreate(setup);
    ASSERT_TRUE(PrintSquarePage(dc, nullptr));
    DeleteDC(dc);
    std::vector<std::string> args;
    std::string text = ReadWholeFile(spool.bin / "args");
    // The fake lp records one argument per line. Each newline closes an argument, so text after
    // the last newline would be dropped.
    for (size_t s = 0, e; (e = text.find('\n', s)) != std::string::npos; s = e + 1)
        args.push_back(text.substr(s, e - s));
    ASSERT_EQ(args.size(), 5u) << text;
    EXPECT_EQ(args[0], "-d");
    EXPECT_EQ(args[1], "Lab");
    EXPECT_EQ(args[2], "-t");
    EXPECT_EQ(args[3], "Test Volume");
    EXPECT_EQ(ReadWholeFile(spool.bin / "spooled.pdf").substr(0, 5), "%PDF-");
    struct stat st;
    // The last argument is the path of the PDF given to lp. It is gone by now, so the content is
    // checked through spooled.pdf instead.
    EXPECT_NE(stat(args[4].c_str(), &st), 0) << "the temporary file is removed after lp";
}

TEST(PrintTest, LpFailureIsAFailure) {
    FakeSpool spool(true);
    PrinterSetup setup;
    setup.printer = "Office";
    HDC dc = PrinterDcCreate(setup);
    DOCINFO di = {sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    // Everything up to EndPage succeeds, and the failure of lp shows only here, so a caller has to
    // check the result of EndDoc as well.
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
}

TEST(PrintTest, PrinterDestinationWithoutLpFails) {
    ScopedEnv path("PATH", "/nonexistent");
    EXPECT_FALSE(PrintSpoolAvailable());
    // The default printer's name is optional, so null is accepted, and a missing service gives an
    // empty list.
    EXPECT_TRUE(PrintSpoolPrinters(nullptr).empty());
    PrinterSetup setup;
    setup.printer = "Office";
    HDC dc = PrinterDcCreate(setup);
    DOCINFO di = {sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
    DeleteDC(dc);
}

}  // namespace
