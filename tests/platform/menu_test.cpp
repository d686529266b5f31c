// Menus and accelerators: building and reading menu objects, menus from
// resources, the menu bar run with the mouse and the keyboard, popups at
// the cursor, the MDI window list and system menu, and accelerators that
// reach the frame and through it the active MDI child.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/resources.h"

// SetUp installs this table and gets back the instance handle that LoadMenu and LoadAccelerators
// look names up in.
extern const ResourceTable FixtureResourceTable;

namespace {

// These must equal the command ids in the "Vol" menu resource, since the tests look its items up
// by them.
constexpr UINT kOpen = 4097, kSave = 4102, kInactive = 4103, kExit = 4183, kAbout = 4100;

// One recorded message. In FrameLog's childHeard list lParam holds the receiving child's handle
// instead of the message's own value.
struct Heard {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared between the tests and the window procedures, which cannot reach the fixture. What the
// frame heard and what the children heard are kept apart, so a test can tell a forwarded command
// from one that stopped at the frame.
struct FrameLog {
    std::vector<Heard> heard;
    HMENU greyOnInit = nullptr;  // greys kSave when WM_INITMENUPOPUP comes for it
    // Null until a test creates an MDI client; it also selects the default procedure FrameProc
    // ends in.
    HWND client = nullptr;
    std::vector<Heard> childHeard;
};

FrameLog &F() {
    static FrameLog f;
    return f;
}

// Keeps the log down to commands and the menu's own notices, so that checks for an empty log or
// for the first entry are not upset by painting or mouse messages.
bool Interesting(UINT msg) {
    return msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_INITMENU ||
           msg == WM_INITMENUPOPUP || msg == WM_MENUSELECT || msg == WM_ENTERMENULOOP ||
           msg == WM_EXITMENULOOP;
}

// Records first, then greys, then routes, so a command handed to a child still appears in the
// frame's log.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Interesting(msg)) F().heard.push_back({msg, wParam, lParam});
    // This happens for whichever popup is announced. EnableMenuItem searches by command here, so
    // handing it the bar is enough to find the item inside a popup.
    if (msg == WM_INITMENUPOPUP && F().greyOnInit) EnableMenuItem(F().greyOnInit, kSave, MF_GRAYED);
    // LOWORD is essential: an accelerator puts 1 in the high word, so command 4113 arrives as
    // 69649 and would pass the test as a whole number. Window list ids from 4480 stay below 5000
    // and go on to DefFrameProc, which activates the child.
    if (msg == WM_COMMAND && F().client && LOWORD(wParam) >= 5000) {
        // The program's frame hands view commands to the active view.
        HWND active = (HWND)SendMessage(F().client, WM_MDIGETACTIVE, 0, 0);
        if (active) SendMessage(active, WM_COMMAND, wParam, lParam);
        return 0;
    }
    if (F().client) return DefFrameProc(hwnd, F().client, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The window handle takes the place of lParam in the record so that a test can see which child
    // was reached.
    if (msg == WM_COMMAND) F().childHeard.push_back({msg, wParam, (LPARAM)hwnd});
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class Menus : public DialogTest {
protected:
    HINSTANCE fixture = nullptr;
    HWND frame = nullptr;

    void SetUp() override {
        DialogTest::SetUp();
        // Reset before any window exists, as FrameProc consults it from the first message on.
        F() = FrameLog{};
        fixture = ResourcesInstall(&FixtureResourceTable);
        WNDCLASS wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "MenuTestFrame";
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        WNDCLASS cc = {};
        cc.lpfnWndProc = ChildProc;
        cc.lpszClassName = "MenuTestChild";
        cc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClass(&cc);
    }
    void TearDown() override {
        // The base class tears down while the resource table is still installed; the table goes
        // last.
        DialogTest::TearDown();
        ResourcesUninstall(&FixtureResourceTable);
    }

    // Makes a frame at the screen's origin with the given menu, or without a bar for null, and
    // hands it back active and with an empty log.
    HWND MakeFrame(HMENU menu) {
        frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               kScreenW, kScreenH, nullptr, menu, nullptr, nullptr);
        EXPECT_NE(frame, nullptr);
        // Covers a creation that did not attach the menu; a menu already in place is not set
        // twice.
        if (GetMenu(frame) != menu) SetMenu(frame, menu);
        SetActiveWindow(frame);
        Pump();
        F().heard.clear();
        return frame;
    }

    // WindowMenuBarRect answers relative to the window, while injected clicks need screen
    // coordinates, so the window's corner is added.
    RECT BarOnScreen() {
        RECT bar, win;
        WindowMenuBarRect(frame, &bar);
        GetWindowRect(frame, &win);
        OffsetRect(&bar, win.left, win.top);
        return bar;
    }

    // Runs the frame's loop the way the program does: MDI keys, then the
    // accelerators, then translation and dispatch.
    void Loop(HACCEL accel) {
        MSG m;
        int n = 0;
        // The limit keeps a handler that posts a new message for each one it gets from hanging the
        // test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && ++n < 10000) {
            // A message taken by either translator must not be dispatched as well, or the key
            // would act twice. The MDI keys come first, so they win over an equal entry in the
            // program's table.
            if (F().client && TranslateMDISysAccel(F().client, &m)) continue;
            if (accel && TranslateAccelerator(frame, accel, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    // Returns copies, so the result remains valid after the log is cleared.
    static std::vector<Heard> Of(UINT msg) {
        std::vector<Heard> out;
        for (const Heard &h : F().heard)
            if (h.msg == msg) out.push_back(h);
        return out;
    }
    // The high word tells the source apart: 0 for a menu choice, 1 for an accelerator. Each
    // comparison adds 0 or 1 to the count.
    static int Commands(UINT id, WORD high) {
        int n = 0;
        for (const Heard &h : F().heard)
            n += h.msg == WM_COMMAND && LOWORD(h.wParam) == id && HIWORD(h.wParam) == high;
        return n;
    }
    // Null means no popup is open, which the tests also use to check that a menu has closed.
    static HWND OpenPopup() { return FindWindow("TesmarMenuPopup", nullptr); }
    // A key with modifiers already held, without the modifier keys' own
    // presses (whose release would also reach the menu bar).
    static void Chord(UINT vk, unsigned modifiers) {
        BackendEvent ev;
        ev.modifiers = modifiers;
        ev.vk = vk;
        ev.type = BackendEventKeyDown;
        BackendInjectEvent(ev);
        // The same event is reused with its modifiers unchanged, so the release still reports them
        // as held.
        ev.type = BackendEventKeyUp;
        BackendInjectEvent(ev);
    }
};

TEST_F(Menus, ItemsAreBuiltChangedAndRead) {
    HMENU bar = CreateMenu(), file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 10, "&Open...\tCtrl+O"));
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 12, "E&xit"));
    // Without MF_BYPOSITION the second argument is a command id, not an index; the next insertion
    // uses an index.
    ASSERT_TRUE(InsertMenu(file, 12, MF_STRING, 11, "&Save"));  // before the command 12
    ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 9, "&New"));  // first
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File"));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, (UINT_PTR)0x12345, "&Bad")) << "not a menu";

    // The resulting order: New, Open, separator, Save, Exit. The separator reports id 0.
    const UINT ids[] = {9, 10, 0, 11, 12};
    ASSERT_EQ(GetMenuItemCount(file), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMenuItemID(file, i), ids[i] ? ids[i] : 0u) << i;
    EXPECT_EQ(GetMenuItemID(bar, 0), (UINT)-1) << "a popup has no command";
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // The length excludes the terminator: 8 characters for "&Open...", one tab and 6 for "Ctrl+O"
    // make 15.
    char text[64];
    EXPECT_EQ(GetMenuString(bar, 10, text, sizeof text, MF_BYCOMMAND), 15)
        << "found inside the popup";
    EXPECT_STREQ(text, "&Open...\tCtrl+O");

    // Here answer is what the call returns, the state before the change, and state is what
    // GetMenuState reports afterwards. The cases depend on their order: item 11 goes from enabled
    // to greyed, to disabled, and back to enabled, each answer being the state left by the case
    // before.
    struct Case {
        const char *what;
        std::function<UINT()> act;
        UINT answer;
        UINT item;
        UINT flags;
        UINT state;
    } cases[] = {
        {"grey by command through the bar", [&] { return EnableMenuItem(bar, 11, MF_GRAYED); }, 0,
         11, MF_BYCOMMAND, MF_GRAYED},
        {"disable without greying", [&] { return EnableMenuItem(file, 11, MF_DISABLED); },
         MF_GRAYED, 11, MF_BYCOMMAND, MF_DISABLED},
        {"enable by position", [&] { return EnableMenuItem(file, 3, MF_BYPOSITION | MF_ENABLED); },
         MF_DISABLED, 11, MF_BYCOMMAND, 0},
        {"check", [&] { return CheckMenuItem(file, 9, MF_CHECKED); }, 0, 0, MF_BYPOSITION,
         MF_CHECKED},
        {"uncheck", [&] { return CheckMenuItem(file, 0, MF_BYPOSITION | MF_UNCHECKED); },
         MF_CHECKED, 9, MF_BYCOMMAND, 0},
        {"grey a whole popup by position",
         [&] { return EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED); }, 0, 0, MF_BYPOSITION,
         MF_GRAYED | MF_POPUP},
        {"missing item", [&] { return EnableMenuItem(bar, 999, MF_GRAYED); }, (UINT)-1, 999,
         MF_BYCOMMAND, (UINT)-1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.act(), c.answer) << c.what;
        // Only the popup case reads from the bar. The missing item's expected state has every bit
        // set, MF_POPUP included, but its flags lack MF_BYPOSITION, so it is still looked up in
        // the file menu.
        HMENU where = c.flags & MF_BYPOSITION && c.state & MF_POPUP ? bar : file;
        EXPECT_EQ(GetMenuState(where, c.item, c.flags), c.state) << c.what;
    }

    ASSERT_TRUE(ModifyMenu(file, 11, MF_STRING, 21, "Save &As..."));
    // The replacement keeps its place at index 3 and takes the new id.
    EXPECT_EQ(GetMenuItemID(file, 3), 21u);
    // Index 1 is Open, which leaves New, the separator, Save As and Exit.
    ASSERT_TRUE(DeleteMenu(file, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_FALSE(DeleteMenu(file, 77, MF_BYCOMMAND));
    // Destroying the bar destroys its popup; both handles are dead.
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(DestroyMenu(bar));
    HMENU fresh = CreatePopupMenu();
    // If handles were reused, code still holding a destroyed menu's handle would silently act on
    // an unrelated new menu.
    EXPECT_NE(fresh, bar) << "a new menu never takes a dead handle";
    EXPECT_NE(fresh, file);
    DestroyMenu(fresh);
}

TEST_F(Menus, AMenuFromResourcesKeepsItsFlags) {
    HMENU menu = LoadMenu(fixture, "Vol");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    char text[64];
    GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
    EXPECT_EQ(GetMenuState(menu, kOpen, MF_BYCOMMAND), 0u);
    EXPECT_EQ(GetMenuState(menu, kSave, MF_BYCOMMAND), (UINT)MF_GRAYED);
    // Disabled and greyed are separate states: this item cannot be chosen but lacks MF_GRAYED,
    // which later decides how it is drawn.
    EXPECT_EQ(GetMenuState(menu, kInactive, MF_BYCOMMAND), (UINT)(MF_DISABLED | MF_CHECKED));
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU recent = GetSubMenu(file, 4);
    ASSERT_NE(recent, nullptr);
    // An empty popup is still a live menu, with a count of 0 rather than the -1 of a dead handle.
    EXPECT_EQ(GetMenuItemCount(recent), 0);
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HELP);
    EXPECT_EQ(LoadMenu(fixture, "NoSuchMenu"), nullptr);
    DestroyMenu(menu);
}

