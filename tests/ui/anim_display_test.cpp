// An animation as a new user makes one: the program on a virtual X server
// with the sdl backend and Auto Render on. Key frames are added from the
// Animate menu with the view turned by rotate drags in between; Edit Script
// shows the timeline, whose last knob is dragged on with "Current Frame"
// following it; Preview shows the wireframe of each pose; Generate
// Animation writes spin.avi, which an outside prober and decoder read, its
// last frame being what the view shows at the end. Skipped when Xvfb,
// xdotool or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/avi_outside_read.h"
#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

constexpr unsigned kNavy = 0x000080;

// The dialogs' templates are laid out in units of 1.5 pixels here (the
// dialog font's average character is 6 pixels wide and 12 high).
int Units(int dialogUnits) { return dialogUnits * 3 / 2; }

struct AnimationOnADisplay : ::testing::Test, ProgramOnDisplay {
    Box viewCaption;
    ImageArea area{};

    void SetUp() override {
        if (!Prepare("anim_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }

    bool Key(const std::string &keys) { return Xdo({"key", keys}); }
    bool Click(int x, int y) {
        return Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    bool Menu(const char *letter) { return Key("alt+a") && Key(letter); }

    // The client area's corner of the dialog above the view: its navy
    // caption is the part of the navy below the view's own caption.
    bool DialogOrigin(const Image &img, POINT *origin) const {
        Box b;
        for (int y = viewCaption.bottom; y < img.height / 2; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.Pixel(x, y) == kNavy) {
                    b.left = std::min(b.left, x);
                    b.bottom = std::max(b.bottom, y + 1);
                    ++b.count;
                }
        if (b.count < 2000) return false;
        origin->x = b.left;
        origin->y = b.bottom + 1;
        return true;
    }
    bool WaitForDialog(const std::string &label, Image *shot, POINT *origin) {
        return WaitFor([&] { return Shot(label, shot) && DialogOrigin(*shot, origin); }, 10000) &&
               ShotSettled(label, shot) && DialogOrigin(*shot, origin);
    }
    bool WaitForNoDialog(const std::string &label, Image *shot) {
        POINT unused;
        return WaitFor([&] { return Shot(label, shot) && !DialogOrigin(*shot, &unused); }, 30000) &&
               ShotSettled(label, shot);
    }

    int AreaChanged(const Image &a, const Image &b) const {
        return Compare(a, b, area.left, area.top, area.right, area.bottom).changed;
    }

    // A rotate drag across the middle of the image, as a hand makes it:
    // the press, moves with pauses between them, the release. The view
    // must render itself turned.
    void TurnTheView(const std::string &label, Image *shot) {
        const Image before = *shot;
        const int x = (area.left + area.right) / 2 - 30, y = (area.top + area.bottom) / 2 - 15;
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}));
        for (int i = 1; i <= 10; ++i)
            ASSERT_TRUE(Xdo({"mousemove", std::to_string(x + 6 * i), std::to_string(y + 3 * i),
                             "sleep", "0.03"}));
        ASSERT_TRUE(Xdo({"mouseup", "1"}));
        ASSERT_TRUE(WaitFor(
            [&] {
                return Shot(label, shot) && AreaChanged(before, *shot) > area.Pixels() / 10 &&
                       Compare(before, *shot, area.left, area.top, area.right, area.bottom)
                                   .inverted *
                               10 <
                           AreaChanged(before, *shot);
            },
            20000))
            << "the view did not turn";
        ASSERT_TRUE(ShotSettled(label, shot));
        ASSERT_GT(AreaChanged(before, *shot), area.Pixels() / 10);
    }

    // The pixels of a read-out of the Edit Script dialog: 40 x 14 from its
    // place in the template, which is where its text starts.
    static std::vector<unsigned> ReadOut(const Image &img, POINT origin, int x, int y) {
        std::vector<unsigned> p;
        for (int yy = 0; yy < 14; ++yy)
            for (int xx = 0; xx < 40; ++xx)
                p.push_back(img.Pixel(origin.x + Units(x) + xx, origin.y + Units(y) + yy));
        return p;
    }
    static std::vector<unsigned> CurrentFrame(const Image &img, POINT o) {
        return ReadOut(img, o, 76, 102);
    }
    static std::vector<unsigned> TotalFrames(const Image &img, POINT o) {
        return ReadOut(img, o, 208, 72);
    }
};

TEST_F(AnimationOnADisplay, KeyFramesEditedPreviewedAndGeneratedAsAnAviMovie) {
    if (!avifix::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    ASSERT_NO_FATAL_FAILURE(Start("Wireframe=1\n"));
    Image shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("1-start", &shot)) return false;
            viewCaption = FindColour(shot, kNavy);
            if (viewCaption.count < 1000 || FindColour(shot, 0xFFFFFF).count > 20000) return false;
            const ImageArea a = ImageAreaBelow(viewCaption);
            return ColoursIn(shot, a.left, a.top, a.right, a.bottom) > 100;
        },
        30000))
        << "no view appeared";
    ASSERT_TRUE(ShotSettled("1-start", &shot));
    viewCaption = FindColour(shot, kNavy);
    area = ImageAreaBelow(viewCaption);
    ASSERT_GT(area.right - area.left, 100);

    // Three key frames, the view turned before the second and the third.
    ASSERT_TRUE(Menu("a"));
    ASSERT_NO_FATAL_FAILURE(TurnTheView("2-turned", &shot));
    ASSERT_TRUE(Menu("a"));
    ASSERT_NO_FATAL_FAILURE(TurnTheView("3-turned-again", &shot));
    ASSERT_TRUE(Menu("a"));
    ASSERT_TRUE(ShotSettled("3-turned-again", &shot));
    const Image lastPose = shot;

    // Edit Script: the timeline with a knob at 0, 1 and 2 seconds (5 frames
    // a second), the first one current.
    ASSERT_TRUE(Menu("e"));
    POINT dialog;
    ASSERT_TRUE(WaitForDialog("4-timeline", &shot, &dialog)) << "no Edit Script dialog";
    const int knobRow = dialog.y + Units(8) + 27;
    auto knobX = [&](int frame) { return dialog.x + Units(8) + 8 + 10 * (frame - 1); };
    // A knob, raised or sunken, has white edges; the ticks between are black.
    auto knobAt = [&](const Image &img, int frame) {
        int white = 0;
        for (int y = knobRow - 5; y <= knobRow + 5; ++y)
            for (int x = knobX(frame) - 5; x <= knobX(frame) + 5; ++x)
                white += img.Pixel(x, y) == 0xFFFFFF;
        return white > 4;
    };
    for (int frame = 1; frame <= 16; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(knobAt(shot, frame), frame == 1 || frame == 6 || frame == 11);
    }
    const std::vector<unsigned> firstCurrent = CurrentFrame(shot, dialog);
    const std::vector<unsigned> firstTotal = TotalFrames(shot, dialog);
    EXPECT_NE(firstCurrent, firstTotal) << "current frame 0 reads as total 10";

    // The last knob dragged 40 pixels on: four frames later.
    std::vector<std::string> drag = {"mousemove", std::to_string(knobX(11)),
                                     std::to_string(knobRow), "mousedown", "1"};
    for (int i = 1; i <= 4; ++i) {
        drag.insert(drag.end(), {"sleep", "0.05", "mousemove", std::to_string(knobX(11) + 10 * i),
                                 std::to_string(knobRow)});
    }
    drag.insert(drag.end(), {"sleep", "0.05", "mouseup", "1"});
    ASSERT_TRUE(Xdo(drag));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("5-knob-dragged", &shot) && TotalFrames(shot, dialog) != firstTotal &&
                   CurrentFrame(shot, dialog) == TotalFrames(shot, dialog);
        },
        10000))
        << "Current Frame does not follow the dragged last knob";
    ASSERT_TRUE(ShotSettled("5-knob-dragged", &shot));
    EXPECT_EQ(CurrentFrame(shot, dialog), TotalFrames(shot, dialog));
    EXPECT_NE(CurrentFrame(shot, dialog), firstCurrent);
    EXPECT_FALSE(knobAt(shot, 11));
    EXPECT_TRUE(knobAt(shot, 14) || knobAt(shot, 15) || knobAt(shot, 16));
    ASSERT_TRUE(Click(dialog.x + Units(144 + 27), dialog.y + Units(120 + 7)));  // OK
    ASSERT_TRUE(WaitForNoDialog("6-script-kept", &shot));
    EXPECT_EQ(AreaChanged(lastPose, shot), 0);

    // Preview: the wireframe of each pose over the image, which is left as
    // it was.
    ASSERT_TRUE(Menu("p"));
    Image during;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("7-preview", &during)) return false;
            const Difference d =
                Compare(lastPose, during, area.left, area.top, area.right, area.bottom);
            return d.changed > 200 && d.inverted * 10 > d.changed * 9;
        },
        5000))
        << "no wireframe during the preview";
    EXPECT_TRUE(WaitFor(
        [&] { return Shot("8-after-preview", &shot) && AreaChanged(lastPose, shot) == 0; }, 10000))
        << "the preview did not leave the image as it was";

    // Generate Animation as a movie, saved as spin.avi.
    ASSERT_TRUE(Menu("g"));
    ASSERT_TRUE(WaitForDialog("9-generate", &shot, &dialog)) << "no Generate Animation dialog";
    ASSERT_TRUE(Click(dialog.x + Units(14) + 5, dialog.y + Units(96) + 7));    // Movie File
    ASSERT_TRUE(Click(dialog.x + Units(150 + 27), dialog.y + Units(76 + 7)));  // OK
    const POINT generate = dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("10-save", &shot) && DialogOrigin(shot, &dialog) &&
                   (dialog.x != generate.x || dialog.y != generate.y);
        },
        10000))
        << "no Save dialog";
    const std::string movie = root + "/spin.avi";
    ASSERT_TRUE(Xdo({"type", "--delay", "10", movie}));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitFor([&] { return Exists(movie); }, 30000)) << "no spin.avi";
    ASSERT_TRUE(WaitForNoDialog("11-generated", &shot));

    const int width = area.right - area.left, height = area.bottom - area.top;
    imagefix::CommandOutput probe;
    const std::string counted = "nb_read_frames=";
    ASSERT_TRUE(WaitFor(
        [&] {
            probe = avifix::Probe(movie);
            return probe.ok && probe.text.find(counted) != std::string::npos;
        },
        10000))
        << probe.text;
    // The last key frame stands at 14 to 16 after the drag: as many frames.
    const int count = std::atoi(probe.text.c_str() + probe.text.find(counted) + counted.size());
    EXPECT_GE(count, 13);
    EXPECT_LE(count, 15);
    for (const std::string &line :
         {std::string("codec_name=msrle"), std::string("pix_fmt=pal8"),
          "width=" + std::to_string(width), "height=" + std::to_string(height),
          std::string("r_frame_rate=5/1")}) {
        SCOPED_TRACE(line);
        EXPECT_NE(probe.text.find(line), std::string::npos) << probe.text;
    }
    const fixture::Bytes frames = avifix::DecodedRgb(movie, root + "/spin.rgb");
    const size_t frameBytes = static_cast<size_t>(3 * width * height);
    ASSERT_EQ(frames.size(), static_cast<size_t>(count) * frameBytes);

    // The movie turns, and its last frame is the view as the screen shows
    // it at the end, through the movie's palette.
    const fixture::Bytes first(frames.begin(), frames.begin() + static_cast<long>(frameBytes));
    const fixture::Bytes last(frames.end() - static_cast<long>(frameBytes), frames.end());
    EXPECT_NE(first, last);
    long total = 0;
    int far = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned p = shot.Pixel(area.left + x, area.top + y);
            const size_t i = 3 * (static_cast<size_t>(y) * width + x);
            const int d = std::abs(int(last[i]) - int(p >> 16)) +
                          std::abs(int(last[i + 1]) - int((p >> 8) & 255)) +
                          std::abs(int(last[i + 2]) - int(p & 255));
            total += d;
            far += d > 48;
        }
    EXPECT_LT(total / (width * height), 6);
    EXPECT_LT(far, width * height / 50);
}

}  // namespace
