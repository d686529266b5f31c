// The one table of file kinds: the kind an extension names, and which kinds
// have a reader, an Info dialog and an image writer with the flags their
// format forces.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "formats/compressed_volume_info.h"
#include "formats/dataset_dialogs.h"
#include "formats/file_kinds.h"
#include "formats/import_template_info.h"
#include "formats/small_volume_info.h"

namespace {

struct KindCase {
    const char *Path;
    int Kind;
};

// The whole table, in both cases, and the names that fall through it.
const KindCase kKindCases[] = {
    {"a.avs", 0},
    {"a.VOL", 1},
    {"a.vxl", 2},
    {"volume.hdf", 3},
    {"VOLUME.HDF", 3},
    {"a.anm", 4},
    {"a.mmm", 5},
    {"a.fli", 6},
    {"movie.rl0", 7},
    {"a.imp", 8},
    {"a.rle", 9},
    {"a.flc", 10},
    {"a.raw", 11},
    {"a.cmp", 12},
    {"a.tvw", 13},
    {"a.avi", 14},
    {"a.nc", 16},
    {"a.Cdf", 17},
    {"a.fld", 18},
    {"a.pcx", 19},
    {"a.tga", 20},
    {"a.tif", 21},
    {"a.gif", 22},
    {"a.bmp", 23},
    {"a.dib", 24},
    {"C:\\DATA.V2\\HEAD.VOL", 1},
    {"/data.v2/head.vol", 1},
    {"x.hdf.bak", 1000},
    {"noextension", 1000},
    {"/data.v2/noextension", 1000},  // a dot in a folder name is no extension
    {"a.tiff", 1000},
    {"a.", 1000},
    {"", 1000},
};

TEST(FileKindTest, KindIsToldByTheLastExtensionInAnyCase) {
    for (const KindCase &c : kKindCases) EXPECT_EQ(FileKindFromName(c.Path), c.Kind) << c.Path;
    EXPECT_EQ(FileKindFromName(nullptr), 1000);
}

TEST(FileKindTest, NamesOutsideTheTableHaveNoRow) {
    for (const char *path : {"a.tiff", "a.ti", "head.tif.bak", "d:\\scans.old\\head", "head",
                             "head.", "", "a.TIFF", "a.h df"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileKindRowOfName(path), nullptr);
    }
    EXPECT_EQ(FileKindRowOfName(nullptr), nullptr);
}

// What each kind does, listed here apart from the table so that a row that
// lost its reader, dialog or writer shows.
struct RowCase {
    const char *Path;
    FileKind Kind;
    bool Reads;
    int InfoDialog;
    DLGPROC InfoProc;  // none: no Info
    bool InfoOwnedByFrame;
    bool Writes;
    int ForceCompress, ForceEightBit;
};

const RowCase RowCases[] = {
    {"a.avs", FileKindAvs, true, DLG_VOLUME_INFO, DialogCatchingOutOfMemory<AvsVolumeInfoDlgProc>,
     false, false, -1, -1},
    {"a.Vol", FileKindVol, true, 0, nullptr, false, false, -1, -1},
    {"a.VXL", FileKindVxl, true, DLG_VOLUME_INFO, DialogCatchingOutOfMemory<VxlInfoDlgProc>, false,
     false, -1, -1},
    {"a.hdf", FileKindHdf, true, DLG_DATASET_INFO, DialogCatchingOutOfMemory<HdfDatasetDlgProc>,
     false, true, -1, -1},
    {"a.imp", FileKindImp, true, DLG_VOLUME_INFO, DialogCatchingOutOfMemory<TemplateInfoDlgProc>,
     false, false, -1, -1},
    {"a.nc", FileKindNc, true, DLG_DATASET_INFO, DialogCatchingOutOfMemory<NcDatasetDlgProc>, false,
     false, -1, -1},
    {"a.fld", FileKindFld, true, DLG_SELECT_DATASET, DialogCatchingOutOfMemory<FieldDatasetDlgProc>,
     true, false, -1, -1},
    {"a.pcx", FileKindPcx, true, 0, nullptr, false, false, -1, -1},
    {"d:\\scans.old\\head.tif", FileKindTif, true, 0, nullptr, false, true, -1, 0},
    {"/data/scans.old/head.TIF", FileKindTif, true, 0, nullptr, false, true, -1, 0},
    {"a.tga", FileKindTga, true, 0, nullptr, false, true, 0, 0},
    {"a.Gif", FileKindGif, false, 0, nullptr, false, true, 1, 1},
    {"a.bmp", FileKindBmp, true, 0, nullptr, false, true, 0, -1},
    {"a.DIB", FileKindDib, true, 0, nullptr, false, true, 0, -1},
    // Kinds known by name only: File > Open reads them as raw data.
    {"a.cdf", FileKindCdf, false, 0, nullptr, false, false, -1, -1},
    {"a.raw", FileKindRaw, false, 0, nullptr, false, false, -1, -1},
    {"a.anm", FileKindAnm, false, 0, nullptr, false, false, -1, -1},
    {"a.fli", FileKindFli, false, 0, nullptr, false, false, -1, -1},
    {"a.rl0", FileKindRl0, false, 0, nullptr, false, false, -1, -1},
    {"a.cmp", FileKindCmp, false, 0, nullptr, false, false, -1, -1},
    {"a.tvw", FileKindTvw, false, 0, nullptr, false, false, -1, -1},
};

TEST(FileKindTest, EachKindHasItsReaderInfoAndWriter) {
    for (const RowCase &c : RowCases) {
        SCOPED_TRACE(c.Path);
        const FileKindRow *row = FileKindRowOfName(c.Path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Kind, c.Kind);
        EXPECT_EQ(row->Read != nullptr, c.Reads);
        EXPECT_EQ(row->Info.Proc, c.InfoProc);
        if (c.InfoProc) {
            EXPECT_EQ(row->Info.Dialog, c.InfoDialog);
            EXPECT_EQ(row->Info.OwnedByFrame, c.InfoOwnedByFrame);
        }
        EXPECT_EQ(row->Writer.Write != nullptr, c.Writes);
        if (c.Writes) {
            EXPECT_EQ(row->Writer.ForceCompress, c.ForceCompress);
            EXPECT_EQ(row->Writer.ForceEightBit, c.ForceEightBit);
        }
    }
}

}  // namespace