TEST_F(Menus, TheBarRunsWithTheMouse) {
    HMENU menu = LoadMenu(fixture, "Vol");
    MakeFrame(menu);
    RECT bar = BarOnScreen();
    ASSERT_GT(bar.bottom - bar.top, 10);
    struct Case {
        const char *what;
        int row;  // the row of the File popup to click: 0 Open, 2 Save (greyed), 3 Inactive (disabled)
        bool commandExpected;
        UINT id;
    } cases[] = {
        {"enabled item", 0, true, kOpen},
        {"greyed item", 2, false, kSave},
        {"disabled item", 3, false, kInactive},
    };
    for (const Case &c : cases) {
        F().heard.clear();
        bool popupSeen = false;
        // Steps are queued before the press because the menu runs its own loop, and control comes
        // back here only once it has closed.
        Then([&] {
            HWND popup = OpenPopup();
            popupSeen = popup != nullptr;
            if (!popup) return;
            RECT pr;
            GetWindowRect(popup, &pr);
            // Six rows, one of them a separator 8 pixels high, inside a 2-pixel border.
            int h = (pr.bottom - pr.top - 4 - 8) / 5;
            // Aims at the middle of the row, counting the separator at index 1 as 8 pixels. With h
            // = 20, row 0 is hit 12 pixels below the popup's top and row 2 at 2 + 20 + 8 + 10 =
            // 40.
            int y = pr.top + 2 + (c.row >= 2 ? (c.row - 1) * h + 8 : c.row * h) + h / 2;
            Click(pr.left + 20, y);
        });
        // A click on a greyed or disabled item leaves the menu open.
        Then([] {
            if (FindWindow("TesmarMenuPopup", nullptr)) {
                // The first Escape closes the popup, the second leaves the bar. After a successful
                // choice the popup is gone and neither is sent.
                Key(VK_ESCAPE);
                Key(VK_ESCAPE);
            }
        });
        Press(bar.left + 10, bar.top + 5);
        Release(bar.left + 10, bar.top + 5);
        Pump();
        // A step left over from this case would otherwise run inside the next one's menu.
        Steps().steps.clear();
        EXPECT_TRUE(popupSeen) << c.what;
        EXPECT_EQ(Commands(c.id, 0), c.commandExpected ? 1 : 0) << c.what;
        ASSERT_FALSE(Of(WM_INITMENU).empty()) << c.what;
        EXPECT_EQ((HMENU)Of(WM_INITMENU)[0].wParam, menu);
        ASSERT_FALSE(Of(WM_INITMENUPOPUP).empty()) << c.what;
        EXPECT_EQ((HMENU)Of(WM_INITMENUPOPUP)[0].wParam, GetSubMenu(menu, 0));
        auto selects = Of(WM_MENUSELECT);
        ASSERT_FALSE(selects.empty()) << c.what;
        // A high word of 0xFFFF together with a null menu handle is how WM_MENUSELECT reports that
        // the menu has closed.
        EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF)
            << c.what << ": the close notice comes last";
        EXPECT_EQ(selects.back().lParam, 0);
        EXPECT_EQ(OpenPopup(), nullptr) << c.what;
    }
}

