/*
 * Injects file drops as backend events and checks which window receives WM_DROPFILES, what the
 * drop handle answers and when it is released. The fixture's handler copies a drop into a list and
 * then finishes it, and the tests read that list after pumping messages. DropFilesPending counts
 * drops not yet released, so it must be back at 0 once a drop has been handled, refused or lost
 * with its window. One test swaps the handler for one that keeps the handle, to query it before
 * and after its release.
 */
#include <cstring>

#include "platform/dropfiles.h"
#include "window_fixture.h"

namespace {

// A full copy of one drop, since the handle answers nothing after DragFinish.
struct Received {
    HWND hwnd;
    std::vector<std::string> names;
    POINT pt;
    BOOL inClient;
};

class DropFilesTest : public WindowTest {
protected:
    std::vector<Received> received;

    void SetUp() override {
        WindowTest::SetUp();
        Script().handlers[WM_DROPFILES] = [this](HWND h, WPARAM wp, LPARAM) -> LRESULT {
            HDROP drop = (HDROP)wp;
            Received r{h, {}, {}, FALSE};
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            UINT n = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
            for (UINT i = 0; i < n; i++) {
                // Without a buffer the call returns the length without the terminator. For
                // "/a.hdf" that is 6, so the string gets 6 characters and the next call is told 7,
                // the last being the string's own terminator.
                std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
                DragQueryFile(drop, i, &name[0], (UINT)name.size() + 1);
                r.names.push_back(name);
            }
            r.inClient = DragQueryPoint(drop, &r.pt);
            received.push_back(r);
            // Comes after the last query, because it releases the drop.
            DragFinish(drop);
            return 0;
        };
    }

    static void Drop(int x, int y, std::vector<std::string> paths) {
        BackendEvent ev;
        ev.type = BackendEventDropFiles;
        ev.x = x;
        ev.y = y;
        ev.paths = std::move(paths);
        BackendInjectEvent(ev);
    }
};

TEST_F(DropFilesTest, DropGoesToTheAcceptingWindowWithNamesInOrder) {
    HWND popup = Popup(100, 50, 80, 60);
    HWND child = Child(popup, 7, 10, 10, 30, 20);
    HWND other = Popup(10, 150, 50, 50);
    DragAcceptFiles(popup, TRUE);
    const std::vector<std::string> names = {"/data/a.hdf", "/data/b.vxl", "/data/with blank.nc"};
    // Drops are given in screen coordinates, and the expected point is relative to the accepting
    // window. With the popup at 100, 50, a drop at 130, 90 gives 30, 40. The child starts at 110,
    // 60 on the screen, so 115, 65 hits it, but the point is still counted from the popup: 15, 15.
    struct Case {
        const char *what;
        int x, y;
        HWND expected;  // null: nobody gets the drop
        POINT pt;
    } cases[] = {
        {"on the accepting window", 130, 90, popup, {30, 40}},
        {"on its child: the parent takes it", 115, 65, popup, {15, 15}},
        {"on a window that takes no files", 20, 160, nullptr, {}},
        {"on the desktop", 300, 10, nullptr, {}},
    };
    for (const Case &c : cases) {
        received.clear();
        Drop(c.x, c.y, names);
        Pump();
        if (!c.expected) {
            EXPECT_TRUE(received.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(received.size(), 1u) << c.what;
        EXPECT_EQ(received[0].hwnd, c.expected) << c.what;
        EXPECT_EQ(received[0].names, names) << c.what;
        EXPECT_EQ(received[0].pt.x, c.pt.x) << c.what;
        EXPECT_EQ(received[0].pt.y, c.pt.y) << c.what;
        EXPECT_TRUE(received[0].inClient) << c.what;
    }
    (void)child;
    (void)other;
    // Holds for the two drops that nobody took as well.
    EXPECT_EQ(DropFilesPending(), 0);
}

TEST_F(DropFilesTest, DisabledOrWithdrawnWindowsTakeNoDrop) {
    HWND popup = Popup(100, 50, 80, 60);
    DragAcceptFiles(popup, TRUE);
    EnableWindow(popup, FALSE);
    Drop(130, 90, {"/a.hdf"});
    Pump();
    EXPECT_TRUE(received.empty()) << "disabled";
    // Enabled again before acceptance is withdrawn, so that the second refusal has just one
    // possible cause.
    EnableWindow(popup, TRUE);
    DragAcceptFiles(popup, FALSE);
    Drop(130, 90, {"/a.hdf"});
    Pump();
    EXPECT_TRUE(received.empty()) << "no longer accepting";
    EXPECT_EQ(GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(DropFilesPending(), 0);
}

TEST_F(DropFilesTest, MainWindowTakesDropsNobodyElseWants) {
    HWND frame = CreateWindowEx(0, "ScriptWindow", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, nullptr, nullptr, nullptr, nullptr);
    // A precondition: the drop below falls to this window because it is the main one.
    ASSERT_EQ(WindowMainWindow(), frame);
    DragAcceptFiles(frame, TRUE);
    HWND tool = Popup(0, 0, 60, 40);  // on top, at the corner a position-less drop reports
    Drop(0, 0, {"/x.avs"});
    Pump();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, frame);
    EXPECT_EQ(received[0].names, std::vector<std::string>{"/x.avs"});
    (void)tool;
}

TEST_F(DropFilesTest, QueriesCutNamesAndReleasedDropsFindNothing) {
    HWND popup = Popup(100, 50, 80, 60);
    DragAcceptFiles(popup, TRUE);
    HDROP kept = nullptr;
    // Replaces the fixture's handler and does not finish the drop, so the handle stays usable
    // after Pump.
    Script().handlers[WM_DROPFILES] = [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
        kept = (HDROP)wp;
        return 0;
    };
    Drop(130, 90, {"/data/long-name.hdf"});
    Pump();
    ASSERT_TRUE(kept);
    char small[6];
    // Six bytes hold five characters and the terminator, so the name is cut to "/data" and 5 is
    // returned.
    EXPECT_EQ(DragQueryFile(kept, 0, small, sizeof small), 5u);
    EXPECT_STREQ(small, "/data");
    EXPECT_EQ(DragQueryFile(kept, 1, small, sizeof small), 0u) << "index out of range";
    EXPECT_EQ(DragQueryFile(kept, 0, small, 0), 0u);
    EXPECT_EQ(DropFilesPending(), 1);
    DragFinish(kept);
    EXPECT_EQ(DropFilesPending(), 0);
    EXPECT_EQ(DragQueryFile(kept, 0xFFFFFFFFu, nullptr, 0), 0u);
    POINT pt;
    EXPECT_FALSE(DragQueryPoint(kept, &pt));
    DragFinish(kept);  // twice is harmless
}

TEST_F(DropFilesTest, DropForAWindowDestroyedBeforeItsMessageIsReleased) {
    HWND popup = Popup(100, 50, 80, 60);
    DragAcceptFiles(popup, TRUE);
    Drop(130, 90, {"/a.hdf"});
    MSG m;
    // Takes the drop in; its message waits in the queue.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    EXPECT_EQ(DropFilesPending(), 1);
    DestroyWindow(popup);
    Pump();
    // A second window in the same place must receive its own drop and nothing left over from the
    // first.
    HWND next = Popup(100, 50, 80, 60);
    DragAcceptFiles(next, TRUE);
    Drop(130, 90, {"/b.hdf"});
    Pump();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].names, std::vector<std::string>{"/b.hdf"});
    EXPECT_EQ(DropFilesPending(), 0);
}

}  // namespace
