// What a user does in the program's modal dialogs, one step at a time: each
// step runs at an idle moment of the window system while a dialog (a window
// other than the frame and its view windows) is active, so the next step
// sees what the one before it did. A dialog still open after the last step
// is cancelled and counted, so a test never waits for a dialog forever.
#ifndef TESMAR_TESTS_UI_DIALOG_ANSWERS_H
#define TESMAR_TESTS_UI_DIALOG_ANSWERS_H

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "globals.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/user.h"
#include "platform/window_internal.h"

struct DialogAnswers {
    std::vector<std::function<void(HWND dialog)>> Steps;
    size_t Next = 0;
    int CancelledOpen = 0;              // dialogs left open after the last step
    std::vector<std::string> Captions;  // of the dialog at each step

    static inline DialogAnswers *Running = nullptr;

    static void Idle() {
        DialogAnswers *s = Running;
        HWND d = GetActiveWindow();
        if (!s || !d || d == FrameWindow || GetParent(d) == MdiClient) return;
        char caption[128] = "";
        GetWindowText(d, caption, sizeof caption);
        s->Captions.push_back(caption);
        if (s->Next < s->Steps.size()) {
            s->Steps[s->Next++](d);
            return;
        }
        s->CancelledOpen++;
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

    // Runs the call (which opens the dialogs) with the script answering
    // them. A file dialog that takes a name moves the current folder to
    // it; the tests' folders are removed afterwards, so it is put back.
    void Run(const std::function<void()> &call) {
        char *cwd = getcwd(nullptr, 0);
        Running = this;
        WindowSetIdleHook(Idle);
        call();
        WindowSetIdleHook(nullptr);
        Running = nullptr;
        if (cwd && chdir(cwd) != 0) std::abort();
        std::free(cwd);
    }
};

// Steps of the file dialogs.
inline void TypeNameAndPressOk(HWND dialog, const std::string &name) {
    SetDlgItemText(dialog, CDLG_FILE_NAME, name.c_str());
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

inline void ChooseFileType(HWND dialog, int position) {
    SendDlgItemMessage(dialog, CDLG_FILE_TYPES, CB_SETCURSEL, (WPARAM)position, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CDLG_FILE_TYPES, CBN_SELCHANGE),
                (LPARAM)GetDlgItem(dialog, CDLG_FILE_TYPES));
}

#endif
