// An isosurface added as a user adds one: the program on a virtual X
// server with the sdl backend, a view that shows isosurfaces and renders
// by itself, Ctrl+I over the view, New Surface (the button that has the
// focus) by Space, Tab to the Value field and Enter for OK; the
// view renders again with the surface in it. Skipped when Xvfb, xdotool or
// ImageMagick is not installed.
#include <gtest/gtest.h>

#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

struct IsosurfaceOnADisplay : ::testing::Test, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("isosurface_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

TEST_F(IsosurfaceOnADisplay, CtrlINewSurfaceAndOkRenderTheSurface) {
    ASSERT_NO_FATAL_FAILURE(Start("", "IsosurfaceMode On\n"));

    Image before;
    Box caption, image;
    auto rendered = [&] {
        if (!Shot("1-before", &before)) return false;
        if (FindColour(before, 0xFFFFFF).count > 20000) return false;  // the splash
        caption = FindColour(before, 0x000080);
        if (caption.count < 1000) return false;
        image.left = caption.left + 29;
        image.right = caption.right;
        image.top = caption.bottom;
        image.bottom = caption.bottom + (caption.right - caption.left - 29);
        return ColoursIn(before, image.left, image.top, image.right, image.bottom) > 100;
    };
    ASSERT_TRUE(WaitFor(rendered, 30000)) << "no rendered image appeared";
    ASSERT_TRUE(ShotSettled("1-before", &before));

    ASSERT_TRUE(Xdo({"mousemove", std::to_string((image.left + image.right) / 2),
                     std::to_string((image.top + image.bottom) / 2), "key", "ctrl+i"}));
    Image dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("2-dialog", &dialog)) return false;
            Box navy = FindColour(dialog, 0x000080);
            return navy.count > 1000 && navy.right != caption.right;
        },
        10000))
        << "the Isosurfaces dialog did not appear";
    ASSERT_TRUE(Xdo({"key", "space"}));
    Image added;
    ASSERT_TRUE(ShotSettled("3-new-surface", &added));
    EXPECT_GT(Compare(dialog, added, 0, 0, dialog.width, dialog.height).changed, 20)
        << "New Surface showed nothing";
    // Past Delete, Auto... and Delete All to the Value field, where Enter
    // is the dialog's OK.
    ASSERT_TRUE(Xdo({"key", "Tab", "Tab", "Tab", "Tab", "Return"}));

    // The view renders again, the surface now in front of the volume.
    Image after;
    Difference changed;
    bool rerendered = WaitFor(
        [&] {
            if (!Shot("4-after", &after)) return false;
            if (FindColour(after, 0x000080).right != caption.right) return false;
            changed = Compare(before, after, image.left, image.top, image.right, image.bottom);
            return changed.changed > (image.right - image.left) * (image.bottom - image.top) / 20;
        },
        30000);
    ASSERT_TRUE(rerendered) << "the view did not render the surface: " << changed.changed
                            << " pixels changed";
    ASSERT_TRUE(ShotSettled("4-after", &after));
    EXPECT_GT(ColoursIn(after, image.left, image.top, image.right, image.bottom), 20u);

    // Ctrl+G opens Range over the same view; Escape leaves it, the view
    // unchanged.
    ASSERT_TRUE(Xdo({"mousemove", std::to_string((image.left + image.right) / 2),
                     std::to_string((image.top + image.bottom) / 2), "key", "ctrl+g"}));
    Image range;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("5-range", &range)) return false;
            Box navy = FindColour(range, 0x000080);
            return navy.count > 1000 && navy.right != caption.right;
        },
        10000))
        << "the Range dialog did not appear";
    ASSERT_TRUE(ShotSettled("5-range", &range));
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    Image closed;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("6-closed", &closed) && FindColour(closed, 0x000080).right == caption.right;
        },
        10000));
    ASSERT_TRUE(ShotSettled("6-closed", &closed));
    EXPECT_EQ(Compare(after, closed, image.left, image.top, image.right, image.bottom).changed, 0);
}

}  // namespace
