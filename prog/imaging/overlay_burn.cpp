/*
 * Writes the texts and then the axes over a picture, each in its own pass. A pass turns the
 * overlay's colours white in the view, has MaskDraw render it into a one-bit picture, lets
 * MaskApply copy the lit pixels, and puts the colours back. The view is therefore altered while a
 * pass runs, and nothing else may rely on those colours until it returns. A false from MaskDraw
 * means a message was shown, while true with an empty mask means that pass writes nothing and the
 * next one still runs.
 */
#include "imaging/overlay_burn.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/error_box.h"
#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "imaging/color_reduce.h"
#include "view.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;

OverlayBurnFault InjectedFault = OverlayBurnFaultNone;
int MasksBeforeFault = 0;

// Called once per mask, so the count runs in masks: with a count of 1 and both parts shown, the
// texts succeed and the axes fail. The count then stays at 0 and the fault keeps coming back.
OverlayBurnFault FaultForThisMask() {
    if (InjectedFault == OverlayBurnFaultNone) return OverlayBurnFaultNone;
    if (MasksBeforeFault > 0) {
        --MasksBeforeFault;
        return OverlayBurnFaultNone;
    }
    return InjectedFault;
}

// The pixel rows the writer reads: the 8-bit copy or the 24-bit image.
struct BurnTarget {
    // Borrowed from the Pixmap and not freed here. Row 0 is the bottom of the picture, and Stride
    // is in bytes.
    BYTE *Bits;
    int Width, Height;
    int64_t Stride;
    int BytesPerPixel;
};

// Works the stride out again from the header's width, with the same rounding as Dib8Stride and
// Dib24Stride. The two must stay in step, or the rows written here would drift from the rows
// allocated.
bool TargetOf(Pixmap *pixmap, int bits, BurnTarget *out) {
    if (bits == 8) {
        if (!pixmap->Has8Bit || !pixmap->Display8 || !pixmap->Display8->Bits) return false;
        const BITMAPINFOHEADER *h = pixmap->Display8->Header;
        *out = BurnTarget{pixmap->Display8->Bits, static_cast<int>(h->biWidth),
                          static_cast<int>(h->biHeight),
                          (static_cast<int64_t>(h->biWidth) + 3) & ~static_cast<int64_t>(3), 1};
    } else {
        if (!pixmap->Image || !pixmap->Image->Bits) return false;
        const BITMAPINFOHEADER *h = pixmap->Image->Header;
        *out = BurnTarget{pixmap->Image->Bits, static_cast<int>(h->biWidth),
                          static_cast<int>(h->biHeight),
                          (3 * static_cast<int64_t>(h->biWidth) + 3) & ~static_cast<int64_t>(3), 3};
    }
    // A negative, top-down height is turned away too, because MaskApply counts its rows from the
    // bottom.
    return out->Width > 0 && out->Height > 0;
}

// The mask drawn by draw, read back top row first, one bit per pixel, the
// leftmost pixel in the high bit. False, after the message, when the mask
// could not be made or used; an empty mask when memory for its rows ran out.
bool MaskDraw(View *view, const BurnTarget &target, int (*draw)(HDC, View *, float, int, int),
              std::vector<BYTE> *mask, int64_t *maskStride) {
    OverlayBurnFault fault = FaultForThisMask();
    HBITMAP bitmap = fault == OverlayBurnFaultCreate
                         ? nullptr
                         : CreateBitmap(target.Width, target.Height, 1, 1, nullptr);
    if (!bitmap) {
        ErrorBox("Tesmar could not create a temporary bitmap to add your axes and annotations.",
                 nullptr);
        return false;
    }
    HDC dc = fault == OverlayBurnFaultUse ? nullptr : CreateCompatibleDC(nullptr);
    // A null here covers both a missing DC and a failed selection. Otherwise it is the DC's
    // original bitmap, which has to go back before the clean-up.
    HGDIOBJ previous = dc ? SelectObject(dc, bitmap) : nullptr;
    if (!previous) {
        if (dc) DeleteDC(dc);
        DeleteObject(bitmap);
        ErrorBox("Tesmar could not use a temporary bitmap to add your axes and annotations.",
                 nullptr);
        return false;
    }
    // A bitmap created without initial bits has undefined contents. Clearing it makes a set bit
    // mean that the overlay drew there.
    PatBlt(dc, 0, 0, target.Width, target.Height, BLACKNESS);
    draw(dc, view, 1.0f, 0, 0);

    *maskStride = ((static_cast<int64_t>(target.Width) + 31) / 32) * 4;
    // Stays true when the row buffer cannot be allocated, so that case ends with an empty mask and
    // success, and a failed text pass of this kind does not hold back the axes.
    bool read = true;
    try {
        // Mask rows are padded to 32 bits, the layout GetDIBits writes: width 33 gives (33 + 31) /
        // 32 = 2 words, or 8 bytes.
        mask->assign(static_cast<size_t>(*maskStride * target.Height), 0);
    } catch (const std::bad_alloc &) {
        mask->clear();
    }
    if (!mask->empty()) {
        // A top-down header with room for the two colour table entries.
        struct {
            BITMAPINFOHEADER Header;
            RGBQUAD Colors[2];
        } info;
        std::memset(&info, 0, sizeof info);
        info.Header.biSize = sizeof info.Header;
        info.Header.biWidth = target.Width;
        // The negative height asks for the top row first, the order MaskApply expects.
        info.Header.biHeight = -target.Height;
        info.Header.biPlanes = 1;
        info.Header.biBitCount = 1;
        info.Header.biCompression = BI_RGB;
        // GetDIBits returns the number of rows copied, so a partial copy counts as a failure.
        read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(target.Height), mask->data(),
                         reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS) == target.Height;
    }
    // The order matters: GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    if (!read) {
        mask->clear();
        ErrorBox("Tesmar could not use a temporary bitmap to add your axes and annotations.",
                 nullptr);
        return false;
    }
    return true;
}

