// The keyboard after the frame's modal windows, driven as a user drives them:
// a message box raised from the Open dialog hands the keyboard back to the
// dialog, and close requests that come while the exit question is up ask
// nothing more.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "platform/backend.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_internal.h"
#include "scene/remembered_dirs.h"
#include "support/input_script.h"
#include "view_window_fixture.h"

namespace {

struct FrameKeyboard : ViewWindowFixture {
    void SetUp() override {
        ViewWindowFixture::SetUp();
        Steps() = DialogScript{};
        WindowSetIdleHook(DialogScriptIdle);
        MessageBoxSetLive(true);
    }
    void TearDown() override {
        EXPECT_FALSE(Steps().stuck) << "a modal loop outlived its script";
        window_test::SaveScreenOfFailedTest(true);
        WindowSetIdleHook(nullptr);
        MessageBoxSetLive(false);
        ViewWindowFixture::TearDown();
    }
    static void Then(std::function<void()> step) { Steps().steps.push_back(std::move(step)); }
    static std::string Caption(HWND w) {
        char text[128] = "";
        GetWindowText(w, text, sizeof text);
        return text;
    }
};

TEST_F(FrameKeyboard, EscapeClosesTheOpenDialogAfterItsInfoMessage) {
    WriteData("slice01.tif", {'I', 'I', 42, 0});
    std::string folder = root + "/data/slice01.tif";
    VolumeDirSet(folder.c_str(), 1);
    OpenFilterIndex = 8;  // the Tiff filter
    HWND dialog = nullptr;
    std::string dialogCaption, boxCaption, activeAfterBox;
    Then([&] {
        dialog = GetActiveWindow();
        dialogCaption = Caption(dialog);
        HWND list = GetDlgItem(dialog, CDLG_FILE_LIST);
        RECT item;
        SendMessage(list, LB_GETITEMRECT, 0, (LPARAM)&item);
        POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(list, &p);
        window_test::InjectMouse(BackendEventMouseMove, p.x, p.y, 0, 0);
        window_test::InjectMouse(BackendEventMouseDown, p.x, p.y, BACKEND_BUTTON_LEFT,
                                 BACKEND_BUTTON_LEFT);
        window_test::InjectMouse(BackendEventMouseUp, p.x, p.y, BACKEND_BUTTON_LEFT, 0);
    });
    Then([&] { ClickOn(GetDlgItem(dialog, IDC_OPEN_INFO)); });
    Then([&] {
        boxCaption = Caption(GetActiveWindow());
        window_test::InjectKey(VK_RETURN);
    });
    Then([&] {
        activeAfterBox = Caption(GetActiveWindow());
        window_test::InjectKey(VK_ESCAPE);
    });
    Command(IDM_OPEN);
    EXPECT_EQ(dialogCaption, "Open");
    EXPECT_EQ(boxCaption, "Volume Info");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "The program cannot display information for this file type.");
    EXPECT_EQ(activeAfterBox, "Open");
    EXPECT_FALSE(IsWindow(dialog)) << "Escape ended the Open dialog";
    EXPECT_EQ(GetActiveWindow(), FrameWindow);
}

TEST_F(FrameKeyboard, CloseRequestsDuringTheExitQuestionAskNothingMore) {
    struct Case {
        const char *what;
        BackendEventType first, second;
        int answer;
    } const cases[] = {
        // Only the close box asks: a backend's quit ends the session without
        // a question (and the process with it), as the session-end tests show.
        {"the close box twice, No", BackendEventClose, BackendEventClose, IDNO},
        // Last: Yes ends the frame.
        {"the close box twice, Yes", BackendEventClose, BackendEventClose, IDYES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(OpenSmall(), nullptr);
        MessageBoxHistoryClear();
        BackendEventType second = c.second;
        Then([&] {
            BackendEvent ev;
            ev.type = second;
            BackendInjectEvent(ev);
        });
        // The second request has been handled; the one question still waits.
        Then([&] {
            PostMessage(GetActiveWindow(), WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
        });
        BackendEvent ev;
        ev.type = c.first;
        BackendInjectEvent(ev);
        Pump();
        EXPECT_EQ(Messages().size(), 1u);
        EXPECT_EQ(IsWindow(FrameWindow) != 0, c.answer == IDNO);
        if (c.answer == IDNO) {
            EXPECT_TRUE(IsWindowEnabled(FrameWindow));
            EXPECT_EQ(GetActiveWindow(), FrameWindow);
        }
        Steps().steps.clear();
        VolumeCloseAll();
        Pump();
    }
}

}  // namespace