TEST_F(Menus, TheBarRunsWithTheKeyboard) {
    HMENU menu = LoadMenu(fixture, "Vol");
    MakeFrame(menu);
    struct Case {
        const char *what;
        std::function<void()> keys;
        UINT id;
        int count;
    } cases[] = {
        {"Alt+F then O",
         [] {
             Key('F', BACKEND_MOD_ALT);
             // Sent as a later step so that the letter arrives when the popup is open to take it
             // as a mnemonic.
             Then([] { Type("o"); });
         },
         kOpen, 1},
        {"Alt, Down, Enter",
         [] {
             // Alt alone only enters the bar; Down then opens the File popup and Enter takes its
             // first item.
             Key(VK_MENU);
             Then([] { Key(VK_DOWN); });
             Then([] { Key(VK_RETURN); });
         },
         kOpen, 1},
        {"Alt+F, Up to Exit, Enter",
         [] {
             Key('F', BACKEND_MOD_ALT);
             // Up from the top of the popup goes round to its last row.
             Then([] { Key(VK_UP); });
             Then([] { Key(VK_RETURN); });
         },
         kExit, 1},
        {"Alt+F, Escape twice",
         [] {
             Key('F', BACKEND_MOD_ALT);
             Then([] { Key(VK_ESCAPE); });
             Then([] { Key(VK_ESCAPE); });
         },
         kOpen, 0},
        {"Alt+H opens Help, Enter chooses About",
         [] {
             Key('H', BACKEND_MOD_ALT);
             // No arrow key is needed: a popup opened from the keyboard starts with its first item
             // selected.
             Then([] { Key(VK_RETURN); });
         },
         kAbout, 1},
    };
    for (const Case &c : cases) {
        F().heard.clear();
        // Each case starts with the frame holding the focus, whatever the previous menu left
        // behind.
        SetFocus(frame);
        c.keys();
        Pump();
        EXPECT_EQ(Commands(c.id, 0), c.count) << c.what;
        EXPECT_EQ(OpenPopup(), nullptr) << c.what;
        Steps().steps.clear();
    }
}

