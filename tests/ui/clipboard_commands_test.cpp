// Copy and Paste of a view through the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/str_dup.h"
#include "core/transform_math.h"
#include "dlgdefs.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "platform/clipboard.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "scene/view_lifecycle.h"
#include "ui/clipboard_commands.h"
#include "ui/frame_window.h"
#include "view_window_fixture.h"

namespace {

// Gives each test an empty clipboard and puts back the global settings a test may have changed:
// the allocation failures and the system hooks.
struct ClipboardCommandsTest : ViewWindowFixture {
    void SetUp() override {
        ViewWindowFixture::SetUp();
        ClipboardReset();
    }
    void TearDown() override {
        // Comes first, so that the rest of the teardown runs with working allocations even after a
        // test that stopped early.
        GlobalMemSetFailAfter(-1);
        ClipboardSetSystemHooks(ClipboardSystemHooks{});
        ClipboardReset();
        ViewWindowFixture::TearDown();
    }

    // The view's image painted one grey as a finished render, so that
    // burnt-in text stands out, and a title in red.
    static void PrepareImage(View *v, const char *title) {
        Pixmap *p = v->Pixmap;
        std::memset(p->Image->Bits, 0x40, (size_t)PixmapStride(p) * p->Height);
        // A copy of an image still marked invalid comes out black, so the painted grey would not
        // be seen without this.
        v->RenderFlags &= ~ImageInvalid;
        v->Title.Flags |= 1;
        v->Title.Color = RGB(255, 0, 0);
        // The view owns its title text: the old one is freed and the view gets its own copy of the
        // new one.
        free(v->Title.Text);
        v->Title.Text = StrDup(title);
    }

    static std::vector<unsigned char> ImageBytes(const View *v) {
        const Pixmap *p = v->Pixmap;
        return std::vector<unsigned char>(p->Image->Bits,
                                          p->Image->Bits + PixmapStride(p) * p->Height);
    }

    // The bytes of a clipboard format, empty when it holds none.
    static std::vector<unsigned char> Held(UINT format) {
        // The handle still belongs to the clipboard, so its bytes are copied out while the
        // clipboard is open and the block is not freed. A clipboard that cannot be opened also
        // gives an empty result.
        std::vector<unsigned char> out;
        if (!OpenClipboard(nullptr)) return out;
        if (HANDLE h = GetClipboardData(format)) {
            const auto *b = static_cast<const unsigned char *>(GlobalLock(h));
            if (b) out.assign(b, b + GlobalSize(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }

    // Puts the value together byte by byte, so it depends neither on the machine's byte order nor
    // on the alignment of the pointer.
    static uint32_t Le32(const unsigned char *p) {
        return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    }

    // Pixels of the packed bitmap in pure red: the title's colour.
    static int RedPixels(const std::vector<unsigned char> &dib) {
        // The 40-byte header holds the width at offset 4 and the height at offset 8. Rows are
        // padded to a multiple of 4 bytes: 85 pixels take 255 bytes and are stored in 256.
        int w = (int)Le32(&dib[4]), h = (int)Le32(&dib[8]);
        int stride = (3 * w + 3) & ~3, n = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Pixels are stored blue, green, red, so pure red is 0, 0, 255. The grey
                // background has equal bytes and is not counted.
                const unsigned char *px = &dib[40 + (size_t)stride * y + 3 * x];
                n += px[0] == 0 && px[1] == 0 && px[2] == 255;
            }
        return n;
    }

    // Puts a block of these bytes on the clipboard under TesmarXform.
    static void PutTransformBlock(const std::vector<unsigned char> &bytes) {
        HGLOBAL h = GlobalAlloc(GHND, bytes.size());
        // A block of no bytes has nothing to lock.
        if (!bytes.empty()) {
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
            GlobalUnlock(h);
        }
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // Once this succeeds the clipboard owns the block, which is why it is not freed here.
        ASSERT_NE(SetClipboardData(TransformClipFormat, h), nullptr);
        CloseClipboard();
    }
};

TEST_F(ClipboardCommandsTest, PictureAtRenderSizeWithOverlaysOnlyAtPixelScaleOne) {
    HWND w = OpenSmall();
    View *v = CurrentView;
    ASSERT_EQ(v->WindowWidth, 256);
    ASSERT_EQ(v->WindowHeight, 256);
    // The image size is the window's 256 divided by the block size and cut to a whole number: 256
    // / 3 gives 85. The title is expected only where one image pixel is one window pixel.
    struct Case {
        int blockSize, size;
        bool titleBurnt;
    } cases[] = {{2, 128, false}, {1, 256, true}, {3, 85, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blockSize);
        v->PixmapBlockSize = c.blockSize;
        // The new block size takes effect through the resize, so the image is painted only after
        // it.
        ASSERT_EQ(ViewResize(v, 256, 256), 1);
        PrepareImage(v, "Head");
        const std::vector<unsigned char> before = ImageBytes(v);
        SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_COPY, 0), 0);
        EXPECT_TRUE(MessageBoxHistory().empty());
        std::vector<unsigned char> dib = Held(CF_DIB);
        ASSERT_GE(dib.size(), 40u);
        EXPECT_EQ(Le32(&dib[4]), (uint32_t)c.size);
        EXPECT_EQ(Le32(&dib[8]), (uint32_t)c.size);
        // For 85 pixels a row is 256 bytes, so the block has 40 + 256 * 85 = 21800 bytes. The 85
        // case is the one where the row padding counts.
        EXPECT_EQ(dib.size(), 40u + (size_t)((3 * c.size + 3) & ~3) * c.size);
        EXPECT_EQ(RedPixels(dib) > 0, c.titleBurnt);
        EXPECT_EQ(ImageBytes(v), before) << "the view's own image is not changed";
        std::vector<unsigned char> xform = Held(TransformClipFormat);
        ASSERT_EQ(xform.size(), 172u);
        unsigned char expected[TransformByteSize];
        TransformStore(expected, v->Transform);
        EXPECT_EQ(std::memcmp(xform.data(), expected, sizeof expected), 0);
        EXPECT_EQ(GetClipboardOwner(), w);
    }
}

// The window paints a view black until its first render; its image holds
// no picture yet, and the copy is black too.
TEST_F(ClipboardCommandsTest, AnImageNotRenderedYetIsCopiedBlack) {
    HWND w = OpenSmall();
    View *v = CurrentView;
    PrepareImage(v, "Head");
    // Set after PrepareImage, which clears the flag. The grey bytes stay in the buffer, so a copy
    // that ignored the flag would give 0x40 instead of 0.
    v->RenderFlags |= ImageInvalid;
    SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_COPY, 0), 0);
    std::vector<unsigned char> dib = Held(CF_DIB);
    ASSERT_GT(dib.size(), 40u);
    EXPECT_EQ(std::vector<unsigned char>(dib.begin() + 40, dib.end()),
              std::vector<unsigned char>(dib.size() - 40, 0));
    // The transform does not depend on a finished picture and is copied all the same.
    EXPECT_EQ(Held(TransformClipFormat).size(), 172u);
}

