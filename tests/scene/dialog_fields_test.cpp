/*
 * Runs the dialog item helpers against real windows and reads the outcome back through the window
 * calls. Each test gets a fresh parent with children 101, 102 and 103, so one test's hidden or
 * disabled items never reach the next. The float tests write to item 101 and compare its text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/user.h"
#include "scene/dialog_fields.h"

namespace {

const char DialogClass[] = "TesmarDlgItemsTest";

// A window with three child items, standing in for a dialog.
class DlgItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but a class name can be registered only once in a process,
        // so the flag outlives the fixture.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = DialogClass;
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
        // The parent has to be visible itself, because IsWindowVisible is false for a child whose
        // parent is hidden.
        Dialog = CreateWindowEx(0, DialogClass, "items", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(Dialog, nullptr);
        // For a child window the menu argument carries its id, which is what GetDlgItem looks up.
        for (int id : {101, 102, 103})
            ASSERT_NE(CreateWindowEx(0, DialogClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                     Dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                     nullptr, nullptr),
                      nullptr);
    }
    void TearDown() override { DestroyWindow(Dialog); }

    std::string Text(int id) {
        // Much larger than the 63 characters the setter may write, so a cut seen by a test was
        // made by the setter and not here.
        char text[256] = "";
        GetWindowText(GetDlgItem(Dialog, id), text, sizeof text);
        return text;
    }

    HWND Dialog = nullptr;
};

TEST_F(DlgItemsTest, HideShowDisableEnableTouchOnlyTheItem) {
    HWND item = GetDlgItem(Dialog, 102);
    DlgHideItem(Dialog, 102);
    EXPECT_FALSE(IsWindowVisible(item));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Dialog, 101)));
    DlgShowItem(Dialog, 102);
    EXPECT_TRUE(IsWindowVisible(item));

    DlgDisableItem(Dialog, 103);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog, 103)));
    EXPECT_TRUE(IsWindowEnabled(item));
    DlgEnableItem(Dialog, 103);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog, 103)));

    // An id the dialog lacks changes nothing.
    DlgHideItem(Dialog, 999);
    DlgDisableItem(Dialog, 999);
    EXPECT_TRUE(IsWindowVisible(Dialog));
    EXPECT_TRUE(IsWindowEnabled(Dialog));
}

struct SetCase {
    float Value;
    const char *Format;
    const char *Text;
};

const SetCase SetCases[] = {
    {6.5025f, "%g", "6.5025"},
    {1.2f, "%#.2f", "1.20"},
    {-0.0001f, "%g", "-0.0001"},
    {255.0f, "%.0f", "255"},
};

TEST_F(DlgItemsTest, SetFloatPrintsWithTheFormat) {
    for (const SetCase &c : SetCases) {
        DlgSetItemFloat(Dialog, 101, c.Value, c.Format);
        EXPECT_EQ(Text(101), c.Text) << c.Format;
    }
    // 70 characters are cut at 63, never written past the buffer.
    DlgSetItemFloat(Dialog, 101, 1.5f, "%070.3f");
    // The format gives 65 zeros and then 1.500, so the first 63 characters are all zeros.
    EXPECT_EQ(Text(101), std::string(63, '0'));
}

}  // namespace
