/*
 * Runs the whole program once through TesmarMain and drives it from inside, with keys and menu
 * commands, while its message loop is idle. The test installs Script as StartupIdleTest. Script is
 * called again and again, waits until the windows reach the state its current step needs, then
 * acts and moves on. What it sees goes into g_road, because the windows no longer exist when
 * TesmarMain returns and the expectations run. A deadline ends the script if some state is never
 * reached, and the fields left at their starting values then make the expectations fail.
 */
#include <chrono>
#include <cstring>
#include <set>

#include "core/busy.h"
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/backend.h"
#include "platform/gdi.h"
#include "ui/frame_window.h"
#include "ui/startup.h"
#include "ui/status_bar.h"
#include "ui/view_window.h"
#include "view.h"

namespace {

// Walks the direct children of the MDI client and keeps those of the view window class. GetWindow
// goes from the top of the Z order down, so an index may mean another window after an activation.
// The result is empty while there is no MDI client.
std::vector<HWND> ViewWindows() {
    std::vector<HWND> out;
    if (!MdiClient) return out;
    for (HWND w = GetWindow(MdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[64];
        GetClassName(w, cls, sizeof cls);
        if (strcmp(cls, VIEW_WINDOW_CLASS) == 0) out.push_back(w);
    }
    return out;
}

// True once the window has a view, its image is valid and the stop button of a running job is
// gone. The null check must stay first, since the flags are read through v.
bool Rendered(HWND w) {
    View *v = ViewOfWindow(w);
    return v && !(v->RenderFlags & ImageInvalid) && !BusyStopButtonShown();
}

// Sends key down and key up for one key. The modifiers travel in both events, so no separate event
// for the Control key is needed.
void Chord(UINT vk, unsigned modifiers) {
    BackendEvent ev;
    ev.modifiers = modifiers;
    ev.vk = vk;
    ev.type = BackendEventKeyDown;
    BackendInjectEvent(ev);
    ev.type = BackendEventKeyUp;
    BackendInjectEvent(ev);
}

// Sends the text as one event, not as a key press per character.
void Type(const std::string &text) {
    BackendEvent ev;
    ev.type = BackendEventText;
    ev.text = text;
    BackendInjectEvent(ev);
}

// What the script saw on its way, checked after the program has ended.
struct Road {
    // The steps run 0, 1, 10, 2. The value moves on only after a step has acted.
    int step = 0;
    std::string secondPath;
    std::string viewTitle;
    std::string statusText;
    int distinctColours = 0;
    bool stripDrawn = false;
    // Starts at -1 because 0 is the result wanted after Close All; a script that never gets there
    // must not pass.
    int viewsAfterOpen = 0, viewsAfterDuplicate = 0, viewsAfterCloseAll = -1;
    int firstW = 0, firstH = 0, srcW = 0, srcH = 0, dupW = 0, dupH = 0;
    bool volumesGone = false;
    HWND activeBefore = nullptr, activeAfter = nullptr;
    std::chrono::steady_clock::time_point deadline;
} g_road;

// Needs a window for which Rendered was true, since the view is used without a null check.
void LookAtFirstView(HWND w) {
    char title[256];
    GetWindowText(w, title, sizeof title);
    g_road.viewTitle = title;
    g_road.statusText = TheStatusBar.Text;
    View *v = ViewOfWindow(w);
    g_road.firstW = v->WindowWidth;
    g_road.firstH = v->WindowHeight;
    HDC dc = GetDC(w);
    std::set<COLORREF> colours;
    RECT rc;
    GetClientRect(w, &rc);
    // Looks at every third pixel in both directions, starting right of the tool strip so that the
    // colours of its buttons are not counted as image.
    for (int y = 0; y < rc.bottom; y += 3)
        for (int x = VIEW_TOOL_STRIP_WIDTH; x < rc.right; x += 3)
            colours.insert(GetPixel(dc, x, y));
    g_road.distinctColours = (int)colours.size();
    // The tool strip is drawn: its buttons are not the black of an empty image.
    for (int y = 0; y < rc.bottom && !g_road.stripDrawn; y++)
        for (int x = 0; x < VIEW_TOOL_STRIP_WIDTH; x++)
            if (GetPixel(dc, x, y) != RGB(0, 0, 0)) g_road.stripDrawn = true;
    ReleaseDC(w, dc);
}

bool Script() {
    // Tested before any step, so a state that never comes ends the program instead of hanging the
    // test.
    if (std::chrono::steady_clock::now() > g_road.deadline) return true;
    std::vector<HWND> views = ViewWindows();
    switch (g_road.step) {
    case 0:  // the command line's volume, rendered
        if (views.size() != 1 || !Rendered(views[0])) return false;
        LookAtFirstView(views[0]);
        // File > Open with the keyboard: Ctrl+O, the name, Enter.
        Chord('O', BACKEND_MOD_CONTROL);
        // The name and Enter must follow the chord, as they are meant for the dialog it opens.
        Type(g_road.secondPath);
        Chord(VK_RETURN, 0);
        g_road.step = 1;
        return false;
    case 1:
        if (views.size() != 2 || !Rendered(views[0]) || !Rendered(views[1])) return false;
        g_road.viewsAfterOpen = 2;
        // Ctrl+F6 goes to the other view window before the program's own keys.
        g_road.activeBefore = ActiveViewWindow;
        Chord(VK_F6, BACKEND_MOD_CONTROL);
        g_road.step = 10;
        return false;
    case 10:
        // Read again on each call until it differs. If the focus never moves, the deadline passes
        // and both handles stay equal, which the test reports.
        g_road.activeAfter = ActiveViewWindow;
        if (g_road.activeAfter == g_road.activeBefore) return false;
        // The fallback is -2 here and -1 for the copy, so two missing views do not compare as
        // equal sizes.
        g_road.srcW = CurrentView ? CurrentView->WindowWidth : -2;
        g_road.srcH = CurrentView ? CurrentView->WindowHeight : -2;
        SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_DUPLICATE_VIEW, 0), 0);
        g_road.step = 2;
        return false;
    case 2: {
        if (views.size() != 3) return false;
        g_road.viewsAfterDuplicate = 3;
        View *v = CurrentView;
        g_road.dupW = v ? v->WindowWidth : -1;
        g_road.dupH = v ? v->WindowHeight : -1;
        // The answer has to be in place before the command, which asks its question while
        // SendMessage is still running. The counts below can be read as soon as it returns.
        MessageBoxSetAnswer(IDYES);
        SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_CLOSE_ALL, 0), 0);
        g_road.viewsAfterCloseAll = (int)ViewWindows().size();
        g_road.volumesGone = VolumeList == nullptr;
        return true;
    }
    default: return true;
    }
}

