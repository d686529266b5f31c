// The font chooser: the installed families, the initial font shown as
// family, style and size, the chosen font written back, and Cancel.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/commdlg.h"
#include "platform/font_list.h"
#include "platform/resources.h"

namespace {

using Step = std::function<void(HWND)>;

// A negative height asks for the em and a positive one for the cell. The record starts zeroed and
// the copy stops one byte short, so the face name is terminated and its unused bytes are zero,
// which the memcmp in the Cancel test relies on.
LOGFONT Font(const char *face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    LOGFONT lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

// LB_GETCURSEL answers a negative value when no row is selected; the "(none)" text then shows up
// readably in a failed comparison.
std::string ListSelection(HWND dlg, int id) {
    LRESULT sel = SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
    if (sel < 0) return "(none)";
    char buf[256] = "";
    SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)sel, (LPARAM)buf);
    return buf;
}

std::vector<std::string> ListItems(HWND dlg, int id) {
    std::vector<std::string> items;
    int n = (int)SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char buf[256] = "";
        SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
        items.push_back(buf);
    }
    return items;
}

// Selects a row as a click would: the selection, then its notification.
void ChooseRow(HWND dlg, int id, const char *text) {
    // A start of -1 searches the whole list from its first row.
    LRESULT at = SendDlgItemMessage(dlg, id, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    // A failed ASSERT leaves only this helper, so the step carries on with the old selection and
    // the test is marked as failed.
    ASSERT_GE(at, 0) << text;
    SendDlgItemMessage(dlg, id, LB_SETCURSEL, (WPARAM)at, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, id));
}

// Keeps one font record and the request that points to it, and turns a list of steps into input
// for a dialog that does not exist yet.
class FontDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ResourcesInstall(&CommonDialogResourceTable);
        // The screen's resolution decides how points become pixels, so it is read from the device
        // and the expected heights are not fixed to one dpi.
        HDC dc = GetDC(nullptr);
        dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        cf.lStructSize = sizeof cf;
        cf.lpLogFont = &lf;
        // CF_INITTOLOGFONTSTRUCT makes the dialog start from what lf holds when ChooseFont is
        // called.
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    }
    void TearDown() override {
        ResourcesUninstall(&CommonDialogResourceTable);
        DialogTest::TearDown();
    }
    void Script(const std::vector<Step> &steps) {
        // The active window is looked up when the step runs, not when it is queued, because the
        // dialog opens only later. Each function is copied into the queue, so the list passed in
        // may be a temporary.
        for (const Step &s : steps) Then([s] { s(GetActiveWindow()); });
    }
    // Adding half of 72 rounds to the nearest pixel: at 96 dpi 10 points give (960 + 36) / 72 =
    // 13, and 15 points give 20.
    LONG PixelsFor(int points) const { return (points * dpi + 36) / 72; }
    int dpi = 96;
    LOGFONT lf = {};
    CHOOSEFONT cf = {};
};