// Every lit mask pixel sets the target pixel at the same place; mask row 0
// is the top of the picture, target row 0 its bottom.
void MaskApply(const std::vector<BYTE> &mask, int64_t maskStride, const BurnTarget &target,
               uint32_t value) {
    // The value has red in its low byte, while a 24-bit DIB stores blue, green, red. 0x0080FF
    // becomes the bytes 00, 80, FF, which is orange.
    const BYTE pixel[3] = {static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value)};
    for (int row = 0; row < target.Height; ++row) {
        const BYTE *bitsRow = mask.data() + maskStride * row;
        // Turns the picture over: with a height of 100, mask row 0 lands on target row 99.
        BYTE *out = target.Bits + target.Stride * (target.Height - 1 - row);
        for (int x = 0; x < target.Width; ++x) {
            // Eight pixels share a byte, leftmost in the high bit: x = 10 reads byte 1 with the
            // bit 0x80 >> 2 = 0x20.
            if (!(bitsRow[x >> 3] & (0x80 >> (x & 7)))) continue;
            if (target.BytesPerPixel == 1)
                out[x] = static_cast<BYTE>(value);
            else
                std::memcpy(out + 3 * static_cast<int64_t>(x), pixel, 3);
        }
    }
}

bool Burn(View *view, const BurnTarget &target, int (*draw)(HDC, View *, float, int, int),
          uint32_t value) {
    std::vector<BYTE> mask;
    int64_t maskStride = 0;
    if (!MaskDraw(view, target, draw, &mask, &maskStride)) return false;
    if (!mask.empty()) MaskApply(mask, maskStride, target, value);
    return true;
}

bool AnyText(const View *view) {
    const Annotation *all[3] = {&view->Title, &view->Subtitle, &view->Comment};
    for (const Annotation *a : all)
        if (a->Text && a->Text[0]) return true;
    return false;
}

// The texts are drawn in white on the mask, so their own colours are set
// aside for the time of the drawing.
bool AnnotationsBurn(View *view, const BurnTarget &target, int bits, int colours) {
    Annotation *all[3] = {&view->Title, &view->Subtitle, &view->Comment};
    uint32_t kept[3];
    for (int i = 0; i < 3; ++i) {
        kept[i] = all[i]->Color;
        all[i]->Color = kWhite;
    }
    // With 256 colours the texts write index 254 and the axes 255. In 24 bits the title's colour
    // serves all three texts, whatever the other two have set.
    uint32_t value = bits == 8 ? static_cast<uint32_t>(colours - 2) : kept[0];
    bool burnt = Burn(view, target, OverlayDrawAnnotations, value);
    // Restored before the result is passed on, so a failed mask leaves the view's colours as they
    // were.
    for (int i = 0; i < 3; ++i) all[i]->Color = kept[i];
    return burnt;
}

void AxesBurn(View *view, const BurnTarget &target, int bits, int colours) {
    AxesSettings *axes = &view->Axes;
    uint32_t label = axes->LabelColor, number = axes->NumColor;
    axes->LabelColor = kWhite;
    axes->NumColor = kWhite;
    // Labels and numbers share one mask, so both take the label colour in a 24-bit image.
    uint32_t value = bits == 8 ? static_cast<uint32_t>(colours - 1) : label;
    // The result is not needed: the axes come last, and MaskDraw has already shown any message.
    Burn(view, target, OverlayDrawAxes, value);
    axes->LabelColor = label;
    axes->NumColor = number;
}

}  // namespace

void OverlayBurnIntoImage(View *view, Pixmap *pixmap, int bits) {
    if (!view || !pixmap || view->PixmapBlockSize != 1 || (bits != 8 && bits != 24)) return;
    BurnTarget target;
    if (!TargetOf(pixmap, bits, &target)) return;
    // The 8-bit passes write colours - 2 and colours - 1, so a count below 2 would give a negative
    // index and one above 256 an index too large for a byte.
    int colours = PaletteGetColors(pixmap, nullptr);
    // Without the two reserved entries an 8-bit burn has no index to write.
    if (bits == 8 && (colours < 2 || colours > 256)) return;
    // Starts true so that a view without shown texts still gets its axes.
    bool annotationsDone = true;
    if ((view->Title.Flags & AnnotationShown) && AnyText(view))
        annotationsDone = AnnotationsBurn(view, target, bits, colours);
    if (annotationsDone && (view->Axes.AxesMode & AxesShown)) AxesBurn(view, target, bits, colours);
}

void OverlayBurnInjectFault(OverlayBurnFault fault, int masks) {
    InjectedFault = fault;
    // A negative count is taken as 0, which makes the very next mask fail.
    MasksBeforeFault = masks < 0 ? 0 : masks;
}
