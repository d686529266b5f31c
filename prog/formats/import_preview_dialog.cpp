/*
 * Draws one layer of a described file at a time, in false colours, inside a dialog frame.
 * WM_INITDIALOG builds a PreviewState, keeps it in DWLP_USER and draws layer 0; painting and
 * scrolling find it there until FreeState releases it. Each layer takes one path,
 * ReadAndDrawLayer: file to bytes, bytes through the colour table to the Pixmap, which WM_PAINT
 * then draws. The palette is frozen while the state lives, except during the drawing itself.
 */
#include "formats/import_preview_dialog.h"

#include <cstdint>
#include <new>
#include <vector>

#include "core/error_box.h"
#include "core/float_to_int.h"
#include "dlgdefs.h"
#include "formats/raw_import.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "imaging/pixmap_buffer.h"
#include "imaging/pixmap_draw.h"
#include "import_template.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/user.h"
#include "scene/color_tables.h"

namespace {

// Owned by the dialog through DWLP_USER from creation to its end.
struct PreviewState {
    // Borrowed from whoever opens the dialog, so it must outlive the dialog; FreeState does not
    // release it.
    const ImportTemplate *Template = nullptr;
    // Owned, but with no destructor to free it: FreeState must call PixmapFree before it deletes
    // the state.
    Pixmap *Image = nullptr;
    std::vector<uint32_t> Colours;
    // Nx * Ny voxel bytes, used again for each layer.
    std::vector<unsigned char> Layer;
    // The layer in Image; it moves only after a layer has been read and drawn.
    int Current = 0;
    RECT Where = {0, 0, 0, 0};
};

PreviewState *StateOf(HWND dialog) {
    return reinterpret_cast<PreviewState *>(GetWindowLongPtr(dialog, DWLP_USER));
}

// May run twice for one dialog, from EndPreview and again from WM_DESTROY. Clearing DWLP_USER
// makes the second call find null and return.
void FreeState(HWND dialog) {
    PreviewState *st = StateOf(dialog);
    if (!st) return;
    SetWindowLongPtr(dialog, DWLP_USER, 0);
    PixmapFree(st->Image);
    delete st;
    PaletteUnfreeze();
}

// The state is deleted here, so a PreviewState pointer held by the caller must not be used
// afterwards.
void EndPreview(HWND dialog, INT_PTR result) {
    FreeState(dialog);
    PaletteUnfreeze();  // also when the state was never made
    EndDialog(dialog, result);
}

// The image frame's inside, in the dialog's coordinates.
RECT ImageRect(HWND dialog) {
    RECT r = {0, 0, 0, 0};
    HWND frame = GetDlgItem(dialog, IDC_PREVIEW_IMAGE);
    if (!frame) return r;
    GetClientRect(frame, &r);
    // Leaves a margin of one pixel on each side: a client area of 200 by 150 gives corners (1,1)
    // and (199,149), an area of 198 by 148.
    POINT corners[2] = {{r.left + 1, r.top + 1}, {r.right - 1, r.bottom - 1}};
    MapWindowPoints(frame, dialog, corners, 2);
    r.left = corners[0].x;
    r.top = corners[0].y;
    // However small the frame is, the area stays at least one pixel wide and high, because
    // PixmapCreate gets its size.
    r.right = corners[1].x > corners[0].x ? corners[1].x : corners[0].x + 1;
    r.bottom = corners[1].y > corners[0].y ? corners[1].y : corners[0].y + 1;
    return r;
}

// The tables and the Pixmap; false when one of them cannot be had.
bool MakeTables(PreviewState *st, const ImportTemplate *t, const RECT &where) {
    try {
        st->Colours.resize(256);
        // Each factor is widened before the product: 50000 by 50000 is 2,500,000,000, too large
        // for an int.
        st->Layer.resize(static_cast<size_t>(t->Nx) * static_cast<size_t>(t->Ny));
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (int i = 0; i < 256; ++i) st->Colours[static_cast<size_t>(i)] = PreviewHueColour(i);
    st->Image = PixmapCreate(t->Nx, t->Ny, where.right - where.left, where.bottom - where.top);
    if (!st->Image) return false;
    st->Image->Palette.Technique = TechniqueStandard;
    return true;
}

// Rows of the file run upwards in the picture, as in every view.
bool ReadAndDrawLayer(PreviewState *st, int k) {
    const ImportTemplate *t = st->Template;
    // The slice is read before the Pixmap is touched, so after a failure the picture and Current
    // still belong to the previous layer.
    if (!ImportReadSlice(st->Layer.data(), t, k)) return false;
    const unsigned char *byte = st->Layer.data();
    // The bytes are taken in file order while the target row counts down: with Ny 3, row 0 lands
    // on y 2 and row 2 on y 0.
    for (int y = 0; y < t->Ny; ++y)
        for (int x = 0; x < t->Nx; ++x)
            PixmapSetPixel(st->Image, x, t->Ny - 1 - y, st->Colours[*byte++]);
    st->Current = k;
    return true;
}

BOOL CreatePreview(HWND dialog, const ImportTemplate *t) {
    if (!t || !ImportTemplateValid(t)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Failures after this point leave through EndPreview, which lifts the freeze; the test above
    // comes earlier and needs only EndDialog.
    PaletteFreeze();
    PreviewState *st = new (std::nothrow) PreviewState;
    if (!st) {
        ErrorBox("Couldn't allocate lookup or data tables.", nullptr);
        EndPreview(dialog, 0);
        return TRUE;
    }
    // Stored before the tables are made, so that EndPreview can find and free a half-built state.
    SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(st));
    st->Template = t;
    st->Where = ImageRect(dialog);
    if (!MakeTables(st, t, st->Where)) {
        ErrorBox("Couldn't allocate lookup or data tables.", nullptr);
        EndPreview(dialog, 0);
        return TRUE;
    }
    if (!ReadAndDrawLayer(st, 0)) {
        EndPreview(dialog, 0);
        return TRUE;
    }
    HWND bar = GetDlgItem(dialog, IDC_PREVIEW_SCROLL);
    // Scroll positions are layer numbers, hence 0 to Nz - 1. A slice from a stack has no other
    // layers to scroll to.
    if (t->WholeVolume) {
        SetScrollRange(bar, SB_CTL, 0, t->Nz - 1, FALSE);
        SetScrollPos(bar, SB_CTL, 0, TRUE);
    } else {
        EnableWindow(bar, FALSE);
    }
    return TRUE;
}

void PaintPreview(HWND dialog) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a state; otherwise the area would stay invalid and
    // WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    PreviewState *st = StateOf(dialog);
    if (st && st->Image) {
        // Inside the test on purpose: a paint after the state is gone must not freeze the palette
        // again.
        PaletteUnfreeze();
        PixmapDraw(dc, st->Image, &st->Where, nullptr);
        PaletteFreeze();
    }
    EndPaint(dialog, &ps);
}

void ScrollPreview(HWND dialog, int request, int thumb) {
    PreviewState *st = StateOf(dialog);
    if (!st || !st->Template->WholeVolume) return;
    const int layers = st->Template->Nz;
    int k = PreviewScrollTarget(request, thumb, st->Current, layers);
    if (k < 0) k = 0;
    if (k > layers - 1) k = layers - 1;
    // A request that stays on the same layer, such as a line up from layer 0, does not read the
    // file again.
    if (k == st->Current) return;
    SetScrollPos(GetDlgItem(dialog, IDC_PREVIEW_SCROLL), SB_CTL, k, TRUE);
    if (!ReadAndDrawLayer(st, k)) {
        // This frees the state and ends the dialog, so the message that follows belongs to the
        // frame window.
        EndPreview(dialog, 0);
        MessageBox(
            FrameWindow,
            "An error occurred while reading the file.  The dimensions given may be invalid.",
            nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    // No background erase between layers; UpdateWindow then paints at once, so the picture keeps
    // up with the bar.
    InvalidateRect(dialog, &st->Where, FALSE);
    UpdateWindow(dialog);
}

}  // namespace

uint32_t PreviewHueColour(int i) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    HueToRgb(static_cast<float>(i) / 255.0f, &r, &g, &b);
    // Clamping keeps a channel within its eight bits; a larger value would spill into the next
    // colour when the three are combined.
    auto channel = [](float c) {
        int32_t v = FloatToInt32Sat(static_cast<double>(c * 255.0f));
        return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

int PreviewScrollTarget(int request, int thumb, int current, int layers) {
    // With 20 layers a page is 5, so a page up from layer 3 gives -2, which ScrollPreview raises
    // to 0. The sums are done in long long so that they cannot overflow.
    const long long page = layers / 5 + 1;
    long long k = current;
    switch (request) {
    case SB_LINEUP: k = current - 1LL; break;
    case SB_LINEDOWN: k = current + 1LL; break;
    case SB_PAGEUP: k = current - page; break;
    case SB_PAGEDOWN: k = current + page; break;
    case SB_TOP: k = 0; break;
    case SB_BOTTOM: k = layers - 1LL; break;
    case SB_THUMBPOSITION: k = thumb; break;
    // Dragging the thumb ends up here, so no layer is read until it is released.
    default: break;
    }
    if (k < INT32_MIN) k = INT32_MIN;
    if (k > INT32_MAX) k = INT32_MAX;
    return static_cast<int>(k);
}

INT_PTR PreviewImportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return CreatePreview(dialog, reinterpret_cast<const ImportTemplate *>(lParam));
    case WM_PAINT: PaintPreview(dialog); return TRUE;
    case WM_VSCROLL: ScrollPreview(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_QUERYNEWPALETTE: {
        HDC dc = GetDC(dialog);
        PaletteRealize(dc);
        ReleaseDC(dialog, dc);
        return TRUE;
    }
    // A dialog taken down without OK or Cancel still gives its tables back.
    case WM_DESTROY: FreeState(dialog); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndPreview(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndPreview(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
