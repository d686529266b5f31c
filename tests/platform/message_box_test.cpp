// Message boxes: recorded for tests and answered at once on the headless
// backend, and, when a test asks for the real box, a modal dialog with the
// right buttons, answers, caption, icon and modality.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_fixture.h"
#include "platform/message_box.h"

namespace {

// Clears the history first, since it is shared by the whole program and would still hold boxes
// from an earlier test. Without a live box or a set answer, the call returns at once with the
// agreeing button of its type, IDOK or IDYES. A null caption is recorded as "Error".
TEST(MessageBox, RecordsTextAndDefaultCaption) {
    MessageBoxHistoryClear();
    EXPECT_EQ(MessageBox(nullptr, "Disk full", nullptr, MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Really?", "Confirm", MB_YESNO), IDYES);
    ASSERT_EQ(MessageBoxHistory().size(), 2u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Disk full");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
    EXPECT_EQ(MessageBoxHistory()[1].caption, "Confirm");
}

TEST(MessageBox, ASetAnswerIsGivenByEveryBox) {
    MessageBoxHistoryClear();
    // A set answer is returned whatever buttons the box has.
    MessageBoxSetAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Save", MB_YESNO | MB_ICONQUESTION), IDNO);
    MessageBoxSetLive(true);  // an answer set wins over the real box
    EXPECT_EQ(MessageBox(nullptr, "Again?", "Save", MB_YESNO), IDNO);
    MessageBoxSetLive(false);
    // Zero takes the set answer away. The next box then answers by its own type again, so
    // MB_OKCANCEL gives IDOK and not the earlier IDNO.
    MessageBoxSetAnswer(0);
    EXPECT_EQ(MessageBox(nullptr, "Go on?", "Save", MB_OKCANCEL), IDOK);
    ASSERT_EQ(MessageBoxHistory().size(), 3u);
    // The type is recorded whole, with the icon bits still joined to the button bits.
    EXPECT_EQ(MessageBoxHistory()[0].type, MB_YESNO | MB_ICONQUESTION);
}

// Runs the real modal boxes over a window that covers the screen. MessageBox does not return until
// the box is answered, so each test queues its key presses and checks with Then before it makes
// the call.
class LiveBoxes : public DialogTest {
protected:
    HWND owner = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        MessageBoxSetLive(true);
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BoxOwner";
        // Win32 takes a system colour in place of a class brush as its index plus one, which keeps
        // index 0 apart from a null brush. The step through uintptr_t widens the number to pointer
        // size before the cast.
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_APPWORKSPACE + 1);
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "BoxOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW,
                               kScreenH, nullptr, nullptr, nullptr, nullptr);
        // The owner has to be active before a box opens, because the tests check that activation
        // comes back to it.
        SetActiveWindow(owner);
    }
};

TEST_F(LiveBoxes, ButtonsAndTheirAnswers) {
    struct Case {
        const char *what;
        UINT type;
        // Runs while the box is up, so GetActiveWindow inside it means the box and not the owner.
        std::function<void()> act;
        int answer;
    } cases[] = {
        {"OK by Enter", MB_OK | MB_ICONINFORMATION, [] { Key(VK_RETURN); }, IDOK},
        {"OK by Escape", MB_OK | MB_ICONERROR, [] { Key(VK_ESCAPE); }, IDOK},
        {"OK by the close box", MB_OK, [] { PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0); },
         IDOK},
        {"OK/Cancel by Escape", MB_OKCANCEL | MB_ICONWARNING, [] { Key(VK_ESCAPE); }, IDCANCEL},
        {"OK/Cancel clicking Cancel", MB_OKCANCEL,
         [] { ClickOn(GetDlgItem(GetActiveWindow(), IDCANCEL)); }, IDCANCEL},
        {"OK/Cancel, Tab to Cancel, Enter", MB_OKCANCEL,
         [] {
             Key(VK_TAB);
             // Enter is a step of its own, so that it comes after the Tab has moved the focus.
             // Pressed on the default button, it would answer IDOK instead of IDCANCEL.
             Then([] { Key(VK_RETURN); });
         },
         IDCANCEL},
        {"Yes/No by Enter", MB_YESNO | MB_ICONQUESTION, [] { Key(VK_RETURN); }, IDYES},
        {"Yes/No by the N mnemonic", MB_YESNO, [] { Type("n"); }, IDNO},
        {"Yes/No ignores Escape", MB_YESNO,
         [] {
             // A Yes/No box has no Cancel button for Escape to stand for, so it has to stay open.
             // The next step proves this by finding the No button in it and clicking it.
             Key(VK_ESCAPE);
             Then([] { ClickOn(GetDlgItem(GetActiveWindow(), IDNO)); });
         },
         IDNO},
        {"second button as the default", MB_YESNO | MB_DEFBUTTON2, [] { Key(VK_RETURN); }, IDNO},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        // These locals are filled by the queued step through references and read once MessageBox
        // has returned.
        bool ownerDisabled = false;
        std::string caption;
        Then([&] {
            // Read while the box is up, because the owner is enabled again by the time MessageBox
            // returns.
            ownerDisabled = !IsWindowEnabled(owner);
            char text[64] = "";
            GetWindowText(GetActiveWindow(), text, sizeof text);
            caption = text;
            c.act();
        });
        EXPECT_EQ(MessageBox(owner, "Something happened.", "Tesmar", c.type), c.answer) << c.what;
        EXPECT_TRUE(ownerDisabled) << c.what;
        EXPECT_EQ(caption, "Tesmar") << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
        EXPECT_EQ(GetActiveWindow(), owner) << c.what;
        EXPECT_EQ(MessageBoxHistory().size(), 1u) << c.what << ": a live box is recorded too";
        // Drops any step that a failed case left behind. Such a step holds references to this
        // round's locals and would otherwise run in the next round, after they are gone.
        Steps().steps.clear();
    }
}

