// The Animate menu follows the View a probe window belongs to as soon as that
// window is activated, before any menu is opened.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "scene/key_frames.h"
#include "ui/anim_menu.h"
#include "ui/frame_window.h"
#include "ui/probe_window.h"
#include "view_window_fixture.h"

namespace {

struct AnimMenuProbeTest : ViewWindowFixture {
    void SetUp() override {
        ViewWindowFixture::SetUp();
        ASSERT_TRUE(ProbeWindowRegister(AppInstance));
    }
    // The class goes last, since UnregisterClass fails while a window of it still exists.
    void TearDown() override {
        ViewWindowFixture::TearDown();
        UnregisterClass(PROBE_CLASS, AppInstance);
    }
    // GetMenuState gives -1, all bits set, for an id the menu lacks, so such a command counts as
    // not enabled.
    static bool Enabled(int id) {
        return !(GetMenuState(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND) & MF_GRAYED);
    }
};

TEST_F(AnimMenuProbeTest, ActivatingAProbeWindowSetsTheMenuForItsView) {
    HWND scriptedWindow = OpenSmall("scripted.vol");
    ASSERT_NE(scriptedWindow, nullptr);
    // Taken before the next window opens, which makes its own view the current one.
    View *scripted = CurrentView;
    scripted->FramesPerSecond = 5;
    AnimAddKeyFrame(scripted);
    AnimAddKeyFrame(scripted);
    ASSERT_NE(OpenSmall("plain.vol"), nullptr);
    View *plain = CurrentView;
    ProbeOpen(scripted);
    ProbeOpen(plain);
    ASSERT_NE(scripted->ProbeWindow, nullptr);
    ASSERT_NE(plain->ProbeWindow, nullptr);
    Pump();

    // The cases alternate between the two probe windows, so the second and third each activate a
    // window that the case before left inactive.
    struct Case {
        const char *what;
        View *view;
        const View *menuBefore;  // the view the menu was last set for
        bool scriptCommands;
    } cases[] = {
        {"a script after a plain view", scripted, plain, true},
        {"no script after a script", plain, scripted, false},
        {"a script after no view", scripted, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the menu in the other state first: in the second case the script commands are set
        // for the scripted view and must be grayed by the activation alone. A null view stands for
        // no view at all.
        AnimMenuUpdate(GetMenu(FrameWindow), c.menuBefore);
        // Sent, not posted, so the menu is checked as soon as the activation returns, with no
        // messages pumped in between.
        SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)c.view->ProbeWindow, 0);
        EXPECT_EQ(CurrentView, c.view);
        EXPECT_TRUE(Enabled(IDM_ADD_KEY_FRAME));
        for (int id :
             {IDM_EDIT_SCRIPT, IDM_GENERATE_ANIMATION, IDM_PREVIEW_ANIMATION, IDM_DELETE_SCRIPT}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Enabled(id), c.scriptCommands);
        }
        EXPECT_FALSE(Enabled(IDM_SAVE_EDIT));
    }
}

}  // namespace
