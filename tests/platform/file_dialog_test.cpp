/*
 * Drives the file dialogs from inside their own message handling: a test puts a lambda in g_hook,
 * TestHook passes each hook call on to it, and the lambda types names, changes the filter or
 * cancels while GetOpenFileName or GetSaveFileName is still running. The fixture fills one
 * OPENFILENAME over a temporary folder of small files. Once the call returns, the tests read the
 * outcome from file, ofn, CommDlgExtendedError and MessageBoxHistory. A lambda for a dialog that
 * opens must lead to an OK or Cancel that ends it, or the call never comes back.
 */
#include <cstring>
#include <functional>

#include "folders_temp.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "window_fixture.h"

namespace {

// Lives at file level because lpfnHook is a plain function pointer and cannot carry a lambda's
// captures.
std::function<UINT_PTR(HWND, UINT, WPARAM, LPARAM)> g_hook;

// With no lambda set it answers 0, which leaves the message to the dialog's own handling.
UINT_PTR TestHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    return g_hook ? g_hook(dlg, msg, wp, lp) : 0;
}

// LB_GETTEXT is told no buffer size, so a row must fit 256 bytes with its terminator. A negative
// count such as LB_ERR skips the loop and gives an empty vector.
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

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
// sent by hand. The index counts from 0 while nFilterIndex counts from 1: index 2 here is filter
// 3.
void ChooseType(HWND dlg, int index) {
    SendDlgItemMessage(dlg, CDLG_FILE_TYPES, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CDLG_FILE_TYPES, CBN_SELCHANGE),
                (LPARAM)GetDlgItem(dlg, CDLG_FILE_TYPES));
}

// The OK is posted, not sent, so it is handled only after the hook that called this has returned.
// That lets a hook queue the next attempt while it is still refusing the current one.
void TypeNameAndPressOk(HWND dlg, const char *name) {
    SetDlgItemText(dlg, CDLG_FILE_NAME, name);
    PostMessage(dlg, WM_COMMAND, IDOK, 0);
}

// Label and pattern pairs, each closed by a NUL; the literal's own terminator supplies the second
// NUL that ends the list. The first pair separates its patterns with a semicolon and the second
// with a blank, so both forms are tried.
const char kFilter[] = "HDF Files\0*.hdf;*.HDF\0Color Maps\0*.cmp *.CMP\0All Files\0*.*\0";

// Holds the request record and the buffers it points to, so they live as long as the test that
// runs the dialog.
class FileDialogTest : public WindowTest {
protected:
    TempFolder tmp;
    char file[512] = "";
    OPENFILENAME ofn = {};
    // Registered message numbers are known only at run time, so the hooks compare against these
    // fields instead of constants.
    UINT selChange = 0, nameOk = 0;

    void SetUp() override {
        WindowTest::SetUp();
        ResourcesInstall(&CommonDialogResourceTable);
        // Mixed letter case tests matching and sorting, notes.txt matches neither of the narrow
        // filters, and .hidden.hdf has a fitting extension but must still stay out of the lists.
        for (const char *name :
             {"a.hdf", "B.HDF", "c.Hdf", "d.cmp", "E.CMP", "notes.txt", ".hidden.hdf"})
            WriteWholeFile(tmp / name, "x");
        mkdir((tmp / "sub").c_str(), 0755);
        // The box history and the preset answer are not part of the fixture, so they are reset
        // here; the tests count boxes from zero.
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(0);
        selChange = RegisterWindowMessage(LBSELCHSTRING);
        nameOk = RegisterWindowMessage(FILEOKSTRING);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        // This is a pointer into the string held by tmp, which stays unchanged for the life of the
        // fixture.
        ofn.lpstrInitialDir = tmp.path().c_str();
        // OFN_ENABLEHOOK is what makes lpfnHook count. OFN_NOCHANGEDIR keeps the process in its
        // current folder; the test of that behaviour takes the flag out again.
        ofn.Flags = OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        ofn.lpfnHook = TestHook;
    }
    void TearDown() override {
        // The lambda refers to locals of a test body that has already ended, so it is dropped
        // before the base class tears down and could cause more messages.
        g_hook = nullptr;
        MessageBoxSetAnswer(0);
        WindowTest::TearDown();
    }
};

