// The file kinds the program knows by extension, in one table: for each
// kind the reader that makes a volume of such a file, the dialog that tells
// about such a file from the Open dialog, and the writer that saves a view's
// image as such a file. File > Open, the Open dialog's Info button, image
// export and the command-line renderer all look kinds up here.
#ifndef TESMAR_FORMATS_FILE_KINDS_H
#define TESMAR_FORMATS_FILE_KINDS_H

#include "file_kind.h"
#include "formats/read_out_of_memory.h"
#include "platform/dialogs.h"

struct Pixmap;
struct Volume;

// The Open dialog's Info for a kind: dialog template and procedure, whose
// parameter is the file's path. No procedure: the kind has no information.
struct FileKindInfo {
    int Dialog;
    DLGPROC Proc;
    // The dialog is owned by the frame window, not by the Open dialog.
    bool OwnedByFrame;
};

// An image writer and the flags its format forces on what it is asked for.
struct FileKindWriter {
    // True when the whole file was written; a writer with a message of its
    // own has shown it.
    bool (*Write)(const char *path, Pixmap *pixmap, int compress, int eightBit);
    int ForceCompress;  // -1 as asked, else the value always used
    int ForceEightBit;  // -1 as asked, else the value always used
};

struct FileKindRow {
    const char *Extension;  // upper case, the dot included
    FileKind Kind;
    // A new Volume at the head of VolumeList (histogram not yet counted), or
    // none after the reader's own message (or silently on Cancel and Stop).
    // No reader: the program has no reader of its own for the kind, and
    // File > Open treats the file as raw data.
    Volume *(*Read)(const char *path);
    FileKindInfo Info;
    FileKindWriter Writer;  // no Write: images are not saved as this kind
    // What Read shows when memory runs out in it; none: the shared volume
    // allocation message.
    ReaderNoMemoryMessage NoMemory;
};

// The row of the text from the path's last '.' to its end, in any case
// (ASCII letters only, whatever the locale); none without a '.' or for an
// extension not in the table.
const FileKindRow *FileKindRowOfName(const char *path);

// The row's Kind; FileKindUnknown where FileKindRowOfName gives none.
int FileKindFromName(const char *path);

#endif
