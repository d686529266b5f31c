// The codes for a file name's extension. formats/file_kinds.h tells each
// kind's extension, reader, Info dialog and image writer; the save commands
// also switch on the codes.
#ifndef TESMAR_FILE_KIND_H
#define TESMAR_FILE_KIND_H

enum FileKind {
    FileKindAvs = 0,
    FileKindVol = 1,
    FileKindVxl = 2,
    FileKindHdf = 3,
    FileKindAnm = 4,
    FileKindMmm = 5,
    FileKindFli = 6,
    FileKindRl0 = 7,
    FileKindImp = 8,
    FileKindRle = 9,
    FileKindFlc = 10,
    FileKindRaw = 11,
    FileKindCmp = 12,
    FileKindTvw = 13,
    FileKindAvi = 14,
    // 15 is not used.
    FileKindNc = 16,
    FileKindCdf = 17,
    FileKindFld = 18,
    FileKindPcx = 19,
    FileKindTga = 20,
    FileKindTif = 21,
    FileKindGif = 22,
    FileKindBmp = 23,
    FileKindDib = 24,
    FileKindUnknown = 1000,  // any other extension, or none
};

#endif
