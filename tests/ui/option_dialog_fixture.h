// A view of a small volume with the numeric edit classes registered, for
// the option dialogs: runs a dialog modally with scripted steps and answers
// its result, and keeps byte copies of the records to show what changed.
#ifndef TESMAR_TESTS_UI_OPTION_DIALOG_FIXTURE_H
#define TESMAR_TESTS_UI_OPTION_DIALOG_FIXTURE_H

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_library.h"
#include "dialog_answers.h"
#include "platform/dialogs.h"
#include "view_window_fixture.h"

template <typename T> std::vector<unsigned char> BytesOf(const T &record) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&record);
    return std::vector<unsigned char>(p, p + sizeof record);
}

struct OptionDialogFixture : ViewWindowFixture {
    View *view = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        // The classes stay registered for the rest of the process.
        CC_Init(AppInstance);
    }

    // A view of an nx x ny x nz volume.
    void Open(int nx, int ny, int nz) {
        std::string path = WriteVol("options.vol", nx, ny, nz);
        ASSERT_NE(OpenFile(path.c_str()), 0);
        ASSERT_NE(CurrentView, nullptr);
        view = CurrentView;
        MessageBoxHistoryClear();
    }

    // The dialog run modally as its command runs it, each step at an idle
    // moment; answers the dialog's result.
    INT_PTR Run(int dialogId, DLGPROC proc, void *param,
                std::vector<std::function<void(HWND)>> steps) {
        DialogAnswers answers;
        answers.Steps = std::move(steps);
        INT_PTR r = -2;
        answers.Run([&] {
            r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(dialogId), view->Window, proc,
                               (LPARAM)param);
        });
        EXPECT_EQ(answers.CancelledOpen, 0) << "the dialog outlived its steps";
        return r;
    }

    // The edit box of a FloatEdit or IntegerEdit item, or a plain edit item.
    static HWND EditOf(HWND dialog, int id) {
        HWND edit = nullptr;
        char cls[32] = "";
        GetClassName(GetDlgItem(dialog, id), cls, sizeof cls);
        if (std::string(cls) != "FloatEdit" && std::string(cls) != "IntegerEdit")
            return GetDlgItem(dialog, id);
        SendDlgItemMessage(dialog, id, CCM_GETEDIT, 0, (LPARAM)&edit);
        return edit;
    }
    static void Type(HWND dialog, int id, const char *text) {
        SetWindowText(EditOf(dialog, id), text);
    }
    static std::string Text(HWND dialog, int id) {
        char text[128] = "";
        GetWindowText(EditOf(dialog, id), text, sizeof text);
        return text;
    }
    static void Press(HWND dialog, int id) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    static std::function<void(HWND)> PressStep(int id) {
        return [id](HWND d) { Press(d, id); };
    }
};

#endif