TEST_F(ClipboardCommandsTest, TransformTravelsLittleEndianFieldByField) {
    Transform xf;
    // Clears padding and unset fields too, since the round trip at the end compares the whole
    // struct byte by byte.
    std::memset(&xf, 0, sizeof xf);
    xf.Flags = RotationValid | QuatValid;
    xf.Matrix[0][1] = 2.0f;
    xf.Rotation[2][2] = -1.0f;
    xf.Translation[1] = 0.25f;
    xf.Scale = 0.5f;
    xf.Quat[3] = 1.0f;
    unsigned char b[TransformByteSize];
    TransformStore(b, xf);
    // Offsets are in bytes with 4 bytes to a field: Flags at 0, so Matrix[0][0] is at 4 and
    // Matrix[0][1] at 8. The last field starts at 168 and ends the block at 172. The values differ
    // from each other, so swapped fields would show.
    struct Field {
        int offset;
        uint32_t bits;
    } fields[] = {
        {0, 5},             // Flags
        {8, 0x40000000},    // Matrix[0][1] = 2
        {108, 0xBF800000},  // Rotation[2][2] = -1
        {136, 0x3E800000},  // Translation[1] = 0.25
        {148, 0x3F000000},  // Scale = 0.5
        {168, 0x3F800000},  // Quat z = 1
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.offset);
        EXPECT_EQ(Le32(b + f.offset), f.bits);
    }
    Transform back;
    TransformLoad(&back, b);
    EXPECT_EQ(std::memcmp(&back, &xf, sizeof xf), 0);
}

