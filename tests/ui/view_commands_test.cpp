/*
 * Sends menu and tool commands to real view windows and checks what they do to the view, the
 * volume list, the files on disk and the number of renders. Commands run synchronously, so most
 * results are read as soon as Send returns; Pump then handles what was only queued, such as paints
 * and delayed window destruction. Dialogs that a command opens are answered by scripted steps, and
 * message boxes are read from their history. Render counts are compared with a value taken just
 * before the command, since opening a view or building its caches may render too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/view_settings.h"
#include "dialog_answers.h"
#include "dlgdefs.h"
#include "pixmap.h"
#include "platform/message_box.h"
#include "scene/color_tables.h"
#include "scene/remembered_dirs.h"
#include "scene/view_alloc.h"
#include "scene/view_lifecycle.h"
#include "scene/volume_list.h"
#include "transform.h"
#include "view_window_fixture.h"

namespace {

using ViewCommandsTest = ViewWindowFixture;

// Goes to the given view window and not to the frame, and returns only after the command has been
// carried out.
void Send(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Returns -1 for a missing file, which keeps it apart from an empty one.
long FileSize(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// Counts the background erases of a window, which a repaint that was asked
// for without erasing never makes.
WNDPROC g_viewProc = nullptr;
// Set to zero before each command under test, so erases from earlier painting do not count.
int g_erases = 0;
// Passes every message on to the window's own procedure, so counting does not change how the
// window behaves. g_viewProc must hold that procedure while this one is installed.
LRESULT CountErases(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) g_erases++;
    return CallWindowProc(g_viewProc, w, msg, wp, lp);
}

// Close runs inside the procedure of the very window it destroys, so the
// window system destroys that window only after the command returns; its
// view must not reach the freed volume then (the sanitizer build sees it).
TEST_F(ViewCommandsTest, CloseFromTheViewsOwnCommandMovesToTheNeighbourVolume) {
    HWND one = OpenSmall("one.vol");
    View *oneView = CurrentView;
    Volume *oneVolume = oneView->Volume;
    HWND two = OpenSmall("two.vol");
    // The second volume now has two views. Closing it from one of them must take down both
    // windows.
    Command(IDM_DUPLICATE_VIEW);
    Pump();
    HWND twoCopy = ActiveViewWindow;
    ASSERT_NE(twoCopy, two);
    // The volume opened last stands at the head of the list. Closing it therefore removes the
    // head, and the remaining volume must end up with no neighbour on either side.
    ASSERT_EQ(VolumeList->Next, oneVolume);

    MessageBoxSetAnswer(IDNO);
    Send(twoCopy, IDM_CLOSE);
    // The answer No is withdrawn here, so the closes below go through.
    MessageBoxSetAnswer(0);
    Pump();
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text,
              "This will close all views of the current volume, and remove the volume from "
              "memory.  Is that what you want to do?");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "File Close");
    EXPECT_EQ(MessageBoxHistory()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(IsWindow(two) && IsWindow(twoCopy)) << "No keeps the volume";

    Send(twoCopy, IDM_CLOSE);
    // Destruction is finished only while messages are handled, so the windows are checked after
    // the pump and not straight after the command.
    Pump();
    EXPECT_FALSE(IsWindow(two));
    EXPECT_FALSE(IsWindow(twoCopy));
    EXPECT_EQ(VolumeList, oneVolume);
    EXPECT_EQ(oneVolume->Next, nullptr);
    EXPECT_EQ(oneVolume->Prev, nullptr);
    EXPECT_EQ(CurrentView, oneView);
    EXPECT_EQ(CurrentVolume, oneVolume);
    EXPECT_EQ(ActiveViewWindow, one);

    // The last volume: nothing is left to take the focus.
    Send(one, IDM_CLOSE);
    Pump();
    EXPECT_FALSE(IsWindow(one));
    EXPECT_EQ(VolumeList, nullptr);
    EXPECT_EQ(CurrentView, nullptr);
    EXPECT_EQ(CurrentVolume, nullptr);
}

TEST_F(ViewCommandsTest, UndoSwapsThePositionsAndRendersOnlyWithAutoRender) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    Pump();
    // Puts the counting procedure in front of the view's own one, which the call returns.
    g_viewProc = (WNDPROC)SetWindowLongPtr(w, GWLP_WNDPROC, (LONG_PTR)CountErases);
    struct Case {
        int autoRender;
        int renders;
    };
    const Case cases[] = {{1, 1}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.autoRender);
        v->AutoRender = c.autoRender;
        // The same shift goes into Translation and into row 3 of Matrix, so the two stay in
        // agreement within the older position.
        Transform older = v->Transform;
        older.Translation[0] += 0.25f;
        older.Matrix[3][0] += 0.25f;
        // Both positions are kept as copies because the command exchanges the originals. Undo is a
        // full swap, so a second Undo would bring the present position back.
        const Transform current = v->Transform;
        v->UndoTransform = older;
        int before = renders;
        g_erases = 0;
        Send(w, IDM_UNDO);
        EXPECT_EQ(std::memcmp(&v->Transform, &older, sizeof older), 0);
        EXPECT_EQ(std::memcmp(&v->UndoTransform, &current, sizeof current), 0);
        EXPECT_EQ(renders - before, c.renders);
        RECT update;
        // Must be asked before the pump, since painting empties the update region. FALSE keeps the
        // query itself from erasing the background.
        ASSERT_NE(GetUpdateRect(w, &update, FALSE), 0) << "the image is shown again";
        EXPECT_EQ(update.left, 29) << "the tool strip is not repainted";
        Pump();
        // A render repaints as it pleases; the old image is shown again
        // without erasing, so it never flashes black.
        if (!c.autoRender) {
            EXPECT_EQ(g_erases, 0);
        }
    }
    // The window outlives this test body, so it gets its own procedure back.
    SetWindowLongPtr(w, GWLP_WNDPROC, (LONG_PTR)g_viewProc);
}

// A mode button renders only when the flip changes what is shown, and
// only with Auto Render; it always discards the empty-skip table.
TEST_F(ViewCommandsTest, ModeButtonsRenderOnlyWhenTheImageChanges) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    struct Case {
        const char *what;
        int button;
        int planes, isosurfaces;
        uint32_t modes;  // before the press
        int autoRender;
        int renders;
    };
    // Planes and isosurfaces matter only if they exist, and for the volume button only if they are
    // also switched on. The fourth row has a plane but no SliceMode, so the press gives 0 renders;
    // the fifth adds SliceMode and gives 1.
    const Case cases[] = {
        {"volume, nothing else", IDM_TOOL_VOLUME, 0, 0, VolumeMode, 1, 0},
        {"planes, none made", IDM_TOOL_PLANES, 0, 0, VolumeMode, 1, 0},
        {"isosurfaces, none made", IDM_TOOL_ISOSURFACES, 0, 0, VolumeMode, 1, 0},
        {"volume, planes made but hidden", IDM_TOOL_VOLUME, 1, 0, VolumeMode, 1, 0},
        {"volume beside planes", IDM_TOOL_VOLUME, 1, 0, VolumeMode | SliceMode, 1, 1},
        {"volume beside isosurfaces", IDM_TOOL_VOLUME, 0, 1, IsosurfaceMode, 1, 1},
        {"planes made", IDM_TOOL_PLANES, 1, 0, VolumeMode, 1, 1},
        {"isosurfaces made", IDM_TOOL_ISOSURFACES, 0, 1, VolumeMode, 1, 1},
        {"planes made, no Auto Render", IDM_TOOL_PLANES, 1, 0, VolumeMode, 0, 0},
        {"volume beside planes, no Auto Render", IDM_TOOL_VOLUME, 1, 0, VolumeMode | SliceMode, 0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer and its count are set together, as the renderer would otherwise look for
        // entries that are not there. The arrays belong to this test, which frees them at the end
        // of each turn.
        v->SectionPlanes =
            c.planes ? (SectionPlane *)std::calloc(1, sizeof(SectionPlane)) : nullptr;
        v->SectionPlaneCount = c.planes;
        if (c.planes) v->SectionPlanes[0] = {0.5f, PlaneKindZ, 1, 0, 1.0f};
        v->Isosurfaces =
            c.isosurfaces ? (IsosurfaceLevel *)std::calloc(1, sizeof(IsosurfaceLevel)) : nullptr;
        v->IsosurfaceCount = c.isosurfaces;
        if (c.isosurfaces) *v->Isosurfaces = {0.5f, 1.0f, 2, 0};
        v->RenderModes = c.modes;
        v->AutoRender = c.autoRender;
        ViewRenderOrBlink(w, 0);  // builds the render caches
        ASSERT_NE(v->EmptyArray, nullptr);
        // Taken after the caches are built, so a render made for them is not counted as the
        // button's.
        int before = renders;
        Send(w, c.button);
        EXPECT_EQ(renders - before, c.renders);
        // A render builds the table anew at once.
        if (c.renders == 0) {
            EXPECT_EQ(v->EmptyArray, nullptr);
        }
        std::free(v->SectionPlanes);
        std::free(v->Isosurfaces);
        // The pointers and counts are cleared before the pump, so that no paint handled there can
        // reach the freed arrays.
        v->SectionPlanes = nullptr;
        v->Isosurfaces = nullptr;
        v->SectionPlaneCount = v->IsosurfaceCount = 0;
        Pump();
    }
}

TEST_F(ViewCommandsTest, ABuiltInColourTableLeavesTheOpacities) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    // A ramp from 0 to 255/512, just under one half. Dividing by a power of two is exact in single
    // precision, so the values can later be compared for equality.
    for (int i = 0; i < 256; i++) v->AlphaTable[i] = (float)i / 512.0f;
    struct Case {
        int table;
        int autoRender;
        int renders;
    };
    // The first and the last built-in table, which covers both ends of the command range, once
    // with Auto Render and once without.
    const Case cases[] = {{0, 1, 1}, {COLOR_TABLE_COUNT - 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        v->AutoRender = c.autoRender;
        ViewRenderOrBlink(w, 0);  // builds the render caches
        // The address is remembered to show that the command keeps this very table and does not
        // discard it.
        const int32_t *caches = v->EmptyArray;
        ASSERT_NE(caches, nullptr);
        int before = renders;
        Send(w, IDM_COLORTABLE_FIRST + c.table);
        float r[256], g[256], b[256];
        // The expected colours are loaded separately and compared byte for byte with what the
        // command put into the view.
        ColorTablesLoad(IDM_COLORTABLE_FIRST + c.table, r, g, b);
        EXPECT_EQ(std::memcmp(v->RedTable, r, sizeof r), 0);
        EXPECT_EQ(std::memcmp(v->GreenTable, g, sizeof g), 0);
        EXPECT_EQ(std::memcmp(v->BlueTable, b, sizeof b), 0);
        for (int i = 0; i < 256; i++) ASSERT_EQ(v->AlphaTable[i], (float)i / 512.0f) << i;
        EXPECT_EQ(v->EmptyArray, caches) << "the opacities, and so the caches, are as before";
        EXPECT_EQ(renders - before, c.renders);
        Pump();
    }
}

TEST_F(ViewCommandsTest, SaveDataAsWritesByTheNamesKind) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *typed;
        const char *written;  // null: nothing
        long size;            // -1: any
        const char *message;  // null: none
        bool asksFormat;      // HDF asks bytes or floats first
    };
    // The extension alone decides the format. The raw file holds one byte for each voxel of the 8
    // x 8 x 8 volume, 512 bytes. A name with an unknown extension must leave no file behind, only
    // the message.
    const Case cases[] = {
        {"data", "data.HDF", -1, nullptr, true},  // the default extension
        {"bytes.raw", "bytes.raw", 8 * 8 * 8, nullptr, false},
        {"notes.txt", nullptr, 0, "Unrecognized file type", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        MessageBoxHistoryClear();
        std::string folder = root + "/data/";
        DialogAnswers script;
        // The steps answer the dialogs in the order they open. HDF brings up a second dialog, so
        // it needs a second step that presses OK there.
        script.Steps = {[&](HWND d) { TypeNameAndPressOk(d, folder + c.typed); }};
        if (c.asksFormat)
            script.Steps.push_back(
                [](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
        script.Run([&] { Send(w, IDM_SAVE_DATA_AS); });
        // at() throws if no dialog was opened, where plain indexing would read past the end.
        EXPECT_EQ(script.Captions.at(0), "Save Data As");
        if (c.asksFormat) EXPECT_EQ(script.Captions.at(1), "Save HDF Data");
        EXPECT_EQ(script.CancelledOpen, 0);
        if (c.written) {
            long size = FileSize(folder + c.written);
            EXPECT_GT(size, 0);
            if (c.size >= 0) {
                EXPECT_EQ(size, c.size);
            }
        } else {
            EXPECT_EQ(FileSize(folder + c.typed), -1);
        }
        if (c.message) {
            ASSERT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

// A saved view comes back whole; a read renders, with or without Auto
// Render and even after a failure.
TEST_F(ViewCommandsTest, SaveViewAndReadViewGoBothWays) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    v->AutoRender = 0;
    std::string folder = root + "/data/";
    float savedScale = v->Transform.Scale;
    DialogAnswers save;
    save.Steps = {[&](HWND d) { TypeNameAndPressOk(d, folder + "look"); }};
    save.Run([&] { Send(w, IDM_SAVE_VIEW); });
    EXPECT_EQ(save.Captions.at(0), "Save View");
    ASSERT_GT(FileSize(folder + "look.TVW"), 0) << "the default extension";

    // Moves the scale away from the saved value, so that only a real read can bring it back.
    v->Transform.Scale = 0.125f;
    int before = renders;
    DialogAnswers read;
    read.Steps = {[&](HWND d) { TypeNameAndPressOk(d, folder + "look.TVW"); }};
    read.Run([&] { Send(w, IDM_READ_VIEW); });
    EXPECT_EQ(read.Captions.at(0), "Read View");
    EXPECT_FLOAT_EQ(v->Transform.Scale, savedScale);
    EXPECT_EQ(renders - before, 1) << "rendered without Auto Render";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(std::string(ViewDirGet()), root + "/data") << "the folder is remembered";
}

// A saved view of another pixel scale makes a new Pixmap before the
// render; when that cannot be made the view keeps its old image and
// scale, and its window stays.
TEST_F(ViewCommandsTest, ReadingANewPixelScaleMakesANewPixmapOrKeepsTheOld) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    // Creates the file and gives its path. It is then rewritten as a view file with a single
    // setting, the pixel scale.
    std::string file = WriteData("coarse.tvw", {});
    FILE *f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("PixmapBlockSize 4\n", f);
    fclose(f);
    struct Case {
        bool allocationFails;
        int blockSize;
        bool newPixmap;
    };
    // The order matters. The failing turn leaves the scale at 1, which the second turn needs as
    // its starting point; the other way round, the second would begin at 4 and ask for nothing
    // new.
    const Case cases[] = {{true, 1, false}, {false, 4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.allocationFails);
        MessageBoxHistoryClear();
        ASSERT_EQ(v->PixmapBlockSize, 1);
        Pixmap *old = v->Pixmap;
        int oldWidth = old->Width;
        int before = renders;
        // A count of 1 makes the next view allocation fail, and 0 turns the failure off. It is set
        // back right after the command so that nothing later is hit by it.
        ViewAllocFailCountdown = c.allocationFails ? 1 : 0;
        DialogAnswers read;
        read.Steps = {[&](HWND d) { TypeNameAndPressOk(d, file); }};
        read.Run([&] { Send(w, IDM_READ_VIEW); });
        ViewAllocFailCountdown = 0;
        ASSERT_TRUE(IsWindow(w));
        ASSERT_EQ(CurrentView, v);
        EXPECT_EQ(v->PixmapBlockSize, c.blockSize);
        EXPECT_EQ(v->Pixmap != old, c.newPixmap);
        EXPECT_EQ(v->Pixmap->Width, c.newPixmap ? v->WindowWidth / 4 : oldWidth);
        EXPECT_EQ(v->ImageWidth, v->Pixmap->Width);
        // The read renders once in both cases, after a failed allocation with the old Pixmap.
        EXPECT_EQ(renders - before, 1);
        EXPECT_EQ(Messages(), c.allocationFails
                                  ? std::vector<std::string>{"Couldn't allocate view."}
                                  : std::vector<std::string>{});
    }
}

TEST_F(ViewCommandsTest, PixelScaleOneToFourMakesANewPixmap) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    Pixmap *old = v->Pixmap;
    v->PixmapBlockSize = 4;
    ASSERT_EQ(ViewResize(v, v->WindowWidth, v->WindowHeight), 1);
    // Comparing addresses proves something only because the old Pixmap still exists while the new
    // one is made; otherwise the same memory could be handed out again.
    EXPECT_NE(v->Pixmap, old) << "made while the old one still stood";
    // Each pixel of the image covers a block of 4 on the screen. A window 400 wide gets a Pixmap
    // 100 wide that is still displayed at 400.
    EXPECT_EQ(v->Pixmap->Width, v->WindowWidth / 4);
    EXPECT_EQ(v->Pixmap->DisplayWidth, v->WindowWidth);
}

TEST_F(ViewCommandsTest, MergePalettesIsOfferedWithTwoViewsOnAnOctreePalette) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    // The technique is a global setting, so it is restored at the end for the tests that follow.
    int32_t saved = ColorTechnique;
    struct Case {
        int32_t technique;
        int views;
        bool enabled;
    };
    const Case cases[] = {
        {TechniqueOctTree, 1, false},
        {TechniqueOctTree, 2, true},
        {TechniqueOctTreeErrDiff, 2, true},
        {TechniqueStandard, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.technique << " " << c.views);
        // The second view is made once and then serves all later rows, so the row with a single
        // view has to come first.
        if (c.views == 2 && CurrentView->Volume->ViewCount == 1) {
            Command(IDM_DUPLICATE_VIEW);
            Pump();
        }
        ColorTechnique = c.technique;
        // The grey state is worked out when the menu is prepared, so this has to run again after
        // every change of technique.
        MenuInit(GetMenu(FrameWindow));
        EXPECT_EQ((State(IDM_MERGE_PALETTES) & MF_GRAYED) == 0, c.enabled);
    }
    ColorTechnique = saved;
}

}  // namespace
