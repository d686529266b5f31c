// Window Size, Edit Comment and Preferences on a running frame with a view.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/control_library.h"
#include "core/view_settings.h"
#include "dlgdefs.h"
#include "imaging/gamma.h"
#include "pixmap.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "scene/remembered_dirs.h"
#include "scene/view_alloc.h"
#include "ui/comment_dialog.h"
#include "ui/preferences_dialog.h"
#include "ui/settings.h"
#include "ui/window_size_dialog.h"
#include "view_window_fixture.h"

namespace {

// Holds one view window and at most one dialog at a time. The tests drive the dialog by messages,
// and read the outcome from the view, the volume, the settings file and the recorded message
// boxes.
struct SmallDialogsTest : ViewWindowFixture {
    void SetUp() override {
        ViewWindowFixture::SetUp();
        CC_Init(AppInstance);
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        // Several tests compare Messages() with a whole list, so whatever opening the view may
        // have said is dropped here.
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        // The countdown is global: a test that ends early on a failed ASSERT would otherwise leave
        // it armed for the next test.
        ViewAllocFailCountdown = 0;
        ViewWindowFixture::TearDown();
    }
    // The dialog is modeless, so this returns at once and the test can send it messages. A dialog
    // left by an earlier call, hidden or still showing, is destroyed first, so a test may open one
    // after another without closing them. param reaches proc with WM_INITDIALOG; the result is
    // null when no dialog was made.
    HWND Open(int id, DLGPROC proc, LPARAM param) {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(id), FrameWindow, proc, param);
        if (dialog) ShowWindow(dialog, SW_SHOW);
        return dialog;
    }
    // SendMessage returns after the dialog procedure has handled the command, so a test can check
    // its effect on the next line. It sends only the notification: a radio button or check box
    // pressed this way does not change its own mark.
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::string Text(int id) {
        char text[8192] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }
    bool Checked(int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    // The view window sized so that its image area is w x h.
    void SizeImageArea(int w, int h) {
        // The client area is the image plus the tool strip at its side, so the strip widens the
        // width alone. AdjustWindowRect then moves left and top below zero for the borders and
        // caption, which is why the outer size is taken as differences and not as right and
        // bottom.
        RECT r = {0, 0, w + VIEW_TOOL_STRIP_WIDTH, h};
        AdjustWindowRect(&r, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE);
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    // Reads the file from disk at each call. Without a file the result is an empty string, so
    // searching it for a key gives npos just as for a file that lacks the key.
    std::string Ini() {
        std::ifstream f(IniPath());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    HWND window = nullptr, dialog = nullptr;
    View *view = nullptr;
};

// 320 x 240 and 160 x 120 match a preset exactly; 300 x 200 matches none and so falls to Custom.
TEST_F(SmallDialogsTest, WindowSizeOpensOnThePresetOfTheImageArea) {
    struct Case {
        int w, h, checked;
    } cases[] = {
        {320, 240, IDC_WINSIZE_320_240},
        {160, 120, IDC_WINSIZE_160_120},
        {300, 200, IDC_WINSIZE_CUSTOM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        SizeImageArea(c.w, c.h);
        ASSERT_NE(Open(DLG_WINDOW_SIZE, WindowSizeDlgProc, (LPARAM)window), nullptr);
        // Counts on the radio buttons having consecutive ids from 640 x 480 to Custom. Checking
        // the whole range also proves that no second button is marked.
        for (int id = IDC_WINSIZE_640_480; id <= IDC_WINSIZE_CUSTOM; id++)
            EXPECT_EQ(Checked(id), id == c.checked) << id;
        EXPECT_EQ(Text(IDC_WINSIZE_WIDTH), std::to_string(c.w));
        EXPECT_EQ(Text(IDC_WINSIZE_HEIGHT), std::to_string(c.h));
    }
}

// Typing chooses Custom; the dialog's own filling after a preset does not.
TEST_F(SmallDialogsTest, WindowSizeTypingChoosesCustomAndAPresetFillsTheBoxes) {
    SizeImageArea(320, 240);
    ASSERT_NE(Open(DLG_WINDOW_SIZE, WindowSizeDlgProc, (LPARAM)window), nullptr);
    // Setting the text of an edit box raises the same change notification as typing does, so this
    // stands for a user's keystrokes.
    SetDlgItemText(dialog, IDC_WINSIZE_WIDTH, "333");
    EXPECT_TRUE(Checked(IDC_WINSIZE_CUSTOM));
    // Press does not move the mark, so it is moved here first, as a real click would do before the
    // command arrives. If filling the boxes with 256 then counted as typing, the mark would jump
    // back to Custom and the next check would fail.
    CheckRadioButton(dialog, IDC_WINSIZE_640_480, IDC_WINSIZE_CUSTOM, IDC_WINSIZE_256_256);
    Press(IDC_WINSIZE_256_256);
    EXPECT_TRUE(Checked(IDC_WINSIZE_256_256));
    EXPECT_EQ(Text(IDC_WINSIZE_WIDTH), "256");
    EXPECT_EQ(Text(IDC_WINSIZE_HEIGHT), "256");
    Press(IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    Pump();
    EXPECT_EQ(view->WindowWidth, 256);
    EXPECT_EQ(view->WindowHeight, 256);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 256 + VIEW_TOOL_STRIP_WIDTH);
    EXPECT_EQ(client.bottom - client.top, 256);
}

// Sizes were taken unchecked: 40000 x 40000 made a DIB that could not be
// had and the failed resize destroyed the view. A box that is not a whole
// number from 1 to 4096 is refused by name, and the dialog stays open.
TEST_F(SmallDialogsTest, WindowSizeRefusesWhatIsNoSize) {
    struct Case {
        const char *width, *height;
        const char *message;
        // The box that must have the focus after the refusal. In each row just one of the two
        // boxes is bad, so the message and the focus must both point to that one.
        int focus;
    } cases[] = {
        {"abc", "100", "The Width must be a whole number from 1 to 4096.", IDC_WINSIZE_WIDTH},
        {"0", "100", "The Width must be a whole number from 1 to 4096.", IDC_WINSIZE_WIDTH},
        {"-5", "100", "The Width must be a whole number from 1 to 4096.", IDC_WINSIZE_WIDTH},
        {"100", "100000", "The Height must be a whole number from 1 to 4096.", IDC_WINSIZE_HEIGHT},
        {"100", "12.5", "The Height must be a whole number from 1 to 4096.", IDC_WINSIZE_HEIGHT},
        {"100", "", "The Height must be a whole number from 1 to 4096.", IDC_WINSIZE_HEIGHT},
    };
    SizeImageArea(300, 200);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        MessageBoxHistoryClear();
        ASSERT_NE(Open(DLG_WINDOW_SIZE, WindowSizeDlgProc, (LPARAM)window), nullptr);
        SetDlgItemText(dialog, IDC_WINSIZE_WIDTH, c.width);
        SetDlgItemText(dialog, IDC_WINSIZE_HEIGHT, c.height);
        Press(IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.focus));
        Pump();
        // Read after Pump, so a resize that was merely posted by the refused OK would show here
        // too.
        EXPECT_EQ(view->WindowWidth, 300);
    }
    // The limits themselves: blanks around the number are allowed, 4096 is the largest size taken
    // and 4097 the first one refused above it.
    int v = 0;
    EXPECT_TRUE(WindowSizeParse(" 4096 ", &v));
    EXPECT_EQ(v, 4096);
    EXPECT_FALSE(WindowSizeParse("4097", &v));
}

// A resize whose image cannot be made leaves the view window and its old
// image; the next size that can be made is taken.
TEST_F(SmallDialogsTest, AFailedResizeKeepsTheViewWindow) {
    SizeImageArea(200, 150);
    ASSERT_EQ(view->WindowWidth, 200);
    // With 1 the next counted allocation fails, which is the one for the 400 x 300 image. The
    // countdown is then spent, so the 240 x 180 size below succeeds without a reset.
    ViewAllocFailCountdown = 1;
    SizeImageArea(400, 300);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(CurrentView, view);
    EXPECT_EQ(view->WindowWidth, 200);
    EXPECT_NE(view->Pixmap, nullptr);
    SizeImageArea(240, 180);
    EXPECT_EQ(view->WindowWidth, 240);
    EXPECT_EQ(view->WindowHeight, 180);
}

TEST_F(SmallDialogsTest, CommentKeepsTheWholeTextWithNewlines) {
    struct Case {
        const char *name;
        std::string typed;
        std::string stored;
    } cases[] = {
        {"lines", "a\nb", "a\nb"},
        // The old limit of 1021 characters cut longer comments read from files.
        {"5000 characters", std::string(5000, 'c'), std::string(5000, 'c')},
        {"empty", "", ""},
    };
    Volume *volume = view->Volume;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The volume owns its comment as malloc memory. From the second turn on, this frees what
        // the dialog stored in the turn before, so the dialog must allocate in the same way.
        // Starting each turn from "old" keeps a comment that was never replaced from passing.
        std::free(volume->Comment);
        volume->Comment = strdup("old");
        ASSERT_NE(Open(DLG_COMMENT, CommentDlgProc, (LPARAM)volume), nullptr);
        EXPECT_EQ(Text(IDC_COMMENT_TEXT), "old");
        SetDlgItemText(dialog, IDC_COMMENT_TEXT, c.typed.c_str());
        Press(IDOK);
        EXPECT_FALSE(IsWindowVisible(dialog));
        // An emptied comment may be stored as null or as an empty string; both count as empty
        // here.
        EXPECT_EQ(volume->Comment ? std::string(volume->Comment) : std::string(), c.stored);
    }
    // Opened again, the lines show as lines.
    std::free(volume->Comment);
    volume->Comment = strdup("one\ntwo");
    ASSERT_NE(Open(DLG_COMMENT, CommentDlgProc, (LPARAM)volume), nullptr);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_COMMENT_TEXT, EM_GETLINECOUNT, 0, 0), 2);
    Press(IDCANCEL);
    EXPECT_STREQ(volume->Comment, "one\ntwo");
}