TEST_F(ClipboardCommandsTest, PasteGivesAnotherViewTheTransformAndLeavesItsUndo) {
    HWND first = OpenSmall();
    View *source = CurrentView;
    // Changed before the copy, so that the transform travelling through the clipboard is not
    // simply the one a new view starts with.
    XformScale(1.5f, &source->Transform);
    source->Transform.Translation[0] = 0.125f;
    SendMessage(first, WM_COMMAND, MAKEWPARAM(IDM_COPY, 0), 0);
    Command(IDM_DUPLICATE_VIEW);
    Pump();
    View *other = CurrentView;
    ASSERT_NE(other, source);
    struct Case {
        int autoRender, renders;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.autoRender);
        other->AutoRender = c.autoRender;
        // A quarter turn about the z axis. It is applied again in each case, because the paste
        // before it left both views with equal transforms.
        const float turn[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
        XformRotate(turn, &other->Transform);
        Transform undo = other->Transform;
        // Makes the undo differ from the view's current transform, so a paste that saved the
        // current one as undo would be noticed.
        undo.Translation[2] = 0.75f;
        other->UndoTransform = undo;
        int before = renders;
        SendMessage(other->Window, WM_COMMAND, MAKEWPARAM(IDM_PASTE, 0), 0);
        EXPECT_EQ(std::memcmp(&other->Transform, &source->Transform, sizeof(Transform)), 0);
        EXPECT_EQ(std::memcmp(&other->UndoTransform, &undo, sizeof undo), 0);
        // Counted before the Pump below, so the render has to happen within the paste command
        // itself: one with AutoRender on, none with it off.
        EXPECT_EQ(renders - before, c.renders);
        Pump();
    }
}

