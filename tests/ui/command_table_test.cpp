#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/busy.h"
#include "dlgdefs.h"
#include "platform/menus.h"
#include "scene/color_tables.h"
#include "ui/command_table.h"
#include "ui/frame_window.h"
#include "view_window_fixture.h"

namespace {

using CommandTableTest = ViewWindowFixture;

struct MenuItem {
    int id;
    std::string text;
};

// Every command item of a menu and its popups; separators have no command.
void CollectItems(HMENU menu, std::vector<MenuItem> *out) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectItems(sub, out);
            continue;
        }
        if (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) continue;
        char text[128] = "";
        GetMenuString(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        out->push_back({(int)GetMenuItemID(menu, i), text});
    }
}

bool Holds(const std::vector<MenuItem> &items, int id) {
    for (const MenuItem &item : items)
        if (item.id == id) return true;
    return false;
}

// A menu item without a row stays greyed without a word, so each item must
// be a row of exactly one window's table; an item in two places is a row
// the other window shadows.
TEST_F(CommandTableTest, EveryMenuItemIsOneRow) {
    ASSERT_NE(OpenSmall(), nullptr);
    HMENU compiled = LoadMenu(AppInstance, "Vol");
    ASSERT_NE(compiled, nullptr);
    struct Case {
        const char *name;
        HMENU menu;
    } cases[] = {
        {"the compiled menu", compiled},
        // Filled as the program runs: colour tables, recent files, window list.
        {"the frame's menu with a view", GetMenu(FrameWindow)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MenuItem> items;
        CollectItems(c.menu, &items);
        ASSERT_FALSE(items.empty());
        for (const MenuItem &item : items) {
            SCOPED_TRACE(testing::Message() << item.id << " \"" << item.text << "\"");
            int places = (FrameCommandFind(item.id) ? 1 : 0) + (ViewCommandFind(item.id) ? 1 : 0);
            EXPECT_EQ(places, 1);
        }
    }
    std::vector<MenuItem> live;
    CollectItems(GetMenu(FrameWindow), &live);
    EXPECT_TRUE(Holds(live, IDM_RECENT_FIRST));
    EXPECT_TRUE(Holds(live, IDM_COLORTABLE_FIRST));
    EXPECT_TRUE(Holds(live, IDM_WINDOWLIST_FIRST));
    DestroyMenu(compiled);
}

enum ItemState { Absent, Enabled, Greyed };

ItemState StateOf(HMENU bar, int id) {
    UINT state = GetMenuState(bar, (UINT)id, MF_BYCOMMAND);
    if (state == (UINT)-1) return Absent;
    return (state & MF_GRAYED) ? Greyed : Enabled;
}

// The menu's greying in each state of the program: with a view, while a
// render keeps the program busy, and after the last view closed.
TEST_F(CommandTableTest, MenuItemsAreEnabledByState) {
    ASSERT_NE(OpenSmall(), nullptr);
    HMENU bar = GetMenu(FrameWindow);
    struct Case {
        int id;
        ItemState withView, withoutView;
    } cases[] = {
        {IDM_OPEN, Enabled, Enabled},
        {IDM_EXIT, Enabled, Enabled},
        {IDM_RECENT_FIRST, Enabled, Enabled},
        {IDM_ABOUT, Enabled, Enabled},
        {IDM_RENDER, Enabled, Greyed},
        {IDM_AUTO_RENDER, Enabled, Greyed},
        {IDM_VIEW_POSITION, Enabled, Greyed},
        {IDM_NEW_VIEW, Enabled, Greyed},
        {IDM_DUPLICATE_VIEW, Enabled, Greyed},
        {IDM_CASCADE, Enabled, Greyed},
        {IDM_TILE, Enabled, Greyed},
        {IDM_ARRANGE_ICONS, Enabled, Greyed},
        {IDM_CLOSE_ALL, Enabled, Greyed},
        {IDM_WINDOWLIST_FIRST, Enabled, Absent},
        {IDM_CLOSE, Enabled, Greyed},
        {IDM_SAVE_DATA_AS, Enabled, Greyed},
        {IDM_SAVE_IMAGE, Enabled, Greyed},
        {IDM_SAVE_VIEW, Enabled, Greyed},
        {IDM_READ_VIEW, Enabled, Greyed},
        {IDM_UNDO, Enabled, Greyed},
        {IDM_COLORTABLE_FIRST, Enabled, Greyed},
        {IDM_COLORTABLE_FIRST + COLOR_TABLE_COUNT - 1, Enabled, Greyed},
        // One view and the standard palette: nothing to merge.
        {IDM_MERGE_PALETTES, Greyed, Greyed},
        {IDM_PRINT, Enabled, Greyed},
        {IDM_COPY, Enabled, Greyed},
        // Nothing copied yet.
        {IDM_PASTE, Greyed, Greyed},
        {IDM_PREFERENCES, Enabled, Enabled},
        {IDM_LIGHTING, Enabled, Greyed},
        {IDM_RENDER_OPTIONS, Enabled, Greyed},
        {IDM_CROPPING, Enabled, Greyed},
        {IDM_CUTOUT, Enabled, Greyed},
        {IDM_DIMENSIONS, Enabled, Greyed},
        {IDM_EDIT_COLOR_TABLE, Enabled, Greyed},
        {IDM_RANGE, Enabled, Greyed},
        {IDM_ISOSURFACES, Enabled, Greyed},
        {IDM_ANNOTATIONS, Enabled, Greyed},
        {IDM_AXES, Enabled, Greyed},
        {IDM_WINDOW_SIZE, Enabled, Greyed},
        {IDM_SLICES, Enabled, Greyed},
        {IDM_COMMENT, Enabled, Greyed},
        // A view without a script: only Add Key Frame.
        {IDM_ADD_KEY_FRAME, Enabled, Greyed},
        {IDM_EDIT_SCRIPT, Greyed, Greyed},
        {IDM_GENERATE_ANIMATION, Greyed, Greyed},
        {IDM_PREVIEW_ANIMATION, Greyed, Greyed},
        {IDM_DELETE_SCRIPT, Greyed, Greyed},
        {IDM_SAVE_EDIT, Greyed, Greyed},
        {IDM_CANCEL_EDIT, Greyed, Greyed},
    };
    auto expect = [&](const char *state, ItemState Case::*column) {
        SCOPED_TRACE(state);
        MenuInit(bar);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(StateOf(bar, c.id), c.*column);
        }
    };

    expect("a view", &Case::withView);
    for (int autoRender : {1, 0}) {
        SCOPED_TRACE(autoRender);
        CurrentView->AutoRender = autoRender;
        MenuInit(bar);
        EXPECT_EQ((GetMenuState(bar, IDM_AUTO_RENDER, MF_BYCOMMAND) & MF_CHECKED) != 0,
                  autoRender != 0);
    }

    // Busy takes the first six popups of the bar away; the menu set-up
    // leaves them so and greys the items as with a view.
    BusyBeginRender();
    expect("busy", &Case::withView);
    for (int p = 0; p < 6; p++)
        EXPECT_NE(GetMenuState(bar, (UINT)p, MF_BYPOSITION) & MF_DISABLED, 0u) << p;
    BusyEndRender();

    VolumeCloseAll();
    Pump();
    ASSERT_EQ(CurrentView, nullptr);
    expect("no view", &Case::withoutView);
}

}  // namespace
