/*
 * Builds one Volume from a numbered series of image files, one file per layer. StackRead finds the
 * range of numbers, gets the slice size from the opened file, allocates the volume and then fills
 * it in file order through the reader for the kind. HDF needs a data range before the loop, and
 * raw files need a description, held in one TemplateHolder for the whole read. If a slice fails or
 * the user stops, the partly filled volume is closed and none is returned.
 */
#include "formats/image_stack.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/str_dup.h"
#include "file_kind.h"
#include "formats/bmp_read.h"
#include "formats/hdf_stack.h"
#include "formats/import_dialog.h"
#include "formats/raw_import.h"
#include "formats/targa_read.h"
#include "formats/tiff_read.h"
#include "formats/value_mapping.h"
#include "scene/seq_files.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "File Open";

ImportDescriber Describer = ImportDescribeInDialog;

// The raw template owns its Name (malloc'd by the import code).
struct TemplateHolder {
    // Copying is deleted because two holders would free the same Name.
    ImportTemplate Template;
    TemplateHolder() { ImportTemplateInit(&Template); }
    ~TemplateHolder() { std::free(Template.Name); }
    TemplateHolder(const TemplateHolder &) = delete;
    TemplateHolder &operator=(const TemplateHolder &) = delete;
};

// The slice size by kind; 0 after the kind's message (or none for a
// cancelled raw description), 1 with the size set.
int StackSliceSize(const char *path, int kind, int count, TemplateHolder *raw, int *width,
                   int *height) {
    switch (kind) {
    case FileKindHdf:
        if (HdfStackSize(path, width, height)) return 1;
        ErrorBox("Could not open file.", Caption);
        return 0;
    case FileKindTga:
        if (TgaReadSize(path, width, height)) return 1;
        ErrorBox("There was an error reading the file.  Make sure that Targa files are saved with "
                 "8 bits per pixel.",
                 Caption);
        return 0;
    case FileKindTif:
        if (TiffReadSize(path, width, height)) return 1;
        ErrorBox("Could not open file.", Caption);
        return 0;
    case FileKindBmp:
    case FileKindDib:
        if (BmpReadSize(path, width, height)) return 1;
        ErrorBox("There was an error reading the file.  Make sure that Windows Bitmap files are "
                 "saved uncompressed "
                 "with 8 bits per pixel.",
                 Caption);
        return 0;
    case FileKindUnknown: {
        // Each file holds a single slice, so WholeVolume is off and the depth comes from the
        // number of files. The old Name is freed before it is replaced, because the template owns
        // it. The describer supplies the width and height.
        ImportTemplate &t = raw->Template;
        t.WholeVolume = 0;
        std::free(t.Name);
        t.Name = StrDup(path);
        t.Nz = count;
        if (!Describer(&t)) return 0;
        *width = t.Nx;
        *height = t.Ny;
        return 1;
    }
    // Refusing other kinds here matters to StackReadSlice, whose default branch treats whatever is
    // left as raw data.
    default: ErrorBox("Reading slices of this type is not supported.", Caption); return 0;
    }
}

// min and max serve only HDF slices, and raw only files of unknown kind. A result of 0 ends the
// whole stack.
int StackReadSlice(unsigned char *layer, const char *name, int kind, int width, int height,
                   float min, float max, TemplateHolder *raw) {
    switch (kind) {
    case FileKindHdf: return HdfStackReadSlice(layer, name, min, max, width, height);
    case FileKindTga: return TgaReadSlice(layer, name, width, height);
    case FileKindTif: return TiffReadSlice(layer, name, width, height);
    case FileKindBmp:
    case FileKindDib: return BmpReadSlice(layer, name, width, height);
    default: return ImportReadStackSlice(layer, name, &raw->Template);
    }
}

}  // namespace

// A null describer puts the import dialog back, so Describer can be called without a check.
void ImportSetDescriber(ImportDescriber describer) {
    Describer = describer ? describer : ImportDescribeInDialog;
}

int ImportDescribe(ImportTemplate *t) { return Describer(t); }

Volume *StackRead(const char *path, int kind) {
    if (!path || !path[0]) return nullptr;
    int first = 0, last = 0;
    // Members are named from the series' own path, which carries its padding.
    const std::string series = SeqFileSeries(path, &first, &last);
    // A lone file gives last equal to first and is refused too: a stack needs at least two
    // members.
    if (last <= first) {
        ErrorBox("Tesmar tried to read in this data as a series of slices, but could not find the "
                 "file sequence.  "
                 "Slices must in files with numerically consecutive filenames, such as "
                 "SLICE01.TIF, SLICE02.TIF, "
                 "etc.",
                 Caption);
        return nullptr;
    }
    // Both ends count: files 3 to 12 make 10 slices.
    const int count = last - first + 1;
    TemplateHolder raw;
    int width = 0, height = 0;
    if (!StackSliceSize(path, kind, count, &raw, &width, &height)) return nullptr;
    // A slice must be at least 2 pixels each way; a smaller one ends the read without a message.
    if (width <= 1 || height <= 1) return nullptr;
    float min = 0.0f, max = 0.0f;
    // One range for the whole series lets equal float values become equal bytes in every slice. If
    // both stay 0, each float slice is mapped with its own file's range instead.
    if (kind == FileKindHdf) HdfStackRange(series.c_str(), first, last, &min, &max);

    // From here on a failure has to close v before returning.
    Volume *v = VolumeCreate(width, height, count, path);
    if (!v) return nullptr;
    const size_t layer = static_cast<size_t>(VolumeVoxelCount(width, height, 1));
    std::string failedAt;
    {
        // The scope ends with this block, so the busy state is over before an error box appears.
        BusyImportScope busy;
        for (int i = first; i <= last; ++i) {
            const std::string name = SeqFileName(series.c_str(), i);
            // The poll comes before the read, so a stop leaves this file unread; it is then
            // reported like a failed read, under this file's name. The layer index counts from the
            // first member: in a series from 3 to 12, file 5 fills layer 2 and the progress is
            // taken at 2 of 10.
            if (BusyPoll(ProgressFraction(i - first, count)) == BusyStop ||
                !StackReadSlice(v->Voxels + layer * static_cast<size_t>(i - first), name.c_str(),
                                kind, width, height, min, max, &raw)) {
                failedAt = name;
                break;
            }
        }
    }
    if (!failedAt.empty()) {
        const std::string text = "An error occurred while reading " + failedAt + ".";
        ErrorBox(text.c_str(), nullptr);
        VolumeClose(v);
        return nullptr;
    }
    // The HDF details come from the opened file, with the same range the slices were mapped with.
    // Raw files take their range from the description; the other kinds keep what VolumeCreate set.
    if (kind == FileKindHdf) {
        HdfStackInfo(v, path, min, max);
    } else if (kind == FileKindUnknown) {
        v->DataMin = raw.Template.Min;
        v->DataMax = raw.Template.Max;
    }
    return v;
}
