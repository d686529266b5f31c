// Generate Animation to a movie file as the user runs it: the script's frames
// saved as an AVI that an outside prober and decoder read, or as an HDF movie
// read back through the HDF library; names of other kinds asked again; a
// writer that fails says so and leaves no movie behind.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_answers.h"
#include "dlgdefs.h"
#include "formats/avi_outside_read.h"
#include "formats/hdf_movie_images.h"
#include "formats/image_export_fixture.h"
#include "formats/movie_fixture.h"
#include "pixmap.h"
#include "platform/message_box.h"
#include "scene/key_frames.h"
#include "scene/remembered_dirs.h"
#include "ui/anim_commands.h"
#include "ui/anim_movie_save.h"
#include "view_window_fixture.h"

namespace {

using fixture::Bytes;

constexpr int kFrames = 10;  // key frames at 1, 6 and 11
constexpr int kRate = 5;

const char kBadMovieName[] = "Please enter a filename with a valid movie extension";

struct AnimMovieTest : ViewWindowFixture {
    View *view = nullptr;
    HWND window = nullptr;
    fixture::TempDir dir;
    std::string savedDir = ImageDirGet();
    int savedIndex = MovieFilterIndex;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        ASSERT_TRUE(dir.Ok());
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        ImageDirSet(dir.File("").c_str(), 0);
        // Three key frames, each turned and zoomed a little more, so that
        // every frame differs from the one before it.
        view->FramesPerSecond = kRate;
        for (int i = 0; i < 3; ++i) {
            view->Transform.Scale = 0.6f + 0.1f * static_cast<float>(i);
            AnimAddKeyFrame(view);
        }
        MessageBoxHistoryClear();
        renders = 0;
    }
    void TearDown() override {
        ImageDirSet(savedDir.c_str(), 0);
        MovieFilterIndex = savedIndex;
        ViewWindowFixture::TearDown();
    }

    // Generate Animation with Movie File chosen and each name typed in turn
    // into the Save dialogs that follow.
    DialogAnswers Generate(const std::vector<std::string> &names) {
        DialogAnswers answers;
        answers.Steps.push_back([](HWND d) {
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_GENERATE_MOVIE, BN_CLICKED), 0);
            PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        for (const std::string &name : names)
            answers.Steps.push_back([name](HWND d) { TypeNameAndPressOk(d, name); });
        answers.Run([&] { GenerateAnimationCommand(window, view, IDM_GENERATE_ANIMATION); });
        return answers;
    }

    // The view's 24-bit image (bottom row first, blue first) as R, G, B from
    // the top row down.
    Bytes ViewRgbTopDown() const {
        const Pixmap *p = view->Pixmap;
        const int64_t stride = Dib24Stride(p->Width);
        Bytes out;
        for (int y = p->Height - 1; y >= 0; --y)
            for (int x = 0; x < p->Width; ++x) {
                const BYTE *px = p->Image->Bits + stride * y + 3 * x;
                out.insert(out.end(), {px[2], px[1], px[0]});
            }
        return out;
    }
};