TEST_F(FileDialogTest, FiltersSplitOnSemicolonsAndBlanksMatchWithoutCase) {
    std::vector<std::vector<std::string>> lists;
    std::vector<std::string> folders;
    std::vector<LPARAM> typeChanges;
    g_hook = [&](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> UINT_PTR {
        if (msg == WM_INITDIALOG) {
            // For WM_INITDIALOG the hook gets the caller's own record, not a copy.
            EXPECT_EQ(lp, (LPARAM)&ofn);
            // The list must already be filled when the hook sees WM_INITDIALOG.
            lists.push_back(ListItems(dlg, CDLG_FILE_LIST));
            folders = ListItems(dlg, CDLG_FOLDER_LIST);
            // The notification is sent, so the list has been refilled when this returns and can be
            // read on the next line.
            ChooseType(dlg, 1);
            lists.push_back(ListItems(dlg, CDLG_FILE_LIST));
            ChooseType(dlg, 2);
            lists.push_back(ListItems(dlg, CDLG_FILE_LIST));
            PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
            return 1;
        }
        // The low word of lp carries the row counted from 0 and the high word the kind of change,
        // so choosing row 1 arrives as MAKELPARAM(1, CD_LBSELCHANGE).
        if (msg == selChange && wp == CDLG_FILE_TYPES) typeChanges.push_back(lp);
        return 0;
    };
    EXPECT_FALSE(GetOpenFileName(&ofn)) << "Cancel";
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "Cancel is no error";
    EXPECT_STREQ(file, "");
    ASSERT_EQ(lists.size(), 3u);
    // The order ignores case: by byte value B.HDF would come before a.hdf.
    EXPECT_EQ(lists[0], (std::vector<std::string>{"a.hdf", "B.HDF", "c.Hdf"}));
    EXPECT_EQ(lists[1], (std::vector<std::string>{"d.cmp", "E.CMP"}));
    EXPECT_EQ(lists[2],
              (std::vector<std::string>{"a.hdf", "B.HDF", "c.Hdf", "d.cmp", "E.CMP", "notes.txt"}));
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
    EXPECT_EQ(typeChanges,
              (std::vector<LPARAM>{MAKELPARAM(1, CD_LBSELCHANGE), MAKELPARAM(2, CD_LBSELCHANGE)}));
}

// The first OK offers "picture", which the hook refuses with a nonzero answer after queuing
// "picture.Bmp". The dialog then handles that second OK, the hook answers 0 and the call succeeds.
TEST_F(FileDialogTest, HookVetoesANameAndTheDialogStaysOpen) {
    int asked = 0;
    std::vector<std::string> offered;
    g_hook = [&](HWND dlg, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
        if (msg == WM_INITDIALOG) {
            // Row 2 is the third filter, which the check of nFilterIndex below relies on.
            ChooseType(dlg, 2);
            TypeNameAndPressOk(dlg, "picture");
            return 1;
        }
        if (msg == nameOk) {
            asked++;
            EXPECT_EQ(lp, (LPARAM)&ofn);
            // The record already holds the full path at this point, so a program can judge the
            // name before the dialog closes.
            offered.push_back(((OPENFILENAME *)lp)->lpstrFile);
            if (asked == 1) {
                TypeNameAndPressOk(dlg, "picture.Bmp");
                return 1;  // refused: no extension
            }
        }
        return 0;
    };
    // Neither name exists in the folder, so this flag gives no cause for a question here.
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    // Without OFN_NOCHANGEDIR a successful choice moves the process into the chosen folder, which
    // is why the current one is saved first.
    ofn.Flags &= ~OFN_NOCHANGEDIR;
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_TRUE(GetSaveFileName(&ofn));
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    // Goes back before the checks that follow, since the temporary folder is deleted with the
    // fixture and later tests share this process.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(offered, (std::vector<std::string>{tmp / "picture", tmp / "picture.Bmp"}));
    std::string path = tmp / "picture.Bmp";
    EXPECT_STREQ(file, path.c_str());
    // Counts characters up to the file name: a folder path of 23 characters plus the slash gives
    // 24.
    EXPECT_EQ(ofn.nFileOffset, tmp.path().size() + 1);
    // Points just past the dot. With that folder the path has 24 + 11 = 35 characters, so "Bmp"
    // starts at 32.
    EXPECT_EQ(ofn.nFileExtension, path.size() - 3);
    EXPECT_EQ(ofn.nFilterIndex, 3u) << "the type chosen in the dialog";
    EXPECT_EQ(std::string(after), tmp.path()) << "the current folder follows the choice";
}

TEST_F(FileDialogTest, NamesAreCheckedBeforeTheyAreAccepted) {
    // Each name is typed after the dialog has handled the one before.
    const char *names[] = {"missing.hdf", "nowhere/x.hdf", "sub", "../a"};
    size_t next = 0;
    std::vector<std::string> folderShown;
    g_hook = [&](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> UINT_PTR {
        // WM_USER + 7 is this test's private signal that the last OK has been dealt with; it runs
        // the same step as the start of the dialog.
        if (msg == WM_INITDIALOG || msg == WM_USER + 7) {
            char folder[512];
            GetDlgItemText(dlg, CDLG_FOLDER_TEXT, folder, sizeof folder);
            // Recorded before the next name is typed, so entry n shows the folder after n names:
            // entries 0 to 2 precede "sub" and entry 3 is its result.
            folderShown.push_back(folder);
            if (next < 4) TypeNameAndPressOk(dlg, names[next++]);
            return 1;
        }
        // The hook sees OK before the dialog acts on it. Posting the signal puts it behind that
        // work, and returning 0 lets the work go on.
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK) PostMessage(dlg, WM_USER + 7, 0, 0);
        return 0;
    };
    // These flags produce the two expected boxes. For "nowhere/x.hdf" the folder is missing as
    // well as the file, and the message must name the folder.
    ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    ofn.lpstrDefExt = "hdf";
    ASSERT_TRUE(GetOpenFileName(&ofn));
    // "../a" is taken relative to the folder "sub" opened before it, gains ".hdf", and comes back
    // with the ".." still in the path.
    EXPECT_EQ(std::string(file), tmp / "sub/../a.hdf") << "the default extension found the file";
    const auto &boxes = MessageBoxHistory();
    // Only the first two names raise a box: "sub" opens a folder and "../a" is accepted.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              tmp / "missing.hdf" + "\nThe file does not exist.\nCheck the name and try again.");
    EXPECT_EQ(boxes[1].text, tmp / "nowhere/x.hdf" +
                                 "\nThe folder does not exist.\nCheck the name and try again.");
    EXPECT_EQ(boxes[0].caption, "Open");
    // At least four, because the signal posted with the final OK may or may not reach the hook
    // once the dialog is closing.
    ASSERT_GE(folderShown.size(), 4u);
    EXPECT_EQ(folderShown[3], tmp / "sub") << "a folder's name opens the folder";
}

TEST_F(FileDialogTest, OverwriteQuestionAndDefaultExtension) {
    int presses = 0;
    g_hook = [&](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> UINT_PTR {
        if (msg == WM_INITDIALOG) {
            TypeNameAndPressOk(dlg, "a");
            return 1;
        }
        // The count rises only for an OK, since the tests before it short-circuit, and it must
        // rise before the next line reads it. Press 1 meets the preset No and queues press 2;
        // press 2 switches the answer to Yes before the question is asked again.
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK && ++presses == 2) MessageBoxSetAnswer(IDYES);
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK && presses == 1)
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
        return 0;
    };
    MessageBoxSetAnswer(IDNO);
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "hdf";
    ofn.lpstrTitle = "Save Data As";
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(file), tmp / "a.hdf");
    const auto &boxes = MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 2u) << "asked twice: No, then Yes";
    EXPECT_EQ(boxes[0].text, tmp / "a.hdf" + " already exists.\nDo you want to replace it?");
    // The caption follows lpstrTitle when one is given.
    EXPECT_EQ(boxes[0].caption, "Save Data As");
    // The mask drops the icon and default button bits and leaves the set of buttons.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
}

