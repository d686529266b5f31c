#include "formats/file_kinds.h"

#include <cstdlib>
#include <cstring>

#include "dlgdefs.h"
#include "formats/avs_field.h"
#include "formats/bmp_write.h"
#include "formats/compressed_volume.h"
#include "formats/compressed_volume_info.h"
#include "formats/dataset_dialogs.h"
#include "formats/gif_write.h"
#include "formats/hdf_datasets.h"
#include "formats/hdf_image_write.h"
#include "formats/hdf_volume_read.h"
#include "formats/image_stack.h"
#include "formats/import_template_file.h"
#include "formats/import_template_info.h"
#include "formats/netcdf_read.h"
#include "formats/raw_import.h"
#include "formats/read_failure.h"
#include "formats/small_volume.h"
#include "formats/small_volume_info.h"
#include "formats/targa_write.h"
#include "formats/tiff_write.h"

namespace {

// An HDF file is a volume when it holds a 3-D data set; otherwise its 2-D
// data sets or raster images are the slices of a numbered series.
Volume *HdfFileRead(const char *path) {
    const int kinds = HdfDatasetKinds(path);
    if (kinds < 0) return nullptr;
    if (kinds & 1) return HdfReadVolume(path);
    return StackRead(path, FileKindHdf);
}

// An import template names the raw data file and describes its layout.
Volume *ImportTemplateFileRead(const char *path) {
    ImportTemplate t;
    ImportTemplateInit(&t);
    ImportTemplateRead(&t, path);
    if (!ImportTemplateValid(&t))
        ReadFailureNote({ReadFailureNotVolume, path, 0, t.Nx, t.Ny, t.Nz});
    Volume *v = ImportReadVolume(&t);
    std::free(t.Name);
    return v;
}

// The opened file names a numbered series of 2-D images of its kind.
template <FileKind K> Volume *StackOfKind(const char *path) { return StackRead(path, K); }

bool TiffFileWrite(const char *path, Pixmap *pixmap, int compress, int eightBit) {
    return TiffWrite(path, pixmap, compress, eightBit) == TIFF_WRITE_OK;
}
bool TargaFileWrite(const char *path, Pixmap *pixmap, int, int) {
    return TgaWrite(path, pixmap) == TGA_WRITE_OK;
}
bool GifFileWrite(const char *path, Pixmap *pixmap, int, int) {
    return GifWrite(path, pixmap) == GIF_WRITE_OK;
}
bool BmpFileWrite(const char *path, Pixmap *pixmap, int, int eightBit) {
    return BmpWrite(path, pixmap, eightBit) == 1;
}
bool HdfImageFileWrite(const char *path, Pixmap *pixmap, int compress, int eightBit) {
    return HdfWriteImage(path, pixmap, compress, eightBit) == 0;
}

const FileKindInfo kNoInfo = {0, nullptr, false};
const FileKindWriter kNoWriter = {nullptr, -1, -1};

// Kinds without a reader are here for the commands that save or load them
// (movies, raw data, colour maps, views); File > Open reads such a file as
// raw data.
const FileKindRow kRows[] = {
    {".AVS",
     FileKindAvs,
     AvsVolumeRead,
     {DLG_VOLUME_INFO, DialogCatchingOutOfMemory<AvsVolumeInfoDlgProc>, false},
     kNoWriter},
    {".VOL", FileKindVol, VolVolumeRead, kNoInfo, kNoWriter},
    {".VXL",
     FileKindVxl,
     VxlRead,
     {DLG_VOLUME_INFO, DialogCatchingOutOfMemory<VxlInfoDlgProc>, false},
     kNoWriter,
     {"Couldn't malloc volume memory", "Error"}},
    {".HDF",
     FileKindHdf,
     HdfFileRead,
     {DLG_DATASET_INFO, DialogCatchingOutOfMemory<HdfDatasetDlgProc>, false},
     {HdfImageFileWrite, -1, -1},
     {"Couldn't malloc volume", "Error"}},
    {".ANM", FileKindAnm, nullptr, kNoInfo, kNoWriter},
    {".MMM", FileKindMmm, nullptr, kNoInfo, kNoWriter},
    {".FLI", FileKindFli, nullptr, kNoInfo, kNoWriter},
    {".RL0", FileKindRl0, nullptr, kNoInfo, kNoWriter},
    {".IMP",
     FileKindImp,
     ImportTemplateFileRead,
     {DLG_VOLUME_INFO, DialogCatchingOutOfMemory<TemplateInfoDlgProc>, false},
     kNoWriter},
    {".RLE", FileKindRle, nullptr, kNoInfo, kNoWriter},
    {".FLC", FileKindFlc, nullptr, kNoInfo, kNoWriter},
    {".RAW", FileKindRaw, nullptr, kNoInfo, kNoWriter},
    {".CMP", FileKindCmp, nullptr, kNoInfo, kNoWriter},
    {".TVW", FileKindTvw, nullptr, kNoInfo, kNoWriter},
    {".AVI", FileKindAvi, nullptr, kNoInfo, kNoWriter},
    {".NC",
     FileKindNc,
     NcReadVolume,
     {DLG_DATASET_INFO, DialogCatchingOutOfMemory<NcDatasetDlgProc>, false},
     kNoWriter,
     {"Couldn't create volume", "netCDF Read"}},
    // netCDF's other extension is not taken by the netCDF reader.
    {".CDF", FileKindCdf, nullptr, kNoInfo, kNoWriter},
    // The field's component chooser doubles as its information; the frame
    // owns it, so that it outlives nothing of the Open dialog.
    {".FLD",
     FileKindFld,
     FieldRead,
     {DLG_SELECT_DATASET, DialogCatchingOutOfMemory<FieldDatasetDlgProc>, true},
     kNoWriter},
    // The stack reader refuses PCX slices with its own message.
    {".PCX", FileKindPcx, StackOfKind<FileKindPcx>, kNoInfo, kNoWriter},
    {".TGA", FileKindTga, StackOfKind<FileKindTga>, kNoInfo, {TargaFileWrite, 0, 0}},
    {".TIF", FileKindTif, StackOfKind<FileKindTif>, kNoInfo, {TiffFileWrite, -1, 0}},
    // GIF images are written, never read.
    {".GIF", FileKindGif, nullptr, kNoInfo, {GifFileWrite, 1, 1}},
    {".BMP", FileKindBmp, StackOfKind<FileKindBmp>, kNoInfo, {BmpFileWrite, 0, -1}},
    {".DIB", FileKindDib, StackOfKind<FileKindDib>, kNoInfo, {BmpFileWrite, 0, -1}},
};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
    return *a == *b;
}

}  // namespace

const FileKindRow *FileKindRowOfName(const char *path) {
    if (!path) return nullptr;
    const char *dot = std::strrchr(path, '.');
    if (!dot) return nullptr;
    for (const FileKindRow &row : kRows)
        if (EqualIgnoringCase(dot, row.Extension)) return &row;
    return nullptr;
}

int FileKindFromName(const char *path) {
    const FileKindRow *row = FileKindRowOfName(path);
    return row ? row->Kind : FileKindUnknown;
}
