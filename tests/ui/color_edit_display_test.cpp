// The colour table editor as a user meets it: the program on a virtual X
// server with the sdl backend, Ctrl+M over the view, and a right-button line
// drawn across the graph with xdotool: the dialog shows the grey graph and
// the slice preview, and the line changes the graph. Skipped when Xvfb,
// xdotool or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "support/display_session.h"

namespace {

using namespace display_session;

void WriteText(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// The distinct colours of a sampled area: a render holds many, a blank
// area one or two.
size_t Colours(const Image &img, const Box &b) {
    std::set<unsigned> colours;
    for (int y = b.top; y < b.bottom && y < img.height; y += 2)
        for (int x = b.left; x < b.right && x < img.width; x += 2) colours.insert(img.Pixel(x, y));
    return colours.size();
}

Box AreaOf(int left, int top, int right, int bottom) {
    Box b;
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
    return b;
}

struct ColorEditOnADisplay : ::testing::Test {
    std::string xvfb, xdotool, import, convert;
    std::string root, shots, name;
    pid_t server = -1, app = -1;

    void SetUp() override {
        xvfb = FindProgram("Xvfb");
        xdotool = FindProgram("xdotool");
        import = FindProgram("import");
        convert = FindProgram("convert");
        if (xvfb.empty() || xdotool.empty() || import.empty() || convert.empty())
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
        char tmpl[] = "/tmp/tesmar-cedit-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // The screenshots stay in the build folder for a person to look at.
        shots = std::string(TESMAR_BINARY_DIR) + "/color_edit_display_out";
        RunToEnd({"/bin/rm", "-rf", shots}, {});
        RunToEnd({"/bin/mkdir", "-p", shots}, {});
    }
    void TearDown() override {
        Stop(app);
        Stop(server);
        if (!root.empty()) RunToEnd({"/bin/rm", "-rf", root}, {});
    }
    bool Shot(const std::string &label, Image *img) {
        return Screenshot(import, convert, name, shots + "/" + label + ".png", img);
    }
    bool ShotSettled(const std::string &label, Image *img) {
        Image next;
        if (!Shot(label, img)) return false;
        return WaitFor(
            [&] {
                if (!Shot(label, &next)) return false;
                bool same = Compare(*img, next, 0, 0, img->width, img->height).changed == 0;
                *img = next;
                return same;
            },
            10000);
    }
    bool Xdo(const std::vector<std::string> &args) { return XdoTool(xdotool, name, args); }
};

TEST_F(ColorEditOnADisplay, CtrlMOpensTheEditorAndARightDragDrawsALine) {
    std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
    std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    ASSERT_TRUE(Executable(program.c_str())) << program;
    std::string config = root + "/config", runtime = root + "/runtime", views = root + "/views";
    RunToEnd({"/bin/mkdir", "-p", config + "/tesmar", runtime, views}, {});
    RunToEnd({"/bin/chmod", "700", runtime}, {});
    WriteText(config + "/tesmar/tesmar.ini", "[Tesmar]\nViewDir=" + views + "\n");
    WriteText(views + "/default.tvw", "AutoRender On\n");

    int display = FreeDisplayNumber();
    ASSERT_GE(display, 0) << "no free display number";
    name = ":" + std::to_string(display);
    server = Spawn({xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
    ASSERT_TRUE(
        WaitFor([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10000))
        << "the X server did not start";
    app = Spawn({program, sample},
                {"DISPLAY=" + name, "TESMAR_BACKEND=sdl", "SDL_AUDIODRIVER=dummy",
                 "XDG_CONFIG_HOME=" + config, "XDG_RUNTIME_DIR=" + runtime},
                "");
    std::printf("screenshots: %s\n", shots.c_str());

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
        return Colours(before, image) > 100;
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
    EXPECT_GT(Colours(editor, preview), 3u) << "no slice preview";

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
