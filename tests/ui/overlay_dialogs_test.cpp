// The Annotations and Axes dialogs as the user runs them from the View
// menu of a view window: what OK takes, what Cancel gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/control_library.h"
#include "dialog_answers.h"
#include "dlgdefs.h"
#include "platform/commdlg_ids.h"
#include "view_window_fixture.h"

namespace {

struct OverlayDialogsTest : ViewWindowFixture {
    HWND window = nullptr;
    View *view = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        CC_Init(AppInstance);
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        Pump();
    }
    void TearDown() override {
        WindowSetIdleHook(nullptr);
        ViewWindowFixture::TearDown();
    }
    // Runs the command with the steps answering its dialogs; true when no
    // dialog outlived them.
    bool Run(int command, DialogAnswers &answers) {
        answers.Run([&] { SendMessage(window, WM_COMMAND, MAKEWPARAM(command, 0), 0); });
        return answers.CancelledOpen == 0 && answers.Next == answers.Steps.size();
    }
    static HWND Inner(HWND dialog, int id) {
        HWND edit = nullptr;
        SendDlgItemMessage(dialog, id, CCM_GETEDIT, 0, (LPARAM)&edit);
        return edit;
    }
    static std::string Text(HWND w) {
        char text[300] = "";
        GetWindowText(w, text, sizeof text);
        return text;
    }
    // Typing into a field: it has the focus and its text changes.
    static void Type(HWND dialog, HWND field, const char *text) {
        SetFocus(field);
        SetWindowText(field, text);
        (void)dialog;
    }
    static void Press(HWND dialog, int id) {
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
};

TEST_F(OverlayDialogsTest, AnnotationsOkTakesTheTextsAndTheCheckBox) {
    std::string longNote(400, 'n');
    DialogAnswers answers;
    answers.Steps.push_back([&](HWND d) {
        SetDlgItemText(d, IDC_ANNOT_SUBTITLE, "Second line");
        SetDlgItemText(d, IDC_ANNOT_NOTE, longNote.c_str());
        CheckDlgButton(d, IDC_ANNOT_SHOW, 0);
        // Enter in the title field: OK with the focus there.
        Type(d, GetDlgItem(d, IDC_ANNOT_TITLE), "Sample Cube");
        Press(d, IDOK);
    });
    ASSERT_TRUE(Run(IDM_ANNOTATIONS, answers));
    ASSERT_EQ(answers.Captions.size(), 1u);
    EXPECT_EQ(answers.Captions[0], "Annotations");
    ASSERT_NE(view->Title.Text, nullptr);
    EXPECT_STREQ(view->Title.Text, "Sample Cube");
    ASSERT_NE(view->Subtitle.Text, nullptr);
    EXPECT_STREQ(view->Subtitle.Text, "Second line");
    ASSERT_NE(view->Comment.Text, nullptr);
    EXPECT_EQ(std::strlen(view->Comment.Text), 254u);
    for (const Annotation *a : {&view->Title, &view->Subtitle, &view->Comment})
        EXPECT_EQ(a->Flags & AnnotationShown, 0u);

    // An emptied field leaves no text.
    DialogAnswers again;
    again.Steps.push_back([&](HWND d) {
        EXPECT_EQ(Text(GetDlgItem(d, IDC_ANNOT_TITLE)), "Sample Cube");
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANNOT_SHOW), 0u);
        SetDlgItemText(d, IDC_ANNOT_SUBTITLE, "");
        Press(d, IDOK);
    });
    ASSERT_TRUE(Run(IDM_ANNOTATIONS, again));
    EXPECT_EQ(view->Subtitle.Text, nullptr);
    EXPECT_STREQ(view->Title.Text, "Sample Cube");
}

// Cancel leaves the texts and the check box, while a colour chosen with
// the Color button stays, for all three texts.
TEST_F(OverlayDialogsTest, AnnotationsCancelKeepsTheChosenColourOnly) {
    const uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;
    ASSERT_EQ(view->Title.Color, kRed);
    DialogAnswers answers;
    answers.Steps.push_back([&](HWND d) {
        SetDlgItemText(d, IDC_ANNOT_TITLE, "Not taken");
        CheckDlgButton(d, IDC_ANNOT_SHOW, 0);
        Press(d, IDC_OVERLAY_COLOR);
    });
    answers.Steps.push_back([&](HWND d) {
        SetDlgItemText(d, CDLG_COLOR_RED, "0");
        SetDlgItemText(d, CDLG_COLOR_GREEN, "0");
        SetDlgItemText(d, CDLG_COLOR_BLUE, "255");
        Press(d, IDOK);
    });
    answers.Steps.push_back([&](HWND d) { Press(d, IDCANCEL); });
    ASSERT_TRUE(Run(IDM_ANNOTATIONS, answers));
    ASSERT_EQ(answers.Captions.size(), 3u);
    EXPECT_EQ(answers.Captions[2], "Annotations");
    EXPECT_EQ(view->Title.Text, nullptr);
    for (const Annotation *a : {&view->Title, &view->Subtitle, &view->Comment}) {
        EXPECT_EQ(a->Color, kBlue);
        EXPECT_NE(a->Flags & AnnotationShown, 0u);
    }
}