TEST_F(Menus, APopupTrackedAtTheCursor) {
    MakeFrame(nullptr);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 31, "&Red");
    AppendMenu(popup, MF_STRING, 32, "&Green");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 33, "&Blue");
    struct Case {
        const char *what;
        std::function<void()> step;
        int answer;
    } cases[] = {
        {"click the second row",
         [] {
             RECT pr;
             GetWindowRect(FindWindow("TesmarMenuPopup", nullptr), &pr);
             // This popup has no separator, so the height inside the border is simply split by
             // three. With rows of 20 the click lands 2 + 20 + 10 = 32 pixels down, in the second
             // row.
             int h = (pr.bottom - pr.top - 4) / 3;
             Click(pr.left + 20, pr.top + 2 + h + h / 2);
         },
         32},
        {"mnemonic", [] { Type("r"); }, 31},
        {"greyed mnemonic",
         [] {
             Type("b");
             // A greyed item's mnemonic chooses nothing and leaves the menu open, so Escape has to
             // end it.
             Then([] { Key(VK_ESCAPE); });
         },
         0},
        {"click outside", [] { Click(600, 450); }, 0},
    };
    for (const Case &c : cases) {
        F().heard.clear();
        Then(c.step);
        // The call returns only when the menu closes, hence the step queued before it. With
        // TPM_RETURNCMD the result is the chosen id, or 0 for none.
        int r = TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr);
        EXPECT_EQ(r, c.answer) << c.what;
        Pump();
        EXPECT_EQ(Commands(31, 0) + Commands(32, 0), 0) << c.what << ": answered, not posted";
        EXPECT_FALSE(Of(WM_INITMENUPOPUP).empty()) << c.what;
    }
    // Without TPM_RETURNCMD the choice is posted to the owner.
    F().heard.clear();
    Then([] { Type("g"); });
    // Without that flag the result only tells success; the id arrives as a WM_COMMAND once the
    // queue is pumped.
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 100, 100, 0, frame, nullptr));
    Pump();
    EXPECT_EQ(Commands(32, 0), 1);
    DestroyMenu(popup);
}