// The program's check of a name comes before the overwrite question, so an
// existing file whose name the program refuses is never offered for
// replacing; an accepted existing one still is.
TEST_F(FileDialogTest, ARefusedNameIsNeverOfferedForReplacing) {
    std::vector<std::string> offered;
    g_hook = [&](HWND dlg, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
        if (msg == WM_INITDIALOG) {
            TypeNameAndPressOk(dlg, "notes.txt");
            return 1;
        }
        if (msg != nameOk) return 0;
        std::string name = ((OPENFILENAME *)lp)->lpstrFile;
        offered.push_back(name);
        // Holds on both calls: the first name is refused before a question, and the second has not
        // reached its question yet.
        EXPECT_TRUE(MessageBoxHistory().empty()) << "asked before the program's check";
        if (name == tmp / "notes.txt") {
            TypeNameAndPressOk(dlg, "a.hdf");
            return 1;
        }
        return 0;
    };
    // A preset Yes lets "a.hdf" through at its first question, so a second box could come only
    // from "notes.txt".
    MessageBoxSetAnswer(IDYES);
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(offered, (std::vector<std::string>{tmp / "notes.txt", tmp / "a.hdf"}));
    const auto &boxes = MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, tmp / "a.hdf" + " already exists.\nDo you want to replace it?");
    EXPECT_STREQ(file, (tmp / "a.hdf").c_str());
}