// The fields show the X axis; typing a count in Major Ticks and pressing
// Enter there takes it before OK, with the step it gives.
TEST_F(OverlayDialogsTest, AxesOkTakesTheFieldBeingTypedIn) {
    AxisSpec &x = view->Axes.Spec[0];
    ASSERT_FLOAT_EQ(x.Min, 0.0f);
    ASSERT_FLOAT_EQ(x.Max, 7.0f);
    x.MajorTickAt = 0.0f;
    DialogAnswers answers;
    answers.Steps.push_back([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_AXES_X), (UINT)BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessage(d, IDC_AXES_FORMAT, CB_GETCURSEL, 0, 0), 2);  // "%3.2f"
        SendDlgItemMessage(d, IDC_AXES_FORMAT, CB_SETCURSEL, 6, 0);                // "%2.1e"
        CheckDlgButton(d, IDC_AXES_SHOW, BST_CHECKED);
        Type(d, Inner(d, IDC_AXES_MAJOR_TICKS), "8");
        Press(d, IDOK);
    });
    ASSERT_TRUE(Run(IDM_AXES, answers));
    EXPECT_EQ(x.MajorTicks, 8);
    // 0 lies on the grid of 7 / 8: both ends carry a tick.
    EXPECT_FLOAT_EQ(x.MajorTickStep, 1.0f);
    EXPECT_STREQ(view->Axes.NumFormat, "%2.1e");
    EXPECT_NE(view->Axes.AxesMode & AxesShown, 0u);
}

// Cancel brings back every setting of every axis, the labels typed
// meanwhile included; the label the dialog freed is not brought back.
TEST_F(OverlayDialogsTest, AxesCancelRestoresEverythingAfterTypingALabel) {
    const AxesSettings before = view->Axes;
    const int32_t ticksY = view->Axes.Spec[1].MajorTicks;
    DialogAnswers answers;
    answers.Steps.push_back([&](HWND d) {
        Type(d, GetDlgItem(d, IDC_AXES_LABEL), "Depth");
        // Clicking Y leaves the label, which takes it; then the Y axis
        // gets a count.
        SetFocus(GetDlgItem(d, IDC_AXES_Y));
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_AXES_Y, BN_CLICKED), 0);
    });
    answers.Steps.push_back([&](HWND d) {
        EXPECT_STREQ(view->Axes.Spec[0].Label, "Depth");
        EXPECT_EQ(Text(GetDlgItem(d, IDC_AXES_LABEL)), "Y");
        SetFocus(Inner(d, IDC_AXES_MAJOR_TICKS));
        Type(d, Inner(d, IDC_AXES_MAJOR_TICKS), "3");
        SetFocus(GetDlgItem(d, IDC_AXES_LABEL));
        CheckDlgButton(d, IDC_AXES_SHOW, BST_CHECKED);
        SendDlgItemMessage(d, IDC_AXES_FORMAT, CB_SETCURSEL, 0, 0);
    });
    answers.Steps.push_back([&](HWND d) {
        EXPECT_EQ(view->Axes.Spec[1].MajorTicks, 3);
        Press(d, IDCANCEL);
    });
    ASSERT_TRUE(Run(IDM_AXES, answers));
    const char *labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const AxisSpec &s = view->Axes.Spec[i];
        ASSERT_NE(s.Label, nullptr);
        EXPECT_STREQ(s.Label, labels[i]);
        EXPECT_EQ(s.MajorTicks, before.Spec[i].MajorTicks);
        EXPECT_EQ(s.MajorTickStep, before.Spec[i].MajorTickStep);
        EXPECT_EQ(s.MajorTickAt, before.Spec[i].MajorTickAt);
    }
    EXPECT_EQ(view->Axes.Spec[1].MajorTicks, ticksY);
    EXPECT_EQ(view->Axes.AxesMode, before.AxesMode);
    EXPECT_STREQ(view->Axes.NumFormat, before.NumFormat);
}

// An axis without span (one sample, a flat crop box) shows its ticks
// greyed and keeps them; a number format no row names stays on OK.
TEST_F(OverlayDialogsTest, AxesLeaveAnAxisWithoutSpanAndAnUnknownFormat) {
    AxisSpec &y = view->Axes.Spec[1];
    y.Min = y.Max = 3.0f;
    y.MajorTickAt = 3.0f;
    y.MajorTickStep = 0.0f;
    y.MajorTicks = 2;
    std::strcpy(view->Axes.NumFormat, "%6.1f");
    DialogAnswers answers;
    answers.Steps.push_back([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessage(d, IDC_AXES_FORMAT, CB_GETCURSEL, 0, 0), -1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_AXES_MAJOR_STEP)));
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_AXES_Y, BN_CLICKED), 0);
    });
    answers.Steps.push_back([&](HWND d) {
        for (int id : {IDC_AXES_MAJOR_TICKS, IDC_AXES_MAJOR_STEP, IDC_AXES_MAJOR_AT,
                       IDC_AXES_MINOR_PER_MAJOR, IDC_AXES_MAJOR_PER_NUMBER})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_AXES_LABEL)));
        Press(d, IDOK);
    });
    ASSERT_TRUE(Run(IDM_AXES, answers));
    EXPECT_STREQ(view->Axes.NumFormat, "%6.1f");
    EXPECT_EQ(y.MajorTickStep, 0.0f);
    EXPECT_EQ(y.MajorTicks, 2);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

}  // namespace