TEST_F(Menus, AcceleratorsSendCommandsUnlessTheItemIsOff) {
    HMENU menu = LoadMenu(fixture, "Vol");
    MakeFrame(menu);
    F().greyOnInit = nullptr;
    const ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'O', (WORD)kOpen},     {FVIRTKEY | FCONTROL, 'S', (WORD)kSave},
        {FVIRTKEY | FCONTROL, 'I', (WORD)kInactive}, {FVIRTKEY | FALT, VK_BACK, 4113},
        {FVIRTKEY | FSHIFT, VK_INSERT, 4116},        {FVIRTKEY | FCONTROL, 'T', 4138},
        {FVIRTKEY | FCONTROL | FSHIFT, VK_F4, 4201},
    };
    HACCEL accel = CreateAcceleratorTable(table, (int)(sizeof table / sizeof table[0]));
    ASSERT_NE(accel, nullptr);
    // Modifiers must match exactly, neither missing nor extra, and an item that is greyed or
    // merely disabled blocks its key. A command with no menu item has nothing to block it and is
    // sent.
    struct Case {
        const char *what;
        UINT vk;
        unsigned mods;
        UINT id;
        int count;
    } cases[] = {
        {"Ctrl+O", 'O', BACKEND_MOD_CONTROL, kOpen, 1},
        {"O alone", 'O', 0, kOpen, 0},
        {"Ctrl+Shift+O is another key", 'O', BACKEND_MOD_CONTROL | BACKEND_MOD_SHIFT, kOpen, 0},
        {"Ctrl+S on a greyed item", 'S', BACKEND_MOD_CONTROL, kSave, 0},
        {"Ctrl+I on a disabled item", 'I', BACKEND_MOD_CONTROL, kInactive, 0},
        {"Alt+Backspace", VK_BACK, BACKEND_MOD_ALT, 4113, 1},
        {"Shift+Insert", VK_INSERT, BACKEND_MOD_SHIFT, 4116, 1},
        {"Ctrl+T without a menu item", 'T', BACKEND_MOD_CONTROL, 4138, 1},
        {"Ctrl+Shift+F4", VK_F4, BACKEND_MOD_CONTROL | BACKEND_MOD_SHIFT, 4201, 1},
    };
    for (const Case &c : cases) {
        F().heard.clear();
        Chord(c.vk, c.mods);
        Loop(accel);
        EXPECT_EQ(Commands(c.id, 1), c.count) << c.what;
        if (c.count) {
            // The menu is brought up to date first.
            ASSERT_FALSE(F().heard.empty()) << c.what;
            bool initBefore = false;
            for (const Heard &h : F().heard) {
                if (h.msg == WM_INITMENU) initBefore = true;
                // Stops at the first command, so a WM_INITMENU that came after it would not count.
                if (h.msg == WM_COMMAND) break;
            }
            // Only a command the menu holds has a menu to bring up to date.
            if (c.id == kOpen) {
                EXPECT_TRUE(initBefore) << c.what;
            }
        }
    }
    // The item greyed by the program's WM_INITMENUPOPUP is dropped too.
    EnableMenuItem(menu, kSave, MF_ENABLED);
    // The item was just enabled, so only the greying done in FrameProc during WM_INITMENUPOPUP can
    // stop the command. The item's state must therefore be read after that message, not before.
    F().greyOnInit = menu;
    F().heard.clear();
    Key('S', BACKEND_MOD_CONTROL);
    Loop(accel);
    EXPECT_EQ(Commands(kSave, 1), 0) << "greyed while the menu was brought up to date";
    EXPECT_FALSE(Of(WM_INITMENUPOPUP).empty());
    // Nothing is sent while a window holds the capture.
    F().greyOnInit = nullptr;
    F().heard.clear();
    SetCapture(frame);
    Key('O', BACKEND_MOD_CONTROL);
    Loop(accel);
    EXPECT_EQ(Commands(kOpen, 1), 0);
    ReleaseCapture();
    // The same key again, to show that the capture alone held the command back.
    Key('O', BACKEND_MOD_CONTROL);
    Loop(accel);
    EXPECT_EQ(Commands(kOpen, 1), 1);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    EXPECT_FALSE(DestroyAcceleratorTable(accel));
}

