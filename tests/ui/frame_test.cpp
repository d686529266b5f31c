/*
 * Tests the frame window's menus, file filters and commands on a real frame that has no message
 * loop running. Commands are sent straight to the window procedure and take effect before the next
 * line, while message boxes are answered in advance and read back from their history. Where a test
 * needs an open view, a zeroed View on the stack is put into CurrentView, and it must be taken out
 * again before it goes out of scope. The remaining tests cover which view window receives
 * forwarded commands and which window a hand-off brings to the front.
 */
#include <cstring>

#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "scene/color_tables.h"
#include "scene/view_lifecycle.h"
#include "ui/color_tables_menu.h"
#include "view.h"

namespace {

struct FrameTest : RunningFrame {};

// GetMenuState answers -1 for an unknown item. That value has all bits set and would pass for
// greyed, so it is ruled out first.
bool Greyed(UINT state) { return state != (UINT)-1 && (state & MF_GRAYED); }

TEST_F(FrameTest, WithoutAViewOnlyOpenRecentExitAndHelpAreOffered) {
    CurrentView = nullptr;
    // Called by hand, since no menu is opened here and the grey state would otherwise not be
    // brought up to date.
    MenuInit(GetMenu(FrameWindow));
    struct Case {
        int id;
        bool greyed;
    } cases[] = {
        {IDM_OPEN, false},
        {IDM_EXIT, false},
        {IDM_ABOUT, false},
        {IDM_CLOSE, true},
        {IDM_SAVE_DATA_AS, true},
        {IDM_READ_VIEW, true},
        {IDM_SAVE_VIEW, true},
        {IDM_SAVE_IMAGE, true},
        {IDM_PRINT, true},
        {IDM_UNDO, true},
        {IDM_PASTE, true},
        {IDM_RENDER, true},
        {IDM_LIGHTING, true},
        {IDM_NEW_VIEW, true},
        {IDM_CLOSE_ALL, true},
        {IDM_ADD_KEY_FRAME, true},
        {IDM_COLORTABLE_FIRST, true},
    };
    for (const Case &c : cases) EXPECT_EQ(Greyed(State(c.id)), c.greyed) << c.id;
}

TEST_F(FrameTest, ColorTablesMenuHoldsTheTwentyOneNames) {
    HMENU bar = GetMenu(FrameWindow);
    HMENU popup = GetSubMenu(bar, 4);
    // An ASSERT, because the loop below asks for items by position.
    ASSERT_EQ(GetMenuItemCount(popup), COLOR_TABLE_COUNT);
    for (int i = 0; i < COLOR_TABLE_COUNT; i++) {
        // The ids run without gaps from the first one, so the position in the menu is the index of
        // the table.
        EXPECT_EQ(GetMenuItemID(popup, i), (UINT)(IDM_COLORTABLE_FIRST + i));
        char text[64];
        GetMenuString(popup, (UINT)i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, BuiltinColorTables[i].Name);
    }
    HMENU extra = ColorTablesCreatePopup();
    EXPECT_EQ(GetMenuItemCount(extra), COLOR_TABLE_COUNT);
    EXPECT_EQ(GetMenuItemID(extra, 12), (UINT)IDM_COLORTABLE_RAINBOW);
    // This popup belongs to no menu bar, so the test destroys it itself.
    ColorTablesDestroyPopup(extra);
}

TEST_F(FrameTest, FiltersBecomePairsOfDescriptionAndPattern) {
    const char *p = FileFilters[FilterOpen];
    std::vector<std::string> fields;
    // The list is a run of strings, each closed by a zero byte, and an empty string ends it.
    // Stepping over the length plus one lands on the next field.
    while (*p) {
        fields.push_back(p);
        p += strlen(p) + 1;
    }
    // Nine pairs: even indexes are descriptions, odd ones patterns, so 17 is the last pattern.
    ASSERT_EQ(fields.size(), 18u);
    EXPECT_EQ(fields[0], "HDF File (*.hdf)");
    EXPECT_EQ(fields[1], "*.hdf");
    EXPECT_EQ(fields[17], "*.*");
    char buf[64];
    // With an id that has no string, the fallback serves as both description and pattern. "*.cmp"
    // takes 5 characters and a zero, so the second copy starts at 6 and the end of the list is at
    // 12.
    FilterLoad(buf, sizeof buf, 9999, "*.cmp");
    EXPECT_STREQ(buf, "*.cmp");
    EXPECT_STREQ(buf + 6, "*.cmp");
    EXPECT_EQ(buf[12], '\0');
    // A custom colour i is the grey trunc(i * 17).
    EXPECT_EQ(CustomColors[0], RGB(0, 0, 0));
    // 15 * 17 = 255 is full white, and 7 * 17 = 119.
    EXPECT_EQ(CustomColors[15], RGB(255, 255, 255));
    EXPECT_EQ(CustomColors[7], RGB(119, 119, 119));
}

TEST_F(FrameTest, ExitAsksOnlyWhenAViewIsOpen) {
    struct Case {
        bool view;
        int answer;
        bool closed;
        size_t boxes;
    } cases[] = {{false, 0, true, 0}, {true, IDNO, false, 1}, {true, IDYES, true, 1}};
    for (const Case &c : cases) {
        // The first case closes the frame, so the next one needs a new one.
        if (!IsWindow(FrameWindow)) {
            ASSERT_NE(FrameWindowCreate(AppInstance), nullptr);
        }
        // The zeroed view only has to exist, to make CurrentView non-null.
        View fake;
        memset(&fake, 0, sizeof fake);
        CurrentView = c.view ? &fake : nullptr;
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(c.answer);
        Command(IDM_EXIT);
        EXPECT_EQ(!IsWindow(FrameWindow), c.closed);
        // The close box and the session's end ask the same way.
        if (IsWindow(FrameWindow)) {
            // The answer is still No, so the frame must survive this close and the next.
            SendMessage(FrameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_TRUE(IsWindow(FrameWindow));
            // Cleared between the two requests, so that the second is seen to ask exactly once.
            // The checks after this block then look at the box from the close request, not the one
            // from the Exit command.
            MessageBoxHistoryClear();
            SendMessage(FrameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_EQ(MessageBoxHistory().size(), 1u);
        }
        ASSERT_EQ(MessageBoxHistory().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(MessageBoxHistory()[0].text,
                      "Any work you have not saved will be lost.  Do you really want to exit?");
            EXPECT_EQ(MessageBoxHistory()[0].caption, FRAME_TITLE);
        }
        // fake ends with this pass of the loop, so the pointer must not outlive it.
        CurrentView = nullptr;
        MSG msg;
        // Removes what the closing left in the queue before the next case starts.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

// Global because a window procedure has no other way to reach the test's own variables.
int g_commands = 0;
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && LOWORD(w) == IDM_RENDER) g_commands++;
    return DefWindowProc(h, m, w, l);
}

TEST_F(FrameTest, ForwardedCommandsReachOnlyALiveViewWindow) {
    // A plain window of its own class stands in for a view window. It counts the Render commands
    // that reach it.
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "FrameTestTarget";
    RegisterClass(&wc);
    HWND target = CreateWindow("FrameTestTarget", "", WS_CHILD, 0, 0, 10, 10, FrameWindow, nullptr,
                               AppInstance, nullptr);
    g_commands = 0;
    // Makes the target the receiver of the commands the frame passes on.
    FrameViewActivated(target);
    Command(IDM_RENDER);
    EXPECT_EQ(g_commands, 1);
    // A window that went without saying so is not written to.
    DestroyWindow(target);
    // The frame still holds the old handle here. It has to notice that the window is gone, drop
    // the command and clear its reference.
    Command(IDM_RENDER);
    EXPECT_EQ(g_commands, 1);
    EXPECT_EQ(ActiveViewWindow, nullptr);
    // A window that says it goes clears the reference at once.
    target = CreateWindow("FrameTestTarget", "", WS_CHILD, 0, 0, 10, 10, FrameWindow, nullptr,
                          AppInstance, nullptr);
    FrameViewActivated(target);
    // Reported while the window still exists, so the reference is cleared by the report alone and
    // not by a failed look-up.
    FrameViewDestroyed(target);
    EXPECT_EQ(ActiveViewWindow, nullptr);
    Command(IDM_RENDER);
    // Still the one command from the beginning.
    EXPECT_EQ(g_commands, 0 + 1);
    DestroyWindow(target);
    UnregisterClass("FrameTestTarget", nullptr);
}

TEST_F(FrameTest, CloseAllAsksAndKeepsEverythingOnNo) {
    Volume *v = VolumeCreate(2, 2, 2, "/d/x.vol");
    ASSERT_NE(v, nullptr);
    // 2 * 2 * 2 voxels of one byte each.
    memset(v->Voxels, 1, 8);
    View fake;
    memset(&fake, 0, sizeof fake);
    CurrentView = &fake;
    MessageBoxSetAnswer(IDNO);
    Command(IDM_CLOSE_ALL);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(
        MessageBoxHistory()[0].text,
        "Any work you have not saved will be lost.  Do you really want to close all windows?");
    // After No the volume is still the one in the list, the same pointer and not a reloaded copy.
    EXPECT_EQ(VolumeList, v);
    MessageBoxSetAnswer(IDYES);
    // The same command with Yes empties the list. v must not be used from here on.
    Command(IDM_CLOSE_ALL);
    EXPECT_EQ(VolumeList, nullptr);
    CurrentView = nullptr;
}

}  // namespace

namespace {

// Returns TRUE for the initialisation alone and leaves all other messages to the default handling.
INT_PTR QuietDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(FrameTest, HandOffBringsTheOpenDialogForwardOrTheFrame) {
    ShowWindow(FrameWindow, SW_SHOW);
    // A ticket that is not queued only brings the frame forward.
    EXPECT_EQ(SendMessage(FrameWindow, WM_HANDOFF, 0, 0), 1);
    EXPECT_EQ(GetForegroundWindow(), FrameWindow);
    // Modeless, so the test goes on while the dialog is open. The frame is its owner.
    HWND dlg =
        CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_ABOUT), FrameWindow, QuietDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    // The frame is put in front first; finding the dialog there afterwards shows that the hand-off
    // moved it.
    SetForegroundWindow(FrameWindow);
    EXPECT_EQ(SendMessage(FrameWindow, WM_HANDOFF, 12345, 0), 1);
    EXPECT_EQ(GetForegroundWindow(), dlg);
    // No hand-off is queued under 12345, so nothing was loaded.
    EXPECT_EQ(VolumeList, nullptr);
    DestroyWindow(dlg);
}

}  // namespace
