// The print dialog: a PDF file or, when the print service's `lp` is on the
// PATH, one of its printers; the orientation; the printer DC it answers.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "folders_temp.h"
#include "platform/commdlg.h"
#include "platform/printer.h"
#include "platform/resources.h"

namespace {

using Step = std::function<void(HWND)>;

// Reads the entries in list order, so the tests can compare them with an expected vector, default
// printer first. CB_GETLBTEXT is told no buffer size, so an entry must fit in 255 characters and
// the terminator. A count of zero or less gives an empty list.
std::vector<std::string> ComboItems(HWND dlg, int id) {
    std::vector<std::string> items;
    int n = (int)SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char buf[256] = "";
        SendDlgItemMessage(dlg, id, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
        items.push_back(buf);
    }
    return items;
}

// PrintDlg returns only when its dialog ends, so each test queues its clicks and edits with Script
// before the call and checks the resulting DC, flags and message boxes after it.
class PrintDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The dialog's template comes from this table, so it is installed before a test runs and
        // removed in TearDown before the base class cleans up.
        ResourcesInstall(&CommonDialogResourceTable);
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
        // No print service unless a test makes one.
        path.emplace("PATH", bin.path().c_str());
    }
    void TearDown() override {
        // The caller owns the DC that PrintDlg returns. A test that deletes it early must also set
        // hDC to null, or it would be deleted a second time here.
        if (pd.hDC) DeleteDC(pd.hDC);
        ResourcesUninstall(&CommonDialogResourceTable);
        DialogTest::TearDown();
    }
    // A print service of our own with two printers, Office the default.
    void MakeSpool() {
        // PATH already names this folder, so writing the scripts into it is enough to make the
        // service appear. This lp only reports success, and the execute bits let it run as a
        // program.
        WriteWholeFile(bin / "lp", "#!/bin/sh\nexit 0\n");
        chmod((bin / "lp").c_str(), 0755);
        WriteFakeLpstat(bin / "lpstat");
    }
    void Script(const std::vector<Step> &steps) {
        // The window is looked up when a step runs, not when it is queued, because the dialog does
        // not exist yet at that point. The step is captured by copy and so outlives the caller's
        // list.
        for (const Step &s : steps) Then([s] { s(GetActiveWindow()); });
    }
    static Step Click(int id) {
        return [id](HWND dlg) { ClickOn(GetDlgItem(dlg, id)); };
    }
    static Step SetText(int id, std::string text) {
        return [id, text](HWND dlg) { SetDlgItemText(dlg, id, text.c_str()); };
    }
    // The command is posted, not sent, so the dialog handles it from its message loop after this
    // step has returned. OK can then end the dialog or open a message box without nesting inside
    // the step.
    static Step Command(int id) {
        return [id](HWND dlg) { PostMessage(dlg, WM_COMMAND, (WPARAM)id, 0); };
    }
    // Members are destroyed in reverse order, so path goes before the folder that PATH points to.
    TempFolder bin, out;
    std::optional<ScopedEnv> path;
    PRINTDLG pd = {};
};

// Both rounds share one pd. Only the landscape round clicks an orientation, so the portrait round
// also checks the default.
TEST_F(PrintDialogTest, APdfFileWithTheChosenOrientation) {
    struct Case {
        const char *what;
        bool landscape;
        int width, height;  // HORZRES, VERTRES: an A4 page at 300 dots per inch
    } cases[] = {
        {"portrait", false, 2480, 3508},
        {"landscape", true, 3508, 2480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = out / (std::string(c.what) + ".pdf");
        std::vector<Step> steps = {SetText(CDLG_PRINT_FILE_NAME, file)};
        if (c.landscape) steps.push_back(Click(CDLG_PRINT_LANDSCAPE));
        steps.push_back(Command(IDOK));
        Script(steps);
        ASSERT_TRUE(PrintDlg(&pd));
        ASSERT_NE(pd.hDC, nullptr);
        PrinterSetup setup;
        ASSERT_TRUE(PrinterDcGetSetup(pd.hDC, &setup));
        // An empty printer name marks a document that goes to a file.
        EXPECT_EQ(setup.printer, "");
        EXPECT_EQ(setup.outputPath, file);
        EXPECT_EQ(setup.landscape, c.landscape);
        // 210 mm / 25.4 * 300 = 2480.3 and 297 mm / 25.4 * 300 = 3507.9, which round to 2480 and
        // 3508. Landscape swaps the two.
        EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), c.height);
        EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), c.landscape ? 297 : 210);
        EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 300);
        DeleteDC(pd.hDC);
        pd.hDC = nullptr;
    }
    // Neither file existed beforehand, so there was no question about replacing one.
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// The order of the cases matters: MakeSpool is not undone between rounds, so the case without lp
// has to come first.
TEST_F(PrintDialogTest, APrinterIsOfferedOnlyWhenLpExists) {
    struct Case {
        const char *what;
        bool spool;
        std::vector<std::string> printers;
        bool printerEnabled;
        bool printerChecked;
    } cases[] = {
        {"no lp on the PATH", false, {}, false, false},
        {"lp and its printers, the default first", true, {"Office", "Lab"}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spool) MakeSpool();
        std::vector<std::string> printers;
        bool enabled = false, checked = false, fileEnabled = true;
        // The controls are gone once PrintDlg returns, so their state is copied out by a step that
        // runs while the dialog is open.
        Script({[&](HWND dlg) {
                    printers = ComboItems(dlg, CDLG_PRINT_PRINTERS);
                    enabled = IsWindowEnabled(GetDlgItem(dlg, CDLG_PRINT_TO_PRINTER));
                    checked = IsDlgButtonChecked(dlg, CDLG_PRINT_TO_PRINTER) == BST_CHECKED;
                    fileEnabled = IsWindowEnabled(GetDlgItem(dlg, CDLG_PRINT_FILE_NAME));
                },
                Command(IDCANCEL)});
        EXPECT_FALSE(PrintDlg(&pd)) << "Cancel";
        EXPECT_EQ(pd.hDC, nullptr);
        EXPECT_EQ(printers, c.printers);
        EXPECT_EQ(enabled, c.printerEnabled);
        EXPECT_EQ(checked, c.printerChecked);
        EXPECT_EQ(fileEnabled, !c.printerChecked) << "the file name goes with the file destination";
    }
}

