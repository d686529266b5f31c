/*
 * Saves the current view's image by lending its Pixmap to the writer chosen from the file name.
 * Before the write the Pixmap may gain an 8-bit copy, two overlay colours and burnt-in overlays;
 * afterwards these are undone in reverse order, whether or not the write succeeded. Code added
 * between the preparation and the write must not return without the same undoing.
 */
#include "formats/image_export.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "annotation.h"
#include "axes_settings.h"
#include "core/error_box.h"
#include "formats/file_kinds.h"
#include "formats/palette_calls.h"
#include "globals.h"
#include "imaging/dib_buffers.h"
#include "imaging/overlay_burn.h"
#include "pixmap.h"
#include "view.h"

void (*ImageOverlayBurn)(View *view, Pixmap *pixmap, int bits) = OverlayBurnIntoImage;

namespace {

// Gives the Pixmap the 8-bit copy its palette and image call for. A copy
// made here lives only for the export. Returns false, after the Dib8
// message, when no copy can be made.
bool EightBitPrepare(Pixmap *pixmap, bool *madeCopy) {
    *madeCopy = false;
    bool paletteChanged = false;
    const int32_t technique = pixmap->Palette.Technique;
    // An octree technique needs its palette before any conversion to 8 bits. If the build fails,
    // the technique changes to the standard one and stays so after the export.
    if ((technique == TechniqueOctTree || technique == TechniqueOctTreeErrDiff) &&
        !pixmap->Palette.Built) {
        if (PaletteCalls.Build(pixmap))
            paletteChanged = true;
        else
            pixmap->Palette.Technique = TechniqueStandard;
    }
    if (!pixmap->Has8Bit) {
        Dib8 *copy = Dib8Create(pixmap->DisplayWidth, pixmap->DisplayHeight);
        if (!copy) return false;
        pixmap->Display8 = copy;
        pixmap->Has8Bit = 1;
        *madeCopy = true;
        // Stale is kept across the conversion, so that making a short-lived copy leaves the flag
        // as it was.
        const int32_t stale = pixmap->Stale;
        PaletteCalls.Convert8(pixmap);
        pixmap->Stale = stale;
    } else if (pixmap->Stale || paletteChanged) {
        // The screen's copy lags behind the 24-bit image or was mapped onto
        // an older palette; the next paint would convert it just so.
        PaletteCalls.Convert8(pixmap);
        // This copy outlives the export and now matches the image, so the flag is cleared for
        // good.
        pixmap->Stale = 0;
    }
    return true;
}

// Meant only for a copy made by EightBitPrepare; pointer and flag are cleared together so that
// nothing takes the freed copy for a live one.
void EightBitRelease(Pixmap *pixmap) {
    Dib8Free(pixmap->Display8);
    pixmap->Display8 = nullptr;
    pixmap->Has8Bit = 0;
}

// The bytes the writer reads and the burn changes.
BYTE *TargetPixels(Pixmap *pixmap, bool eightBit, size_t *bytes) {
    // The two images can differ in size: the 8-bit one is measured by its own header, the 24-bit
    // one by the Pixmap's Width and Height. Both counts include the row padding in the stride.
    if (eightBit) {
        const BITMAPINFOHEADER &h = *pixmap->Display8->Header;
        *bytes = static_cast<size_t>(Dib8Stride(h.biWidth)) * static_cast<size_t>(h.biHeight);
        return pixmap->Display8->Bits;
    }
    *bytes = static_cast<size_t>(Dib24Stride(pixmap->Width)) * static_cast<size_t>(pixmap->Height);
    return pixmap->Image->Bits;
}

}  // namespace

int ImageFileSave(const char *path, int compress, int eightBit) {
    View *view = CurrentView;
    if (!view || !view->Pixmap || !view->Pixmap->Image) {
        ErrorBox("There is no image to save.", nullptr);
        return 0;
    }
    const FileKindRow *row = FileKindRowOfName(path);
    if (!row || !row->Writer.Write) {
        ErrorBox("Unrecognized file extension", nullptr);
        return 0;
    }
    const FileKindWriter &writer = row->Writer;
    // A negative value leaves the caller's choice; 0 or more overrides it.
    if (writer.ForceCompress >= 0) compress = writer.ForceCompress;
    if (writer.ForceEightBit >= 0) eightBit = writer.ForceEightBit;
    compress = compress ? 1 : 0;
    eightBit = eightBit ? 1 : 0;

    Pixmap *pixmap = view->Pixmap;
    bool madeCopy = false;
    if (eightBit && !EightBitPrepare(pixmap, &madeCopy)) return 0;

    const bool overlays = view->PixmapBlockSize == 1 && ((view->Title.Flags & AnnotationShown) ||
                                                         (view->Axes.AxesMode & AxesShown));
    // Read after EightBitPrepare, so that a flag cleared there isn't set again at the end.
    const int32_t stale = pixmap->Stale;
    std::vector<BYTE> kept;
    size_t targetBytes = 0;
    BYTE *target = nullptr;
    if (overlays) {
        // The target can be found only now, since Display8 may just have been created.
        target = TargetPixels(pixmap, eightBit != 0, &targetBytes);
        // A copy made for this export is freed afterwards: nothing to put back.
        if (!(eightBit && madeCopy)) {
            try {
                kept.assign(target, target + targetBytes);
            } catch (const std::bad_alloc &) {
                ErrorBox("Couldn't allocate memory to add the axes and annotations to the image.",
                         nullptr);
                if (madeCopy) EightBitRelease(pixmap);
                return 0;
            }
        }
        // The 8-bit burn draws with these palette entries, so they must exist before it and stay
        // until the file is written.
        if (eightBit)
            PaletteCalls.AddOverlayColors(&pixmap->Palette, view->Title.Color,
                                          view->Axes.LabelColor);
        if (ImageOverlayBurn) ImageOverlayBurn(view, pixmap, eightBit ? 8 : 24);
    }

    const bool written = writer.Write(path, pixmap, compress, eightBit);

    if (overlays) {
        if (eightBit) PaletteCalls.RemoveOverlayColors(&pixmap->Palette);
        // kept is empty when the burn went into a temporary copy, which is simply freed below.
        if (!kept.empty()) std::memcpy(target, kept.data(), targetBytes);
    }
    if (madeCopy) EightBitRelease(pixmap);
    pixmap->Stale = stale;
    return written ? 1 : 0;
}
