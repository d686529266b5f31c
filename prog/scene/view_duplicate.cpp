/*
 * Makes a second view with the settings of an existing one, on the same volume if there is one.
 * ViewDuplicate copies the struct whole, drops the pointers that belong to the source, and then
 * builds its own pixmap, lists, tables and texts. A missing pixmap or missing tables ends the
 * attempt through Abandon, while a list that cannot be copied is left out. The key frame script is
 * not copied, so the duplicate starts without one.
 */
#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "imaging/dib_buffers.h"
#include "imaging/pixmap_buffer.h"
#include "scene/surface_lists.h"
#include "scene/view_alloc.h"
#include "scene/view_lifecycle.h"
#include "view.h"

namespace {

// After the field-by-field copy the duplicate still points at what the
// source owns; it lets go of all of it before making anything, so that no
// path frees or edits the source's memory.
void OwnedPointersClear(View *view) {
    view->Pixmap = nullptr;
    view->AlphaTable = view->RedTable = view->GreenTable = view->BlueTable = nullptr;
    view->KeyFrames = nullptr;
    view->Movie = nullptr;
    view->EmptyArray = nullptr;
    view->VoxelMask = nullptr;
    view->SectionPlanes = nullptr;
    view->Isosurfaces = nullptr;
    view->ProbeT = view->ProbeValue = nullptr;
    view->ProbeCapacity = view->ProbeCount = 0;
    view->ProbeSpanCount = 0;
    view->Title.Text = view->Subtitle.Text = view->Comment.Text = nullptr;
    for (AxisSpec &ruler : view->Axes.Spec) ruler.Label = nullptr;
}

// Entries are copied byte for byte. The caller checks that count is positive and owns the block
// returned, which is null when memory runs out.
template <typename Entry> Entry *ListCopy(const Entry *list, int32_t count) {
    Entry *copy = static_cast<Entry *>(ViewAlloc(sizeof(Entry) * static_cast<size_t>(count)));
    if (copy) std::memcpy(copy, list, sizeof(Entry) * static_cast<size_t>(count));
    return copy;
}

// A list that cannot be copied is reported and left empty; the duplicate
// goes on without it.
void ListsCopy(View *copy, const View *source) {
    // The struct copy brought the source's count along; it goes to 0 until there is a list to
    // match it.
    copy->SectionPlaneCount = 0;
    if (source->SectionPlanes && source->SectionPlaneCount > 0) {
        copy->SectionPlanes = ListCopy(source->SectionPlanes, source->SectionPlaneCount);
        if (copy->SectionPlanes)
            copy->SectionPlaneCount = source->SectionPlaneCount;
        else
            ErrorBox("Couldn't allocate space for dice planes.", nullptr);
    }
    copy->IsosurfaceCount = 0;
    if (source->Isosurfaces && source->IsosurfaceCount > 0) {
        copy->Isosurfaces = ListCopy(source->Isosurfaces, source->IsosurfaceCount);
        if (copy->Isosurfaces)
            copy->IsosurfaceCount = source->IsosurfaceCount;
        else
            ErrorBox("Couldn't allocate space for iso surfaces.", nullptr);
    }
}

void TablesCopy(View *copy, const View *source) {
    float *to[4] = {copy->AlphaTable, copy->RedTable, copy->GreenTable, copy->BlueTable};
    const float *from[4] = {source->AlphaTable, source->RedTable, source->GreenTable,
                            source->BlueTable};
    for (int t = 0; t < 4; ++t)
        if (from[t]) std::memcpy(to[t], from[t], ViewTableSize * sizeof(float));
}

// The source's last image, every padded row, so that the duplicate shows
// it as soon as it is rendered over; only when both images have one size.
void ImageCopy(Pixmap *to, const Pixmap *from) {
    if (from && from->Image && from->Image->Bits && to->Image && to->Image->Bits &&
        from->Width == to->Width && from->Height == to->Height) {
        // The sizes were compared equal above, so the target's stride and height hold for the
        // source too.
        int64_t bytes = Dib24Stride(to->Width) * to->Height;
        if (bytes > 0) std::memcpy(to->Image->Bits, from->Image->Bits, static_cast<size_t>(bytes));
    }
    // Cleared whether or not any pixels were copied.
    to->Palette.Built = 0;
}

void TextsCopy(View *copy, const View *source) {
    copy->Title.Text = StrDup(source->Title.Text);
    copy->Subtitle.Text = StrDup(source->Subtitle.Text);
    copy->Comment.Text = StrDup(source->Comment.Text);
    for (int i = 0; i < 3; ++i) copy->Axes.Spec[i].Label = StrDup(source->Axes.Spec[i].Label);
}

// Takes back what the duplicate has gained so far. Texts need no release here, because TextsCopy
// runs after the last step that can lead here.
void Abandon(View *copy) {
    PlaneListFree(copy->SectionPlanes, copy->SectionPlaneCount);
    IsoListFree(copy->Isosurfaces, copy->IsosurfaceCount);
    PixmapFree(copy->Pixmap);
    ViewTablesFree(copy);
    if (copy->HasVolume == 1) ViewUnlinkFromVolume(copy);
    std::free(copy);
}

}  // namespace

View *ViewDuplicate(View *source, HWND window) {
    View *copy = static_cast<View *>(ViewAlloc(sizeof(View)));
    if (!copy) {
        ErrorBox("Couldn't allocate view.", nullptr);
        return nullptr;
    }
    *copy = *source;
    OwnedPointersClear(copy);
    copy->Window = window;
    copy->ProbeWindow = nullptr;
    // The copied links name the source's neighbours; they stay null when the view has no volume to
    // be linked to.
    copy->Next = copy->Prev = nullptr;
    if (copy->HasVolume == 1) {
        // A resize or render pending on the source is not the duplicate's; its image counts as
        // invalid until it is drawn itself.
        copy->RenderFlags = (copy->RenderFlags & ~(RenderPending | ResizePending)) | ImageInvalid;
        ViewLinkToVolume(copy);
    }

    copy->Pixmap = ViewPixmapCreate(copy->ImageWidth, copy->ImageHeight, copy->WindowWidth,
                                    copy->WindowHeight);
    if (!copy->Pixmap) {
        Abandon(copy);
        return nullptr;
    }
    ListsCopy(copy, source);
    if (!ViewTablesAlloc(copy)) {
        Abandon(copy);
        return nullptr;
    }
    TablesCopy(copy, source);
    ImageCopy(copy->Pixmap, source->Pixmap);
    TextsCopy(copy, source);
    return copy;
}