// Entry 1 is Lab, because the default printer, Office, is entry 0. Choosing the other one shows
// that the selection, not the default, reaches the DC.
TEST_F(PrintDialogTest, AChosenPrinterGoesIntoTheDc) {
    MakeSpool();
    Script({[](HWND dlg) { SendDlgItemMessage(dlg, CDLG_PRINT_PRINTERS, CB_SETCURSEL, 1, 0); },
            Click(CDLG_PRINT_LANDSCAPE), Command(IDOK)});
    ASSERT_TRUE(PrintDlg(&pd));
    PrinterSetup setup;
    ASSERT_TRUE(PrinterDcGetSetup(pd.hDC, &setup));
    EXPECT_EQ(setup.printer, "Lab");
    EXPECT_TRUE(setup.landscape);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 3508);

    // Back to a file: the printer list is left alone and the file is used.
    DeleteDC(pd.hDC);
    pd.hDC = nullptr;
    // With lp present the dialog opens with the printer destination checked and the file name
    // disabled, so the file destination is clicked first.
    Script({Click(CDLG_PRINT_TO_FILE), SetText(CDLG_PRINT_FILE_NAME, out / "page.pdf"),
            Command(IDOK)});
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_TRUE(PrinterDcGetSetup(pd.hDC, &setup));
    EXPECT_EQ(setup.printer, "");
    EXPECT_EQ(setup.outputPath, out / "page.pdf");
    EXPECT_FALSE(setup.landscape) << "each dialog starts in portrait";
}

// Five OKs give five message boxes: a blank name, a missing folder, a folder as the file, and an
// existing file answered first No and then Yes. Only the last one closes the dialog.
TEST_F(PrintDialogTest, ABadFileNameKeepsTheDialogOpen) {
    WriteWholeFile(out / "old.pdf", "keep");
    mkdir((out / "folder").c_str(), 0755);
    MessageBoxSetAnswer(IDNO);
    // The answer set above holds until a step changes it. The final OK sets no name, since the
    // field still holds old.pdf after the No.
    Script({SetText(CDLG_PRINT_FILE_NAME, "  "), Command(IDOK),
            SetText(CDLG_PRINT_FILE_NAME, out / "nowhere/x.pdf"), Command(IDOK),
            SetText(CDLG_PRINT_FILE_NAME, out / "folder"), Command(IDOK),
            SetText(CDLG_PRINT_FILE_NAME, out / "old.pdf"), Command(IDOK),
            [](HWND) { MessageBoxSetAnswer(IDYES); }, Command(IDOK)});
    ASSERT_TRUE(PrintDlg(&pd));
    PrinterSetup setup;
    ASSERT_TRUE(PrinterDcGetSetup(pd.hDC, &setup));
    EXPECT_EQ(setup.outputPath, out / "old.pdf");
    EXPECT_EQ(ReadWholeFile(out / "old.pdf"), "keep") << "nothing is written before the document";
    const auto &boxes = MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, "Enter the name of the PDF file to print to.");
    EXPECT_EQ(boxes[1].text, out / "nowhere/x.pdf" +
                                 "\nThe folder does not exist.\nCheck the name and try again.");
    EXPECT_EQ(boxes[2].text, out / "folder" + "\nThis is a folder.\nEnter the name of a file.");
    EXPECT_EQ(boxes[3].text, out / "old.pdf" + " already exists.\nDo you want to replace it?");
    // The mask keeps only the button set, so icon or default-button bits do not affect the
    // comparison.
    EXPECT_EQ(boxes[3].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(boxes[4].text, boxes[3].text);
    EXPECT_EQ(boxes[0].caption, "Print");
}

TEST_F(PrintDialogTest, WithoutPdReturnDcNoDcIsMade) {
    pd.Flags = PD_NOPAGENUMS;
    pd.hDC = nullptr;
    Script({SetText(CDLG_PRINT_FILE_NAME, out / "x.pdf"), Command(IDOK)});
    EXPECT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.nCopies, 1);
    // No steps are queued for this call, so a wrong structure size has to be refused before any
    // dialog opens.
    PRINTDLG bad = pd;
    bad.lStructSize = 3;
    EXPECT_FALSE(PrintDlg(&bad));
}

}  // namespace
