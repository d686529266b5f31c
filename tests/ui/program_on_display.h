// The program as a user runs it, on a virtual X server with the sdl
// backend: settings, the view folder and the hand-off socket in folders of
// the test's own (so a copy the user runs is neither reached nor changed),
// a default view that turns Auto Render on, and screenshots kept in the
// build folder for a person to look at.
#ifndef TESMAR_TESTS_UI_PROGRAM_ON_DISPLAY_H
#define TESMAR_TESTS_UI_PROGRAM_ON_DISPLAY_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/display_session.h"

// Where the view's image lies on the screen: right of the 29-pixel tool
// strip under the active view's navy caption, as wide as the caption less
// the strip; the new view is square.
struct ImageArea {
    int left, top, right, bottom;
    int Pixels() const { return (right - left) * (bottom - top); }
};

inline ImageArea ImageAreaBelow(const display_session::Box &caption) {
    ImageArea a;
    a.left = caption.left + 29;
    a.right = caption.right;
    a.top = caption.bottom;
    a.bottom = a.top + (a.right - a.left);
    return a;
}

struct ProgramOnDisplay {
    std::string xvfb, xdotool, import, convert;
    std::string root, shots, name;
    pid_t server = -1, app = -1;

    // The tools, a private folder and an empty screenshot folder (under the
    // build folder); false when Xvfb, xdotool or ImageMagick is missing.
    bool Prepare(const std::string &shotsUnderBuild) {
        using namespace display_session;
        xvfb = FindProgram("Xvfb");
        xdotool = FindProgram("xdotool");
        import = FindProgram("import");
        convert = FindProgram("convert");
        if (xvfb.empty() || xdotool.empty() || import.empty() || convert.empty()) return false;
        char tmpl[] = "/tmp/tesmar-display-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        root = tmpl;
        shots = std::string(TESMAR_BINARY_DIR) + "/" + shotsUnderBuild;
        RunToEnd({"/bin/rm", "-rf", shots}, {});
        RunToEnd({"/bin/mkdir", "-p", shots}, {});
        return true;
    }

    void End() {
        display_session::Stop(app);
        display_session::Stop(server);
        if (!root.empty()) display_session::RunToEnd({"/bin/rm", "-rf", root}, {});
    }

    static void WriteText(const std::string &path, const std::string &text) {
        FILE *f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    // Starts the server and the program on data/sample.vol; settings holds
    // lines of the settings file beside ViewDir. Every new view applies the
    // default view, so it renders by itself after each change; defaultView
    // may add lines of its own.
    void Start(const std::string &settings, const std::string &defaultView = "") {
        using namespace display_session;
        std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
        std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
        ASSERT_TRUE(Executable(program.c_str())) << program;
        std::string config = root + "/config", runtime = root + "/runtime", views = root + "/views";
        RunToEnd({"/bin/mkdir", "-p", config + "/tesmar", runtime, views}, {});
        RunToEnd({"/bin/chmod", "700", runtime}, {});
        WriteText(config + "/tesmar/tesmar.ini", "[Tesmar]\nViewDir=" + views + "\n" + settings);
        WriteText(views + "/default.tvw", "AutoRender On\n" + defaultView);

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
        std::fflush(stdout);
    }

    bool Shot(const std::string &label, display_session::Image *img) {
        return display_session::Screenshot(import, convert, name, shots + "/" + label + ".png",
                                           img);
    }
    // Screenshots until two in a row are the same: the screen has settled.
    bool ShotSettled(const std::string &label, display_session::Image *img) {
        using namespace display_session;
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
    bool Xdo(const std::vector<std::string> &args) {
        return display_session::XdoTool(xdotool, name, args);
    }
};

#endif
