#include "formats/read_out_of_memory.h"

#include "core/busy.h"
#include "core/error_box.h"
#include "formats/file_kinds.h"
#include "globals.h"
#include "platform/dialogs.h"
#include "scene/volume_list.h"

namespace {

// VolumeCreate's own words, which every reader built on it shows.
const ReaderNoMemoryMessage kVolumeAllocation = {"Volume data allocation failed.", nullptr};

}  // namespace

ReaderNoMemoryMessage ReaderNoMemoryMessageOf(const char *path) {
    const FileKindRow *row = FileKindRowOfName(path);
    if (row && row->NoMemory.Text) return row->NoMemory;
    return kVolumeAllocation;
}

namespace {

void ReaderOutOfMemory(const char *path) {
    // The readers end their busy displays through guards as the exception
    // passes; one begun without a guard is ended here.
    if (ProgressShown) BusyEndImport();
    const ReaderNoMemoryMessage m = ReaderNoMemoryMessageOf(path);
    ErrorBox(m.Text, m.Caption);
}

}  // namespace

Volume *ReadCatchingOutOfMemory(const char *path, Volume *(*read)(const char *)) {
    Volume *const before = VolumeList;
    try {
        return read(path);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    // Readers link their volume at the head of the list; whatever came
    // before the call stays.
    while (VolumeList && VolumeList != before) VolumeClose(VolumeList);
    ReaderOutOfMemory(path);
    return nullptr;
}

INT_PTR DialogOutOfMemory(HWND dialog) {
    ErrorBox(kVolumeAllocation.Text, kVolumeAllocation.Caption);
    EndDialog(dialog, 0);
    return 1;
}