// The largest difference of one colour component between two pictures of
// the same size.
int LargestDifference(const Bytes &a, const Bytes &b) {
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

TEST_F(AnimMovieTest, AviPlaysInAnOutsidePlayer) {
    if (!avifix::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    const std::string path = dir.File("spin.avi");
    const DialogAnswers answers = Generate({path});
    EXPECT_EQ(answers.CancelledOpen, 0);
    EXPECT_TRUE(MessageBoxHistory().empty()) << MessageBoxHistory()[0].text;
    EXPECT_EQ(renders, kFrames);
    EXPECT_EQ(view->Movie, nullptr);
    ASSERT_TRUE(imagefix::FileExists(path));

    const int width = view->Pixmap->Width, height = view->Pixmap->Height;
    const auto probe = avifix::Probe(path);
    ASSERT_TRUE(probe.ok) << probe.text;
    const std::vector<std::string> lines = {"codec_name=msrle",
                                            "pix_fmt=pal8",
                                            "width=" + std::to_string(width),
                                            "height=" + std::to_string(height),
                                            "r_frame_rate=" + std::to_string(kRate) + "/1",
                                            "nb_read_frames=" + std::to_string(kFrames)};
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(probe.text.find(line), std::string::npos) << probe.text;
    }

    const Bytes decoded = avifix::DecodedRgb(path, dir.File("frames.rgb"));
    const size_t frameBytes = static_cast<size_t>(3 * width * height);
    ASSERT_EQ(decoded.size(), kFrames * frameBytes);
    // The view is left at the last frame's pose: the movie's last frame is
    // that render through the shared palette, and the frames move.
    const Bytes last(decoded.end() - static_cast<long>(frameBytes), decoded.end());
    EXPECT_LE(LargestDifference(last, ViewRgbTopDown()), 48);
    const Bytes first(decoded.begin(), decoded.begin() + static_cast<long>(frameBytes));
    EXPECT_NE(first, last);
}

TEST_F(AnimMovieTest, HdfMovieReadsBackFrameByFrame) {
    const std::string path = dir.File("spin.hdf");
    Generate({path});
    EXPECT_TRUE(MessageBoxHistory().empty()) << MessageBoxHistory()[0].text;
    EXPECT_EQ(view->Movie, nullptr);
    const int width = view->Pixmap->Width, height = view->Pixmap->Height;

    const std::vector<hdffix::RasterImage> images = hdffix::RasterImages(path);
    ASSERT_EQ(images.size(), static_cast<size_t>(kFrames));
    for (const hdffix::RasterImage &image : images) {
        EXPECT_EQ(image.Width, width);
        EXPECT_EQ(image.Height, height);
        EXPECT_TRUE(image.HasPalette);
    }
    Bytes lastRgb;
    for (unsigned char v : images.back().Indexes) {
        const unsigned char *c = &images.back().Palette[3 * v];
        lastRgb.insert(lastRgb.end(), {c[0], c[1], c[2]});
    }
    EXPECT_LE(LargestDifference(lastRgb, ViewRgbTopDown()), 48);
}

// A name of another kind is refused and asked again; Cancel then ends the
// command before a frame is made.
TEST_F(AnimMovieTest, OtherNamesAreAskedAgain) {
    struct Case {
        const char *what;
        std::vector<std::string> names;
        size_t refusals;
        const char *written;
        int renders;
    } cases[] = {
        {".mov, then .avi", {"spin.mov", "spin.avi"}, 1, "spin.avi", kFrames},
        {"no extension, an image kind, then .HDF",
         {"spin", "spin.bmp", "spin.HDF"},
         2,
         "spin.HDF",
         kFrames},
        {".mov, then Cancel", {"spin.mov"}, 1, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxHistoryClear();
        renders = 0;
        std::vector<std::string> paths;
        for (const std::string &name : c.names) paths.push_back(dir.File(name));
        const DialogAnswers answers = Generate(paths);
        ASSERT_EQ(MessageBoxHistory().size(), c.refusals);
        for (const MessageBoxRecord &m : MessageBoxHistory()) {
            EXPECT_EQ(m.text, kBadMovieName);
            EXPECT_EQ(m.caption, "Generate Animation");
        }
        EXPECT_EQ(renders, c.renders);
        EXPECT_EQ(answers.CancelledOpen, c.written ? 0 : 1);
        if (c.written) {
            EXPECT_TRUE(imagefix::FileExists(dir.File(c.written)));
        }
        for (const std::string &name : c.names) {
            if (!c.written || name != c.written) {
                EXPECT_FALSE(imagefix::FileExists(dir.File(name))) << name;
            }
        }
        EXPECT_EQ(view->Movie, nullptr);
    }
}

// The file type chosen in the movie dialog is where the next one starts.
TEST_F(AnimMovieTest, TheChosenMovieTypeIsRemembered) {
    MovieFilterIndex = 1;
    DialogAnswers answers;
    answers.Steps.push_back([](HWND d) {
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_GENERATE_MOVIE, BN_CLICKED), 0);
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    answers.Steps.push_back([this](HWND d) {
        ChooseFileType(d, 1);
        TypeNameAndPressOk(d, dir.File("spin.hdf"));
    });
    answers.Run([&] { GenerateAnimationCommand(window, view, IDM_GENERATE_ANIMATION); });
    EXPECT_EQ(MovieFilterIndex, 2);
    char path[512];
    LRESULT shownType = -1;
    DialogAnswers again;
    again.Steps.push_back([&](HWND d) {
        shownType = SendDlgItemMessage(d, CDLG_FILE_TYPES, CB_GETCURSEL, 0, 0);
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    again.Run([&] { EXPECT_FALSE(MovieNameAsk(window, path, sizeof path)); });
    EXPECT_EQ(shownType, 1);
}

// A movie that cannot be saved (the disk fills part way, or the folder is
// gone) says so last, in the command's own words, and is freed all the same.
TEST_F(AnimMovieTest, AFailedSaveSaysSoAndFreesTheMovie) {
    struct Case {
        const char *name;
        rlim_t limit;  // 0: none
    } cases[] = {
        {"full.avi", 2000},
        {"full.hdf", 2000},
        {"no/such/folder.avi", 0},
        {"no/such/folder.hdf", 0},
    };
    const int width = 65, height = 48;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> pictures;
        for (int i = 0; i < 3; ++i)
            pictures.push_back(moviefix::MovingPicture(width, height, i, 230));
        view->Movie = moviefix::MovieOf(pictures, width, height, 1, 230).release();
        ASSERT_NE(view->Movie, nullptr);
        MessageBoxHistoryClear();
        const std::string path = dir.File(c.name);
        if (c.limit) {
            imagefix::FileSizeLimit fsize(c.limit);
            ASSERT_TRUE(fsize.Ok());
            MovieSaveAndFree(view, path.c_str());
        } else {
            MovieSaveAndFree(view, path.c_str());
        }
        EXPECT_EQ(view->Movie, nullptr);
        EXPECT_FALSE(imagefix::FileExists(path));
        ASSERT_FALSE(MessageBoxHistory().empty());
        EXPECT_EQ(MessageBoxHistory().back().text, "Error saving movie");
        EXPECT_EQ(MessageBoxHistory().back().caption, "Generate Animation");
    }
}

}  // namespace
