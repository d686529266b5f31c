// The colour table editor as a user meets it: the program on a virtual X
// server with the sdl backend, Ctrl+M over the view, and a right-button line
// drawn across the graph with xdotool: the dialog shows the grey graph and
// the slice preview, and the line changes the graph. Skipped when Xvfb,
// xdotool or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

Box AreaOf(int left, int top, int right, int bottom) {
    Box b;
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
    return b;
}

struct ColorEditOnADisplay : ::testing::Test, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("color_edit_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

TEST_F(ColorEditOnADisplay, CtrlMOpensTheEditorAndARightDragDrawsALine) {
    ASSERT_NO_FATAL_FAILURE(Start(""));

    // The first render under the view's navy caption.
    Image before;
    Box caption, image;
    auto rendered = [&] {
        if (!Shot("1-before", &before)) return false;
        if (FindColour(before, 0xFFFFFF).count > 20000) return false;  // the splash
        caption = FindColour(before, 0x000080);
        if (caption.count < 1000) return false;
        image = AreaOf(caption.left + 29, caption.bottom, caption.right,
                       caption.bottom + (caption.right - caption.left - 29));
        return ColoursIn(before, image.left, image.top, image.right, image.bottom) > 100;
    };
    ASSERT_TRUE(WaitFor(rendered, 30000)) << "no rendered image appeared";
    ASSERT_TRUE(ShotSettled("1-before", &before));

    // Ctrl+M opens the editor: its graph lies below its caption's left
    // end, the slice preview right of the graph.
    ASSERT_TRUE(Xdo({"mousemove", std::to_string((image.left + image.right) / 2),
                     std::to_string((image.top + image.bottom) / 2), "key", "ctrl+m"}));
    Image editor;
    Box dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("2-editor", &editor)) return false;
            dialog = FindColour(editor, 0x000080);
            return dialog.count > 1000 && dialog.right != caption.right;
        },
        10000))
        << "the editor did not appear";
    ASSERT_TRUE(ShotSettled("2-editor", &editor));
    dialog = FindColour(editor, 0x000080);
    // The view's caption stays navy behind the dialog: the editor's is the
    // one reaching furthest right. Its bottom ends the navy run down its
    // right end; its left lies the dialog's width (312 dialog units, 470
    // pixels at the dialog's font) before its right.
    int top = 0;
    while (top < editor.height && editor.Pixel(dialog.right - 3, top) != 0x000080) ++top;
    while (top < editor.height && editor.Pixel(dialog.right - 3, top) == 0x000080) ++top;
    const int left = dialog.right - 470;
    Box graph = AreaOf(left + 16, top + 16, left + 300, top + 160);
    Box preview = AreaOf(left + 345, top + 20, left + 435, top + 120);
    EXPECT_GT(FindColour(editor, 0x808080).count, graph.Width() * graph.Height() / 2)
        << "no grey graph";
    EXPECT_GT(ColoursIn(editor, preview.left, preview.top, preview.right, preview.bottom), 3u)
        << "no slice preview";

    // A right-button line from the bottom left of the graph to its top
    // right: every value's opacity rises with it.
    int x0 = graph.left + 15, y0 = graph.bottom - 20, x1 = graph.right - 20, y1 = graph.top + 20;
    ASSERT_TRUE(Xdo({"mousemove", std::to_string(x0), std::to_string(y0), "mousedown", "3"}));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(x0 + (x1 - x0) * i / 4),
                         std::to_string(y0 + (y1 - y0) * i / 4)}));
    ASSERT_TRUE(Xdo({"mouseup", "3"}));
    Image drawn;
    ASSERT_TRUE(ShotSettled("4-drawn", &drawn));
    EXPECT_GT(Compare(editor, drawn, graph.left, graph.top, graph.right, graph.bottom).changed, 100)
        << "the graph did not change";
}

}  // namespace