TEST_F(Menus, AcceleratorsFromResources) {
    HACCEL accel = LoadAccelerators(fixture, "Vol");
    ASSERT_NE(accel, nullptr);
    MakeFrame(nullptr);
    // Both chords wait in the queue and a single run of the loop handles them. The frame has no
    // menu, so no item can block either one.
    Chord('O', BACKEND_MOD_CONTROL);
    Chord(VK_BACK, BACKEND_MOD_ALT);
    Loop(accel);
    EXPECT_EQ(Commands(kOpen, 1), 1);
    EXPECT_EQ(Commands(4113, 1), 1);
    EXPECT_EQ(LoadAccelerators(fixture, "Missing"), nullptr);
    DestroyAcceleratorTable(accel);
}

TEST_F(Menus, MdiChildrenGetCommandsListAndSystemMenu) {
    HMENU menu = CreateMenu(), window = CreatePopupMenu();
    AppendMenu(window, MF_STRING, 4170, "&Cascade");
    AppendMenu(menu, MF_POPUP, (UINT_PTR)window, "&Window");
    MakeFrame(menu);
    // Naming the Window popup here makes the client append its child list to it, with ids from
    // 4480.
    CLIENTCREATESTRUCT ccs = {window, 4480};
    RECT cr;
    GetClientRect(frame, &cr);
    // Once this is set, FrameProc ends in DefFrameProc and Loop tries the MDI keys.
    F().client =
        CreateWindowEx(0, MDICLIENT_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                       cr.right, cr.bottom, frame, (HMENU)(uintptr_t)1, nullptr, &ccs);
    ASSERT_NE(F().client, nullptr);
    MDICREATESTRUCT mcs = {"MenuTestChild",
                           "First view",
                           nullptr,
                           10,
                           10,
                           200,
                           150,
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           0};
    HWND first = (HWND)SendMessage(F().client, WM_MDICREATE, 0, (LPARAM)&mcs);
    mcs.szTitle = "Second view";
    HWND second = (HWND)SendMessage(F().client, WM_MDICREATE, 0, (LPARAM)&mcs);
    ASSERT_TRUE(first && second);
    Pump();
    // The window list follows the Window popup's own items.
    ASSERT_EQ(GetMenuItemCount(window), 4);
    EXPECT_TRUE(GetMenuState(window, 1, MF_BYPOSITION) & MF_SEPARATOR);
    char text[64];
    GetMenuString(window, 2, text, sizeof text, MF_BYPOSITION);
    // The list adds a number with a mnemonic mark before the child's title.
    EXPECT_STREQ(text, "&1 First view");
    EXPECT_EQ(GetMenuItemID(window, 3), 4481u);
    EXPECT_TRUE(GetMenuState(window, 4481, MF_BYCOMMAND) & MF_CHECKED)
        << "the active child is checked";
    EXPECT_FALSE(GetMenuState(window, 4480, MF_BYCOMMAND) & MF_CHECKED);

    // An accelerator of the frame reaches the active child through the frame.
    const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'R', 5001}, {FVIRTKEY | FCONTROL, VK_F6, 5002}};
    HACCEL accel = CreateAcceleratorTable(table, 2);
    F().childHeard.clear();
    SetFocus(second);
    Key('R', BACKEND_MOD_CONTROL);
    Loop(accel);
    // The command went to the frame first, and FrameProc passed it on because 5001 is at least
    // 5000. Exactly one entry shows that the other child was left out.
    ASSERT_EQ(F().childHeard.size(), 1u);
    EXPECT_EQ(LOWORD(F().childHeard[0].wParam), 5001);
    EXPECT_EQ(HIWORD(F().childHeard[0].wParam), 1);
    EXPECT_EQ((HWND)F().childHeard[0].lParam, second);
    // The MDI keys come before the program's table.
    F().heard.clear();
    Key(VK_F6, BACKEND_MOD_CONTROL);
    Loop(accel);
    // TranslateMDISysAccel takes Ctrl+F6 before the table is consulted, so the active child
    // changes and 5002 is not sent.
    EXPECT_EQ(Commands(5002, 1), 0);
    EXPECT_EQ((HWND)SendMessage(F().client, WM_MDIGETACTIVE, 0, 0), first);

    // The active child's system menu, chosen from the keyboard.
    F().heard.clear();
    // Queued first because the next call runs the menu to its end before returning.
    Then([] { Type("x"); });
    // SC_KEYMENU with '-' opens the active MDI child's system menu, as Alt and minus would.
    SendMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, '-');
    Pump();
    EXPECT_TRUE(IsZoomed(first)) << "Maximize chosen from its system menu";
    bool sysFlag = false;
    for (const Heard &h : Of(WM_MENUSELECT))
        sysFlag = sysFlag || (HIWORD(h.wParam) != 0xFFFF && (HIWORD(h.wParam) & MF_SYSMENU));
    EXPECT_TRUE(sysFlag) << "the frame hears the selection as a system menu's";
    // Opened again, it offers Restore and no longer Maximize.
    HMENU sys = GetSystemMenu(first, FALSE);
    ASSERT_NE(sys, nullptr);
    UINT maximise = 0, restore = 0;
    Then([&] {
        // Read while the menu is open, since opening it is what brings its items in line with the
        // window's state.
        maximise = GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND);
        restore = GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND);
        Key(VK_ESCAPE);
    });
    SendMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, '-');
    Pump();
    EXPECT_EQ(maximise, (UINT)MF_GRAYED) << "already maximised";
    EXPECT_EQ(restore, 0u);
    EXPECT_TRUE(IsZoomed(first)) << "Escape chose nothing";

    // While maximised, the child's restore button sits at the right of the
    // frame's bar, left of its close button.
    RECT bar = BarOnScreen();
    int side = GetSystemMetrics(SM_CYMENU) - 2;
    // Steps left from the bar's end over a 1-pixel margin, the close button and a 2-pixel gap.
    // With a menu height of 20, side is 18, so the restore button's right edge lies 21 pixels in
    // and the click 30 pixels in.
    int restoreRight = bar.right - 1 - side - 2;
    Click(restoreRight - side / 2, bar.top + 1 + side / 2);
    Pump();
    EXPECT_FALSE(IsZoomed(first)) << "restored from the bar";
    DestroyAcceleratorTable(accel);
}