TEST_F(LiveBoxes, WithoutCaptionOrOwnerItIsATaskModalErrorBox) {
    std::string caption;
    bool otherDisabled = false;
    Then([&] {
        char text[64] = "";
        GetWindowText(GetActiveWindow(), text, sizeof text);
        caption = text;
        // No owner is passed to the box, so the window can only be disabled through MB_TASKMODAL.
        otherDisabled = !IsWindowEnabled(owner);
        Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(nullptr, "No owner.", nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL), IDOK);
    EXPECT_EQ(caption, "Error");
    EXPECT_TRUE(otherDisabled) << "task modal: every window of the program waits";
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(LiveBoxes, ABoxFromADialogDisablesTheDialog) {
    TemplateBuilder b(120, 60);
    b.Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 40, 14);
    // The dialog procedure is a lambda without captures, as it must be to convert to a plain
    // function pointer. It shares its results with the test through statics, which are reset below
    // because they outlive a single run.
    static HWND dialog;
    static bool dialogDisabled;
    static int boxAnswer;
    dialog = nullptr;
    dialogDisabled = false;
    boxAnswer = 0;
    auto proc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            dialog = dlg;
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
            // Queued inside the command handler, just before MessageBox blocks it. The step
            // therefore runs in the box's own loop, where the dialog can be seen disabled and
            // Enter answers the box.
            Then([] {
                dialogDisabled = !IsWindowEnabled(dialog);
                Key(VK_RETURN);
            });
            boxAnswer = MessageBox(dlg, "From the dialog.", "Inner", MB_OKCANCEL);
            // 7 differs from IDOK, so the result checked below shows that the dialog ended here,
            // after the box had returned.
            EndDialog(dlg, 7);
            return TRUE;
        }
        return FALSE;
    };
    // This first Enter presses the dialog's default button and so raises the box. The Enter queued
    // by the handler answers it.
    Then([] { Key(VK_RETURN); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), owner, proc, 0), 7);
    EXPECT_EQ(boxAnswer, IDOK);
    EXPECT_TRUE(dialogDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A dialog over `owner` raises a modal window of its own from a button; when
// that ends, the dialog has the keyboard again, whoever owned the window.
TEST_F(LiveBoxes, TheKeyboardGoesBackToTheDialogThatRaisedABox) {
    enum Raised { BoxOfTheOwner, BoxOfTheDialog, DialogOfTheOwner };
    struct Case {
        const char *what;
        Raised raised;
    } const cases[] = {
        {"a box owned by the dialog's owner", BoxOfTheOwner},
        {"a box owned by the dialog", BoxOfTheDialog},
        {"a dialog owned by the dialog's owner", DialogOfTheOwner},
    };
    TemplateBuilder outer(160, 60);
    // The edit is the first tab stop, so it gets the focus when the dialog procedure answers
    // WM_INITDIALOG with TRUE.
    outer.Add("EDIT", "", 100, WS_TABSTOP | WS_BORDER, 10, 10, 80, 12);
    outer.Add("BUTTON", "Raise", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 40, 14);
    static TemplateBuilder inner(100, 40);
    inner.Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 20, 40, 14);
    // Statics again, because outerProc cannot capture: the loop sets them before each dialog to
    // choose what the button raises and who owns it.
    static Raised raised;
    static HWND owningWindow;
    auto innerProc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dlg, IDOK);
        return msg == WM_INITDIALOG;
    };
    static DLGPROC innerDialog = innerProc;
    auto outerProc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) return TRUE;
        // Escape reaches the dialog as an IDCANCEL command. It is the way out for the last step,
        // and its result is what the test expects from the outer dialog.
        if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dlg, IDCANCEL);
        if (msg != WM_COMMAND || LOWORD(wParam) != IDOK) return FALSE;
        if (raised == DialogOfTheOwner)
            DialogBoxIndirectParam(nullptr, inner.Get(), owningWindow, innerDialog, 0);
        else
            MessageBox(raised == BoxOfTheOwner ? owningWindow : dlg, "Raised.", "Inner", MB_OK);
        return TRUE;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raised = c.raised;
        owningWindow = owner;
        HWND dialog = nullptr, edit = nullptr, activeAfter = nullptr, focusAfter = nullptr;
        bool dialogWaited = false;
        // Three steps follow one another. The first notes the dialog and its edit and presses
        // Raise with Enter, the second checks the dialog and closes the raised window, and the
        // third reads activation and focus and leaves with Escape.
        Then([&] {
            dialog = GetActiveWindow();
            edit = GetDlgItem(dialog, 100);
            Key(VK_RETURN);
        });
        Then([&] {
            dialogWaited = !IsWindowEnabled(dialog);
            Key(VK_RETURN);
        });
        Then([&] {
            activeAfter = GetActiveWindow();
            focusAfter = GetFocus();
            Key(VK_ESCAPE);
        });
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, outer.Get(), owner, outerProc, 0), IDCANCEL);
        EXPECT_TRUE(dialogWaited) << "the dialog takes no input while the window over it runs";
        EXPECT_EQ(activeAfter, dialog);
        // Enter works the default button without moving the focus to it, so the edit held the
        // focus before the window was raised and has to hold it again afterwards.
        EXPECT_EQ(focusAfter, edit);
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_TRUE(IsWindowEnabled(owner));
        Steps().steps.clear();
    }
}

