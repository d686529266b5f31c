// Allocation failure while a file is opened is a message, never the end of
// the program: an allocation that fails by exception anywhere in a reader
// (std::bad_alloc, or the std::length_error of a size no container takes)
// is caught where the reader was called, what the reader had linked into
// VolumeList is closed, a busy display it had begun is ended, and the
// reader's own out-of-memory message is shown. The dialogs that belong to
// readers are wrapped the same way, so that no exception crosses a window
// procedure.
#ifndef TESMAR_FORMATS_READ_OUT_OF_MEMORY_H
#define TESMAR_FORMATS_READ_OUT_OF_MEMORY_H

#include <new>
#include <stdexcept>

#include "platform/dialogs.h"
#include "volume.h"

// The message a reader gives when memory runs out, as its own allocation
// failures word it.
struct ReaderNoMemoryMessage {
    const char *Text;
    const char *Caption;  // null: "Error"
};

// The message of the reader that File > Open uses for path: the file-kind
// table's, else that of the volume allocation every reader shares.
ReaderNoMemoryMessage ReaderNoMemoryMessageOf(const char *path);

// read(path), with an allocation failure by exception turned into the
// reader's message and a null result; VolumeList and the busy display are
// then as they were before the call.
Volume *ReadCatchingOutOfMemory(const char *path, Volume *(*read)(const char *));

// A dialog procedure of a reader's dialog that ends its dialog with 0 after
// the message when memory runs out in it. The dialog's parameter is not
// known after WM_INITDIALOG, so the message is the shared allocation one.
INT_PTR DialogOutOfMemory(HWND dialog);

template <DLGPROC Proc>
INT_PTR DialogCatchingOutOfMemory(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        return Proc(dialog, msg, wParam, lParam);
    } catch (const std::bad_alloc &) {
        return DialogOutOfMemory(dialog);
    } catch (const std::length_error &) {
        return DialogOutOfMemory(dialog);
    }
}

#endif