TEST_F(Menus, TheBarLooksRight) {
    HMENU menu = LoadMenu(fixture, "Vol");
    MakeFrame(menu);
    // The picture is for looking at; the checks below use pixels read directly from the screen.
    const char *path = "/tmp/tesmar-h10-menu.png";
    RECT bar = BarOnScreen();
    COLORREF barColour = 0, popupFace = 0;
    // Pixels of the label part of a popup row: {grey text, menu text}.
    struct Inks {
        int grey = 0, black = 0;
    } greyed, disabled;
    // Uses the popup geometry of the mouse test, but holds just for rows below the separator. Only
    // exact colour matches count, so blended edge pixels are ignored, and the scan starts 18
    // pixels in to leave out the column before the label.
    auto scanRow = [](const RECT &pr, int row, Inks *out) {
        int h = (pr.bottom - pr.top - 4 - 8) / 5;
        int top = pr.top + 2 + (row - 1) * h + 8;
        for (int y = top; y < top + h; ++y)
            for (int x = pr.left + 18; x < pr.left + 80; ++x) {
                COLORREF c = ScreenReadPixel(x, y);
                out->grey += c == GetSysColor(COLOR_GRAYTEXT);
                out->black += c == GetSysColor(COLOR_MENUTEXT);
            }
    };
    Then([&] {
        // The screen must be composed while the popup is open, or the pixels read next could
        // predate it.
        WindowComposeNow();
        ScreenSavePng(path);
        // Near the right end of the bar, clear of the labels, so this is plain background.
        barColour = ScreenReadPixel(bar.right - 3, bar.top + 3);
        RECT pr;
        GetWindowRect(OpenPopup(), &pr);
        popupFace = ScreenReadPixel(pr.right - 4, pr.top + 3);
        scanRow(pr, 2, &greyed);
        scanRow(pr, 3, &disabled);
        // Closes the popup only; the next queued step leaves the bar, without which Pump would not
        // return.
        Key(VK_ESCAPE);
    });
    Then([] { Key(VK_ESCAPE); });
    Press(bar.left + 10, bar.top + 5);
    Release(bar.left + 10, bar.top + 5);
    Pump();
    EXPECT_EQ(barColour, GetSysColor(COLOR_MENU));
    EXPECT_EQ(popupFace, GetSysColor(COLOR_MENU));
    EXPECT_GT(greyed.grey, 10) << "a greyed item is dimmed";
    EXPECT_EQ(greyed.black, 0);
    EXPECT_GT(disabled.black, 10) << "a disabled item is drawn as normal";
    EXPECT_EQ(disabled.grey, 0);
}

}  // namespace