TEST_F(ClipboardCommandsTest, PasteTakesOnlyAWholeTransformBlock) {
    OpenSmall();
    View *v = CurrentView;
    Transform wanted = v->Transform;
    // Twice the view's scale, so a paste that is taken shows in the Scale field.
    XformScale(2.0f, &wanted);
    unsigned char bytes[TransformByteSize];
    TransformStore(bytes, wanted);
    // A block is taken when it has at least 172 bytes and its flags announce a rotation; bytes
    // beyond the 172 are ignored.
    struct Case {
        const char *name;
        size_t size;
        uint32_t flags;
        int taken;
    } cases[] = {
        {"one byte short", 171, RotationValid, 0},
        {"empty", 0, RotationValid, 0},
        {"no rotation in either form", 172, MatrixValid, 0},
        {"whole", 172, RotationValid | QuatValid, 1},
        {"longer than needed", 200, RotationValid, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transform kept = v->Transform;
        std::vector<unsigned char> block(bytes, bytes + sizeof bytes);
        // Flags are stored low byte first, so the first byte alone is enough to replace these
        // small values.
        block[0] = (unsigned char)c.flags;
        // Cuts the block to 171 or 0 bytes, or pads it: the 200-byte case gets 28 filler bytes of
        // 0xEE at its end.
        block.resize(c.size, 0xEE);
        PutTransformBlock(block);
        EXPECT_EQ(ClipboardPaste(v->Window, v), c.taken);
        if (c.taken) {
            EXPECT_EQ(v->Transform.Flags, c.flags);
            EXPECT_EQ(v->Transform.Scale, wanted.Scale);
        } else {
            EXPECT_EQ(std::memcmp(&v->Transform, &kept, sizeof kept), 0);
        }
        // Each case starts from the same transform, whether the last paste was taken or not.
        v->Transform = kept;
    }
    ClipboardReset();
    EXPECT_EQ(ClipboardPaste(v->Window, v), 0) << "an empty clipboard";
    EXPECT_EQ(ClipboardPaste(v->Window, nullptr), 0);
}

// The copy allocates the transform block, the bitmap, then the pixel
// backup and the bitmap with the overlays burnt in: each failing in turn
// (and every allocation after it).
TEST_F(ClipboardCommandsTest, AllocationFailuresLeaveClipboardAndImageAsTheyWere) {
    HWND w = OpenSmall();
    View *v = CurrentView;
    PrepareImage(v, "Head");
    PutTransformBlock(std::vector<unsigned char>(172, 1));
    const std::vector<unsigned char> image = ImageBytes(v);
    // failAfter is the number of allocations that still succeed. With 2, the transform block and
    // the bitmap are made and the pixel backup fails, so the picture is copied without its title.
    // Only the first two allocations are needed for a copy.
    struct Case {
        const char *name;
        int failAfter;
        bool copied, titleBurnt;
    } cases[] = {
        {"transform block", 0, false, false},
        {"bitmap", 1, false, false},
        {"pixel backup: copied without the title", 2, true, false},
        {"burnt bitmap: copied without the title", 3, true, false},
        {"nothing fails", 4, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        // Stands for an earlier copy that a failed one must leave in place. It allocates a block
        // itself, so it comes before the failures are switched on.
        PutTransformBlock(std::vector<unsigned char>(172, 1));
        // Counted with the old block already on the clipboard: an equal count afterwards means the
        // failed copy freed its own blocks and kept the old one.
        const int live = GlobalMemLiveBlocks();
        GlobalMemSetFailAfter(c.failAfter);
        ClipboardCopy(w, v);
        GlobalMemSetFailAfter(-1);
        // Holds in every case, also when the title was burnt in: the pixels are put back after the
        // copy.
        EXPECT_EQ(ImageBytes(v), image);
        if (c.copied) {
            EXPECT_TRUE(MessageBoxHistory().empty());
            std::vector<unsigned char> dib = Held(CF_DIB);
            ASSERT_FALSE(dib.empty());
            EXPECT_EQ(RedPixels(dib) > 0, c.titleBurnt);
            EXPECT_EQ(Held(TransformClipFormat).size(), 172u);
        } else {
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text, "Could not allocate memory for clipboard");
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Copy Error");
            EXPECT_EQ(Held(TransformClipFormat), std::vector<unsigned char>(172, 1));
            EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
            EXPECT_EQ(GlobalMemLiveBlocks(), live) << "nothing is left allocated";
        }
    }
}

// The clipboard refusing the copy: held open by another window, or
// refusing the transform's format after it took the picture.
TEST_F(ClipboardCommandsTest, RefusedCopyFreesBothBlocksAndSaysSo) {
    HWND w = OpenSmall();
    View *v = CurrentView;
    const UINT format = TransformClipFormat;
    struct Case {
        const char *name;
        bool holdOpen;
        UINT transformFormat;
        const char *text;
    } cases[] = {
        {"held open", true, format, "Could not open the clipboard; another window is using it."},
        {"format refused", false, 0, "The clipboard did not take the copied view."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        PutTransformBlock(std::vector<unsigned char>(172, 1));
        const int live = GlobalMemLiveBlocks();
        if (c.holdOpen) {
            ASSERT_TRUE(OpenClipboard(nullptr));
        }
        // Format 0 is refused, so the transform fails after the picture was accepted. The old
        // block was placed under the real format before this, and the real format is restored
        // right after the copy because the checks use it.
        TransformClipFormat = c.transformFormat;
        ClipboardCopy(w, v);
        TransformClipFormat = format;
        // Held opens the clipboard itself and would return nothing while this test still has it
        // open.
        if (c.holdOpen) CloseClipboard();
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, c.text);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Copy Error");
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "no half copy";
        if (c.holdOpen) {
            EXPECT_EQ(GlobalMemLiveBlocks(), live);
            EXPECT_EQ(Held(TransformClipFormat), std::vector<unsigned char>(172, 1));
        } else {
            // One block fewer than before: the old one went when the clipboard was emptied, and
            // the two new ones were freed as well. In the other case the clipboard was never
            // emptied, so the count is unchanged.
            EXPECT_EQ(GlobalMemLiveBlocks(), live - 1)
                << "the emptied clipboard freed the old block";
        }
    }
}

bool g_replaced = false;
// Answers true once for each time the flag is set, like a single copy made by another program. The
// flag is a global because the hook is a plain function.
bool ReplacedElsewhere() {
    bool r = g_replaced;
    g_replaced = false;
    return r;
}

TEST_F(ClipboardCommandsTest, PasteIsGreyedUnlessTheClipboardHoldsATransform) {
    HWND w = OpenSmall();
    HMENU bar = GetMenu(FrameWindow);
    // MenuInit brings the greying up to date, so it runs before each look at the item; otherwise
    // the state could be from an earlier clipboard.
    auto pasteGreyed = [&] {
        MenuInit(bar);
        return (GetMenuState(bar, IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(pasteGreyed()) << "nothing copied yet";
    SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_COPY, 0), 0);
    EXPECT_FALSE(pasteGreyed());
    ClipboardSystemHooks hooks{};
    hooks.replacedElsewhere = ReplacedElsewhere;
    ClipboardSetSystemHooks(hooks);
    // Set only after the hook is installed, so the next menu update is the one that learns of the
    // foreign copy and drops the transform.
    g_replaced = true;
    EXPECT_TRUE(pasteGreyed()) << "another program copied";
    // The accelerator of a greyed item does nothing either.
    XformScale(3.0f, &CurrentView->Transform);
    // The view now differs from the transform copied earlier, so a paste that still went through
    // would change it back and fail the comparison.
    Transform changed = CurrentView->Transform;
    SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_PASTE, 0), 0);
    EXPECT_EQ(std::memcmp(&CurrentView->Transform, &changed, sizeof changed), 0);
}

}  // namespace