struct EndToEndTest : FrameFixture {};

TEST_F(EndToEndTest, SampleVolumeRendersThenOpenDuplicateAndCloseAll) {
    std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    // The record is global, so results of an earlier run in the same process are wiped first.
    g_road = Road();
    g_road.secondPath = WriteVol("second.vol", 16, 12, 8);
    g_road.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // argv needs writable characters that live as long as the call, hence the local strings. The
    // closing null is not counted in argc.
    std::string name = "tesmar";
    char *argv[] = {&name[0], &sample[0], nullptr};
    StartupIdleTest = Script;
    int code = TesmarMain(2, argv);
    // Removed before the checks, because a failing ASSERT leaves the test at once.
    StartupIdleTest = nullptr;
    EXPECT_EQ(code, 0);
    ASSERT_GE(g_road.step, 1) << "the sample volume was never rendered";
    EXPECT_NE(g_road.viewTitle.find("sample.vol"), std::string::npos) << g_road.viewTitle;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(g_road.statusText.rfind("Rendered in", 0), 0u) << g_road.statusText;
    EXPECT_GT(g_road.distinctColours, 8);
    EXPECT_TRUE(g_road.stripDrawn);
    EXPECT_EQ(g_road.viewsAfterOpen, 2);
    EXPECT_NE(g_road.activeBefore, nullptr);
    EXPECT_NE(g_road.activeAfter, g_road.activeBefore);
    EXPECT_EQ(g_road.viewsAfterDuplicate, 3);
    EXPECT_GT(g_road.firstW, 0);
    // The copy's image area is the source's, beside its own tool strip.
    EXPECT_EQ(g_road.dupW, g_road.srcW);
    EXPECT_EQ(g_road.dupH, g_road.srcH);
    EXPECT_EQ(g_road.viewsAfterCloseAll, 0);
    EXPECT_TRUE(g_road.volumesGone);
    // The only box on the way is Close All's question.
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Any work you have not saved will be lost.  Do you "
                                       "really want to close all windows?"});
}

}  // namespace