// Bad requests must fail with a code the caller can read. No hook is set during the table loop, so
// a dialog that opened there would have nothing to close it.
TEST_F(FileDialogTest, ErrorsAreReportedNotShown) {
    struct Case {
        const char *what;
        DWORD size;
        DWORD flags;
        const char *templateName;
        DWORD error;
    } cases[] = {
        {"wrong record size", sizeof(OPENFILENAME) - 4, 0, nullptr, CDERR_STRUCTSIZE},
        {"template flag without a name", sizeof(OPENFILENAME), OFN_ENABLETEMPLATE, nullptr,
         CDERR_NOTEMPLATE},
        {"a template that does not exist", sizeof(OPENFILENAME), OFN_ENABLETEMPLATE,
         "NoSuchTemplate", CDERR_FINDRESFAILURE},
    };
    for (const Case &c : cases) {
        // Each case spoils its own copy, which leaves ofn valid for the buffer case after the
        // loop.
        OPENFILENAME o = ofn;
        o.lStructSize = c.size;
        o.Flags |= c.flags;
        o.lpTemplateName = c.templateName;
        EXPECT_FALSE(GetOpenFileName(&o)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
    // A buffer too small for the chosen path.
    char tiny[8] = "";
    // Eight bytes hold seven characters and the terminator, while the path of "a.hdf" needs 23 + 1
    // + 5 = 29 characters and a terminator.
    ofn.lpstrFile = tiny;
    ofn.nMaxFile = sizeof tiny;
    g_hook = [&](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT_PTR {
        if (msg == WM_INITDIALOG) TypeNameAndPressOk(dlg, "a.hdf");
        return msg == WM_INITDIALOG;
    };
    // The OK ends the dialog even though the path does not fit; the caller gets FALSE and learns
    // the reason from the error code.
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
}

}  // namespace