TEST_F(LiveBoxes, TheBoxLooksRightAtBothDepths) {
    for (int bits : {24, 8}) {
        // The reset clears away the windows of the old depth, so a new owner is made below. Its
        // class is not registered again, so the test relies on classes outliving the reset.
        WindowSystemReset();
        ScreenRecreate(bits, kScreenW, kScreenH);
        WindowSystemReset();
        owner = CreateWindowEx(0, "BoxOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW,
                               kScreenH, nullptr, nullptr, nullptr, nullptr);
        const char *path =
            bits == 24 ? "/tmp/tesmar-h10-msgbox.png" : "/tmp/tesmar-h10-msgbox8.png";
        COLORREF iconRed = 0, face = 0;
        Then([&] {
            HWND box = GetActiveWindow();
            // Composes at once, so that the saved picture and the pixels read below show the box
            // as it stands in this step.
            WindowComposeNow();
            ScreenSavePng(path);
            // The icon is taken as 32 pixels wide and starting at 12, which puts its centre at 28,
            // 28. The red is read 8 pixels to the left, at 20, 28, and the face colour at 3, 3,
            // clear of icon and text.
            POINT centre = At(box, 12 + 16, 12 + 16);
            POINT corner = At(box, 3, 3);
            iconRed = ScreenReadPixel(centre.x - 8, centre.y);
            face = ScreenReadPixel(corner.x, corner.y);
            Key(VK_RETURN);
        });
        MessageBox(owner,
                   "The volume could not be read.\nThe file is shorter than its header says.",
                   "Read Volume", MB_OK | MB_ICONERROR);
        // The comparison is exact at 8 bits too, so the palette has to hold this red and the face
        // colour without rounding.
        EXPECT_EQ(iconRed, RGB(255, 0, 0)) << "the error icon, " << bits << " bits";
        EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE)) << bits << " bits";
    }
}

}  // namespace