TEST_F(FontDialogTest, ListsTheInstalledFamiliesOnceEachInOrder) {
    std::vector<std::string> families = FontListFamilies();
    for (const char *f : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
        EXPECT_NE(std::find(families.begin(), families.end(), f), families.end()) << f;
    // Strictly less, ignoring case, proves the order and also that no family appears twice under a
    // different case.
    for (size_t i = 1; i < families.size(); i++)
        EXPECT_LT(strcasecmp(families[i - 1].c_str(), families[i].c_str()), 0) << families[i];

    std::vector<std::string> shown, styles;
    lf = Font("Liberation Sans", -PixelsFor(10));
    Script({[&](HWND dlg) {
                shown = ListItems(dlg, CDLG_FONT_FACE);
                styles = ListItems(dlg, CDLG_FONT_STYLE);
            },
            [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); }});
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(shown, families);
    EXPECT_EQ(styles, (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
}

TEST_F(FontDialogTest, StartsFromTheInitialFontAndCancelKeepsIt) {
    struct Case {
        const char *what;
        LOGFONT initial;
        const char *face, *style, *size;
        bool sizeListed = true;
    };
    // A cell height names more than the em: the size shown is that of the
    // em the text drawing gives such a font, not of the cell.
    const LONG cell = PixelsFor(24);
    // Declared at this level because a row of the table keeps a pointer into its text.
    std::string cellPoints;
    {
        LOGFONT byCell = Font("Liberation Sans", cell);
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontIndirect(&byCell);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm = {};
        GetTextMetrics(dc, &tm);
        // The old font goes back into the device context first, since a font must not be deleted
        // while it is selected.
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        // Internal leading is the part of the cell above the em, so taking it off leaves the em
        // height.
        LONG em = tm.tmHeight - tm.tmInternalLeading;
        // Requires a clear gap between em and cell; without one, a dialog that wrongly showed the
        // cell height could pass.
        ASSERT_LT(em, cell - 2);
        // The reverse of PixelsFor, rounded by half the dpi: an em of 28 pixels at 96 dpi gives
        // (2016 + 48) / 96 = 21 points.
        cellPoints = std::to_string((em * 72 + dpi / 2) / dpi);
    }
    const Case cases[] = {
        {"an installed family, em height", Font("Liberation Serif", -PixelsFor(12), FW_BOLD, 1),
         "Liberation Serif", "Bold Italic", "12"},
        {"a name without regard to case", Font("liberation mono", -PixelsFor(20), FW_NORMAL, 1),
         "Liberation Mono", "Italic", "20"},
        {"a classic face through its stand-in", Font("Arial", -PixelsFor(9), FW_BOLD),
         "Liberation Sans", "Bold", "9"},
        {"a cell height is measured", Font("Liberation Sans", cell), "Liberation Sans", "Regular",
         cellPoints.c_str(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lf = c.initial;
        std::string face, style, size, sizeRow;
        // The first step only reads. The second changes the face, so that Cancel has a change to
        // throw away.
        Script({[&](HWND dlg) {
                    face = ListSelection(dlg, CDLG_FONT_FACE);
                    style = ListSelection(dlg, CDLG_FONT_STYLE);
                    char buf[16] = "";
                    GetDlgItemText(dlg, CDLG_FONT_SIZE, buf, sizeof buf);
                    size = buf;
                    sizeRow = ListSelection(dlg, CDLG_FONT_SIZES);
                },
                [](HWND dlg) { ChooseRow(dlg, CDLG_FONT_FACE, "Liberation Mono"); },
                [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); }});
        // An arbitrary marker; Cancel must leave the point size alone as well as the font.
        cf.iPointSize = 77;
        EXPECT_FALSE(ChooseFont(&cf));
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(size, c.size);
        // A measured cell height can come out at a size the list does not offer, so that case
        // checks only the edit field.
        if (c.sizeListed) {
            EXPECT_EQ(sizeRow, c.size) << "the usual size is marked in the list";
        }
        EXPECT_EQ(memcmp(&lf, &c.initial, sizeof lf), 0) << "Cancel leaves the font as it was";
        EXPECT_EQ(cf.iPointSize, 77);
    }
}

TEST_F(FontDialogTest, ReturnsTheChosenFaceStyleAndSize) {
    // Starts bold so that choosing "Italic" has to clear the weight as well as set the italic
    // flag.
    lf = Font("Liberation Sans", -PixelsFor(10), FW_BOLD);
    lf.lfUnderline = 1;
    lf.lfCharSet = 2;
    Script({[](HWND dlg) { ChooseRow(dlg, CDLG_FONT_FACE, "Liberation Mono"); },
            [](HWND dlg) { ChooseRow(dlg, CDLG_FONT_STYLE, "Italic"); },
            [](HWND dlg) { SetDlgItemText(dlg, CDLG_FONT_SIZE, "15"); },
            [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); }});
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Liberation Mono");
    EXPECT_EQ(lf.lfHeight, -PixelsFor(15));
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 1);
    // iPointSize counts tenths of a point, so 15 points come back as 150.
    EXPECT_EQ(cf.iPointSize, 150);
    EXPECT_EQ(lf.lfUnderline, 1) << "what the dialog does not choose is kept";
    EXPECT_EQ(lf.lfCharSet, 2);

    // A size from the list, and the font made from the answer is the one chosen.
    Script({[](HWND dlg) { ChooseRow(dlg, CDLG_FONT_SIZES, "36"); },
            [](HWND dlg) { ChooseRow(dlg, CDLG_FONT_STYLE, "Bold"); },
            [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); }});
    // This run starts from the answer of the first, so the face is still "Liberation Mono"
    // although no step chooses it again.
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(cf.iPointSize, 360);
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    char face[64] = "";
    GetTextFace(dc, sizeof face, face);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(face, "Liberation Mono");
    // At 96 dpi 36 points make an em of 48 pixels. Measuring the realized font shows that the
    // returned record really gives the size chosen.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, PixelsFor(36));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

// 0 and 401 lie just outside the allowed range of 1 to 400. Each is refused with a box, the dialog
// stays for the next step, and 11 finally ends it.
TEST_F(FontDialogTest, ASizeThatIsNoSizeIsRefusedAndTheDialogStays) {
    lf = Font("Liberation Sans", -PixelsFor(10));
    Script({[](HWND dlg) {
                SetDlgItemText(dlg, CDLG_FONT_SIZE, "0");
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            },
            [](HWND dlg) {
                SetDlgItemText(dlg, CDLG_FONT_SIZE, "401");
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            },
            [](HWND dlg) {
                SetDlgItemText(dlg, CDLG_FONT_SIZE, "11");
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            }});
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(cf.iPointSize, 110);
    const auto &boxes = MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "The size must be a whole number of points from 1 to 400.");
    EXPECT_EQ(boxes[0].caption, "Font");
}

// No steps are queued, so both calls have to fail before a dialog opens.
TEST_F(FontDialogTest, RefusesWithoutAFontRecord) {
    CHOOSEFONT bad = cf;
    bad.lpLogFont = nullptr;
    EXPECT_FALSE(ChooseFont(&bad));
    // Copies the valid request again, so that the record size is the only thing wrong in the
    // second call.
    bad = cf;
    bad.lStructSize = 4;
    EXPECT_FALSE(ChooseFont(&bad));
}

}  // namespace
