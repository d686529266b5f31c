#include "ui/clipboard_commands.h"

#include <cstring>

#include "core/error_box.h"
#include "globals.h"
#include "imaging/overlay_burn.h"
#include "imaging/pixmap_buffer.h"
#include "imaging/pixmap_clipboard.h"
#include "pixmap.h"
#include "platform/clipboard.h"
#include "platform/le_bytes.h"
#include "ui/frame_window.h"
#include "view.h"

namespace {

const char kCopyError[] = "Copy Error";
const char kNoMemory[] = "Could not allocate memory for clipboard";
const char kNotOpened[] = "Could not open the clipboard; another window is using it.";
const char kNotTaken[] = "The clipboard did not take the copied view.";

// The 42 floats of a Transform after its flags, in the record's order.
template <typename T, typename F> void EachFloat(T &xf, F f) {
    for (auto &row : xf.Matrix)
        for (auto &v : row) f(v);
    for (auto &row : xf.Rotation)
        for (auto &v : row) f(v);
    for (auto &v : xf.Translation) f(v);
    f(xf.Reserved1);
    f(xf.Scale);
    f(xf.Reserved2);
    for (auto &v : xf.Quat) f(v);
}

bool OverlaysShown(const View *view) {
    return (view->Title.Flags & 1) || (view->Axes.AxesMode & 1);
}

// The image with its overlays burnt in for the time of the copy: the
// image's bytes are kept in a backup (global memory like the blocks beside
// it) and put back after. None when the backup or the bitmap cannot be
// made; the view's image is then as it was too.
HGLOBAL BurntImageDib(View *view, int w, int h) {
    Pixmap *pixmap = view->Pixmap;
    const size_t bytes = (size_t)PixmapStride(pixmap) * (size_t)pixmap->Height;
    HGLOBAL backup = GlobalAlloc(GMEM_FIXED, bytes);
    void *copy = backup ? GlobalLock(backup) : nullptr;
    if (!copy) {
        if (backup) GlobalFree(backup);
        return nullptr;
    }
    std::memcpy(copy, pixmap->Image->Bits, bytes);
    OverlayBurnIntoImage(view, pixmap, 24);
    HGLOBAL dib = PixmapToGlobalDib(pixmap, w, h);
    std::memcpy(pixmap->Image->Bits, copy, bytes);
    GlobalUnlock(backup);
    GlobalFree(backup);
    return dib;
}

// The image as the clipboard's bitmap, at render size. The overlays are
// burnt in only at pixel scale 1, when the image has the window's size;
// the plain picture is made first, so that a burn without room goes
// without its overlays rather than failing the copy.
HGLOBAL ViewImageDib(View *view) {
    Pixmap *pixmap = view->Pixmap;
    if (!pixmap || !pixmap->Image || view->PixmapBlockSize < 1) return nullptr;
    const int w = view->WindowWidth / view->PixmapBlockSize;
    const int h = view->WindowHeight / view->PixmapBlockSize;
    HGLOBAL dib = PixmapToGlobalDib(pixmap, w, h);
    // An image not rendered yet holds no picture: the window shows it
    // black, and so does the copy.
    if (dib && (view->RenderFlags & ImageInvalid)) {
        if (auto *bytes = static_cast<BYTE *>(GlobalLock(dib))) {
            std::memset(bytes + 40, 0, GlobalSize(dib) - 40);
            GlobalUnlock(dib);
        }
        return dib;
    }
    if (!dib || !OverlaysShown(view) || view->PixmapBlockSize != 1) return dib;
    if (HGLOBAL burnt = BurntImageDib(view, w, h)) {
        GlobalFree(dib);
        dib = burnt;
    }
    return dib;
}

HGLOBAL TransformBlock(const Transform &xf) {
    HGLOBAL block = GlobalAlloc(GHND, TransformByteSize);
    if (!block) return nullptr;
    auto *bytes = static_cast<unsigned char *>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    TransformStore(bytes, xf);
    GlobalUnlock(block);
    return block;
}

// Hands both blocks to the clipboard; false when it would not take them,
// with the blocks it did not take freed and nothing of the copy left on it.
bool ClipboardTake(HWND window, HGLOBAL dib, HGLOBAL xform, const char **why) {
    if (!OpenClipboard(window)) {
        GlobalFree(dib);
        GlobalFree(xform);
        *why = kNotOpened;
        return false;
    }
    EmptyClipboard();
    bool ok = SetClipboardData(CF_DIB, dib) != nullptr;
    if (!ok) GlobalFree(dib);
    if (ok && !SetClipboardData(TransformClipFormat, xform)) {
        ok = false;
        EmptyClipboard();
    }
    if (!ok) {
        GlobalFree(xform);
        *why = kNotTaken;
    }
    CloseClipboard();
    return ok;
}

}  // namespace

void TransformStore(unsigned char out[TransformByteSize], const Transform &xf) {
    LeStoreU32(out, xf.Flags);
    unsigned char *at = out + 4;
    EachFloat(xf, [&](float v) {
        LeStoreFloat(at, v);
        at += 4;
    });
}

void TransformLoad(Transform *xf, const unsigned char in[TransformByteSize]) {
    LeReader r = LeReaderOf(in, TransformByteSize);
    xf->Flags = LeGetU32(&r);
    EachFloat(*xf, [&](float &v) { v = LeGetFloat(&r); });
}

void ClipboardCopy(HWND window, View *view) {
    if (!view) return;
    HGLOBAL xform = TransformBlock(view->Transform);
    if (!xform) {
        ErrorBox(kNoMemory, kCopyError);
        return;
    }
    HGLOBAL dib = ViewImageDib(view);
    if (!dib) {
        GlobalFree(xform);
        ErrorBox(kNoMemory, kCopyError);
        return;
    }
    // The message waits until the clipboard is closed again.
    const char *why = nullptr;
    if (!ClipboardTake(window, dib, xform, &why)) ErrorBox(why, kCopyError);
}

int ClipboardPaste(HWND window, View *view) {
    if (!view || !TransformClipFormat || !OpenClipboard(window)) return 0;
    int taken = 0;
    HANDLE block = GetClipboardData(TransformClipFormat);
    // A short block is none of ours: it is refused whole.
    if (block && GlobalSize(block) >= (size_t)TransformByteSize) {
        if (const void *bytes = GlobalLock(block)) {
            Transform xf;
            TransformLoad(&xf, static_cast<const unsigned char *>(bytes));
            GlobalUnlock(block);
            // A rotation in neither form is no transform to take.
            if (xf.Flags & (RotationValid | QuatValid)) {
                view->Transform = xf;
                taken = 1;
            }
        }
    }
    CloseClipboard();
    return taken;
}

bool ClipboardHoldsTransform() {
    return CurrentView && TransformClipFormat && IsClipboardFormatAvailable(TransformClipFormat);
}