// The old comment was freed before the new one was made: a failed
// allocation left the volume without one.
TEST_F(SmallDialogsTest, CommentAllocationFailureKeepsTheOldOne) {
    Volume *volume = view->Volume;
    std::free(volume->Comment);
    volume->Comment = strdup("kept");
    ASSERT_NE(Open(DLG_COMMENT, CommentDlgProc, (LPARAM)volume), nullptr);
    SetDlgItemText(dialog, IDC_COMMENT_TEXT, "new");
    // Armed only after the dialog is open, so that nothing allocated while opening can use it up.
    // The first OK meets the failure and keeps dialog and comment; the second finds the countdown
    // spent and stores "new".
    ViewAllocFailCountdown = 1;
    Press(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't allocate space for comment."});
    EXPECT_STREQ(volume->Comment, "kept");
    Press(IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_STREQ(volume->Comment, "new");
}

// In a dialog Enter normally presses the default button, which would close this one. The comment
// box has to take the key for itself.
TEST_F(SmallDialogsTest, EnterInTheCommentStartsANewLine) {
    Volume *volume = view->Volume;
    ASSERT_NE(Open(DLG_COMMENT, CommentDlgProc, (LPARAM)volume), nullptr);
    HWND box = GetDlgItem(dialog, IDC_COMMENT_TEXT);
    // Injected keys go to the window with the focus, so the dialog is activated and the box
    // focused before the first key.
    SetActiveWindow(dialog);
    SetFocus(box);
    window_test::InjectKey('A');
    window_test::InjectKey(VK_RETURN);
    window_test::InjectKey('B');
    Pump();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(SendMessage(box, EM_GETLINECOUNT, 0, 0), 2);
    Press(IDOK);
    ASSERT_NE(volume->Comment, nullptr);
    // An edit box separates its lines with a carriage return and a newline; the volume must get
    // the newline alone.
    EXPECT_EQ(std::string(volume->Comment).find('\r'), std::string::npos);
    EXPECT_NE(std::string(volume->Comment).find('\n'), std::string::npos);
}

// The two boxes give four techniques: both on is 3, diffusion alone 4, optimize alone 2, neither
// 1.
TEST_F(SmallDialogsTest, PreferencesTechniquesOfTheTwoBoxes) {
    struct Case {
        bool optimize, diffusion;
        int technique;
    } cases[] = {{true, true, 3}, {false, true, 4}, {true, false, 2}, {false, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.technique);
        EXPECT_EQ(PreferencesTechnique(c.optimize, c.diffusion), c.technique);
        // Gives a different technique from 1 to 4 for each case: 3 becomes 4, 4 becomes 1, 2
        // becomes 3 and 1 becomes 2. Without it a dialog that applied nothing could pass.
        ColorTechnique = c.technique % 4 + 1;  // another one before
        ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
        CheckDlgButton(dialog, IDC_PREFS_OPTIMIZE, c.optimize ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PREFS_DIFFUSION, c.diffusion ? BST_CHECKED : BST_UNCHECKED);
        Press(IDOK);
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(ColorTechnique, c.technique);
        // The view takes the technique for its next display.
        EXPECT_EQ(view->Pixmap->Palette.Technique, c.technique);
        EXPECT_NE(Ini().find("ColorTechnique=" + std::to_string(c.technique)), std::string::npos);
        // Opened again, the boxes show what was chosen.
        ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
        EXPECT_EQ(Checked(IDC_PREFS_OPTIMIZE), c.optimize);
        EXPECT_EQ(Checked(IDC_PREFS_DIFFUSION), c.diffusion);
    }
}

TEST_F(SmallDialogsTest, PreferencesWritesGammaWithTwoDecimals) {
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
    HWND edit = nullptr;
    // The gamma box is a control with an edit box inside it; CCM_GETEDIT writes the handle of that
    // inner box through the pointer.
    SendDlgItemMessage(dialog, IDC_PREFS_GAMMA, CCM_GETEDIT, 0, (LPARAM)&edit);
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "1.5");
    Press(IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_NE(Ini().find("Gamma=1.50"), std::string::npos) << Ini();
    EXPECT_FLOAT_EQ(GammaGet(), 1.5f);
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
    // The second dialog has a gamma control of its own, and the old handle died with the first
    // dialog, so it is asked for again. The file holds 1.50 while the box shows 1.5.
    edit = nullptr;
    SendDlgItemMessage(dialog, IDC_PREFS_GAMMA, CCM_GETEDIT, 0, (LPARAM)&edit);
    char shown[32] = "";
    GetWindowText(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "1.5");
    EXPECT_TRUE(Messages().empty());
}

// A settings file that cannot be written was not reported; now the dialog
// says so and stays, with nothing applied.
TEST_F(SmallDialogsTest, PreferencesReportsAnUnwritableSettingsFile) {
    // The result is not checked because the folder may exist already. The next mkdir must succeed,
    // since the test rests on a folder standing at the file's path.
    mkdir((root + "/config/tesmar").c_str(), 0700);
    ASSERT_EQ(mkdir(IniPath().c_str(), 0700), 0);  // a folder where the file should be
    // Technique 2 is optimize without diffusion, so clearing the optimize box below asks for 1.
    // Finding 2 afterwards proves that the choice was not applied.
    ColorTechnique = 2;
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
    CheckDlgButton(dialog, IDC_PREFS_OPTIMIZE, BST_UNCHECKED);
    Press(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Couldn't write the preferences to " + IniPath() + ".");
    EXPECT_EQ(ColorTechnique, 2);
}

// A directory longer than the 255 characters kept was written and then
// ignored when read; it is refused by name before anything is written.
TEST_F(SmallDialogsTest, PreferencesRefusesADirectoryTooLongToKeep) {
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
    // The slash and 300 letters make 301 characters, well over the 255 that are kept.
    SetDlgItemText(dialog, IDC_PREFS_IMAGE_DIR, ("/" + std::string(300, 'i')).c_str());
    Press(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "The Image/Movie Directory is longer than the 255 characters Tesmar can keep."});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PREFS_IMAGE_DIR));
    EXPECT_EQ(Ini().find("ImageDir"), std::string::npos);
}

// The frame's command reads the file again after the dialog, so a typed
// directory takes effect; Save Current View as Default is greyed without a
// view.
TEST_F(SmallDialogsTest, PreferencesDirectoriesTakeEffectThroughTheFile) {
    std::string views = root + "/data";
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, (LPARAM)view), nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PREFS_SAVE_DEFAULT)));
    SetDlgItemText(dialog, IDC_PREFS_VIEW_DIR, views.c_str());
    Press(IDOK);
    EXPECT_NE(Ini().find("ViewDir=" + views), std::string::npos);
    // Stands for the frame's command: the test opens the dialog directly, so the file has to be
    // read again by hand before ViewDirGet can return the new folder.
    SettingsRead();
    EXPECT_EQ(std::string(ViewDirGet()), views);
    // A parameter of 0 opens the dialog without a view.
    ASSERT_NE(Open(DLG_PREFERENCES, PreferencesDlgProc, 0), nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PREFS_SAVE_DEFAULT)));
    EXPECT_EQ(Text(IDC_PREFS_VIEW_DIR), views);
    Press(IDCANCEL);
}

}  // namespace
