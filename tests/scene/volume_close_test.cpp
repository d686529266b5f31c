#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "globals.h"
#include "platform/user.h"
#include "scene/volume_list.h"
#include "view.h"

namespace {

const char FrameClass[] = "TesmarVolumeCloseFrame";
const char kViewClass[] = "TesmarVolumeCloseView";

// The order in which view windows were destroyed, and any destruction
// that would have freed the volume itself.
std::vector<View *> DestroyedViews;
int LastViewDestroyed = 0;

// Stands in for the view window's destruction: with more than one view
// counted it only takes its view out of the volume's list.
void StandInViewDestroy(View *view) {
    Volume *v = view->Volume;
    // A volume with three views would show counts of 3, 2 and 1 on successive calls, so the last
    // would take the else branch unless VolumeClose holds an extra count while it destroys the
    // windows.
    if (v->ViewCount > 1) {
        --v->ViewCount;
        if (v->Views == view) v->Views = view->Next;
    } else {
        ++LastViewDestroyed;  // VolumeClose must never let a window free the volume
    }
    if (view->Prev) view->Prev->Next = view->Next;
    if (view->Next) view->Next->Prev = view->Prev;
    view->Next = view->Prev = nullptr;
    DestroyedViews.push_back(view);
}

LRESULT TestViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCT *>(lParam);
        auto *mcs = static_cast<MDICREATESTRUCT *>(cs->lpCreateParams);
        // For an MDI child, lpCreateParams points to the MDICREATESTRUCT, whose lParam is the View
        // that OpenView passed. WM_DESTROY needs it stored here to find its view.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, mcs->lParam);
    } else if (msg == WM_DESTROY) {
        if (auto *view = reinterpret_cast<View *>(GetWindowLongPtr(hwnd, GWLP_USERDATA)))
            StandInViewDestroy(view);
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class VolumeCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Window classes last for the process while the fixture is rebuilt for each test, and
        // registering a name twice fails, so the flag has to be static.
        static bool registered = false;
        if (!registered) {
            WNDCLASS frame{};
            frame.lpfnWndProc = DefWindowProc;
            frame.lpszClassName = FrameClass;
            ASSERT_TRUE(RegisterClass(&frame));
            WNDCLASS view{};
            view.lpfnWndProc = TestViewProc;
            view.lpszClassName = kViewClass;
            ASSERT_TRUE(RegisterClass(&view));
            registered = true;
        }
        VolumeCloseAll();
        DestroyedViews.clear();
        LastViewDestroyed = 0;
        SavedFrame = FrameWindow;
        SavedClient = MdiClient;
        FrameWindow = CreateWindowEx(0, FrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(FrameWindow, nullptr);
        CLIENTCREATESTRUCT ccs{nullptr, 4480};
        MdiClient = CreateWindowEx(0, MDICLIENT_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 640,
                                   480, FrameWindow, nullptr, nullptr, &ccs);
        ASSERT_NE(MdiClient, nullptr);
    }
    void TearDown() override {
        // The window procedure still reads View objects as their windows die, so volumes and frame
        // go here, before the fixture's Views vector is destroyed.
        VolumeCloseAll();
        CurrentVolume = nullptr;
        DestroyWindow(FrameWindow);
        FrameWindow = SavedFrame;
        MdiClient = SavedClient;
    }

    // A view window on v, linked at the head of its views as a new view is.
    View *OpenView(Volume *v) {
        // Each View is a separate heap object because the window and the volume's list keep its
        // raw address, which must survive growth of the vector.
        Views.push_back(std::make_unique<View>());
        View *view = Views.back().get();
        view->Volume = v;
        view->HasVolume = 1;
        MDICREATESTRUCT mcs{kViewClass,
                            "view",
                            nullptr,
                            CW_USEDEFAULT,
                            CW_USEDEFAULT,
                            256,
                            256,
                            0,
                            reinterpret_cast<LPARAM>(view)};
        view->Window = reinterpret_cast<HWND>(
            SendMessage(MdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        EXPECT_NE(view->Window, nullptr);
        view->Next = v->Views;
        if (v->Views) v->Views->Prev = view;
        v->Views = view;
        ++v->ViewCount;
        return view;
    }

    HWND SavedFrame = nullptr, SavedClient = nullptr;
    std::vector<std::unique_ptr<View>> Views;
};

TEST_F(VolumeCloseTest, ClosingAVolumeDestroysEachOfItsWindowsOnce) {
    // Created first, so v is the list head and closing it has to move VolumeList on to other.
    Volume *other = VolumeCreate(2, 2, 2, "other");
    Volume *v = VolumeCreate(4, 4, 4, "closed");
    ASSERT_TRUE(other && v);
    View *otherView = OpenView(other);
    View *first = OpenView(v);
    View *second = OpenView(v);
    View *third = OpenView(v);
    CurrentVolume = v;

    VolumeClose(v);  // the sanitizer build catches a second free of v

    EXPECT_EQ(DestroyedViews, (std::vector<View *>{third, second, first}))
        << "in list order, newest first";
    EXPECT_EQ(LastViewDestroyed, 0);
    // The View objects belong to the fixture, so Window can still be read after the volume is
    // gone.
    for (View *view : {first, second, third}) EXPECT_FALSE(IsWindow(view->Window));
    EXPECT_TRUE(IsWindow(otherView->Window)) << "another volume's window stays";
    EXPECT_EQ(VolumeList, other);
    EXPECT_EQ(other->Prev, nullptr);
    EXPECT_EQ(CurrentVolume, nullptr);
    EXPECT_EQ(other->Views, otherView);
}

TEST_F(VolumeCloseTest, CloseAllClosesEveryVolumesWindows) {
    Volume *a = VolumeCreate(2, 2, 2, "a");
    Volume *b = VolumeCreate(2, 2, 2, "b");
    ASSERT_TRUE(a && b);
    // With a single view on a, its first destruction would already find a count of 1 unless the
    // count is raised.
    std::vector<View *> opened = {OpenView(a), OpenView(b), OpenView(b)};
    VolumeCloseAll();
    EXPECT_EQ(VolumeList, nullptr);
    EXPECT_EQ(DestroyedViews.size(), 3u);
    EXPECT_EQ(LastViewDestroyed, 0);
    for (View *view : opened) EXPECT_FALSE(IsWindow(view->Window));
}

}  // namespace
