// The clipboard: global memory blocks stored by format, within the program,
// and handed on to the system's clipboard where the backend has one. Open
// it, empty it (which makes the opening window its owner), set or get data,
// close it. The clipboard owns every block it was given and frees it when
// it is emptied or the same format is set again.
#ifndef TESMAR_PLATFORM_CLIPBOARD_H
#define TESMAR_PLATFORM_CLIPBOARD_H

#include <cstddef>
#include <string>

#include "platform/global_mem.h"
#include "platform/win_types.h"

// Standard formats; the numbers are those other programs know.
#define CF_TEXT 1  // nul-ended text
#define CF_DIB 8   // a packed bitmap: BITMAPINFOHEADER, colours, rows
// RegisterClipboardFormat answers numbers from here up.
#define CF_REGISTERED_FIRST 0xC000u

// FALSE when it is already open (one window at a time).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open: frees every block and makes the window that
// opened it the owner.
BOOL EmptyClipboard();
// Needs the clipboard open; the clipboard takes the block (it must not be
// locked or freed by the caller afterwards) and answers it, or null (the
// caller keeps the block) when closed or the handle is not a live block.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; the block stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
// The same number for the same name, matched without regard to case; 0 for
// an empty or null name.
UINT RegisterClipboardFormat(const char *name);

// What a backend with a system clipboard offers; any member may be null.
struct ClipboardSystemHooks {
    // Puts text, or a packed bitmap (the CF_DIB block's bytes), on the
    // system's clipboard; false when it could not.
    bool (*putText)(const std::string &text);
    bool (*putDib)(const void *dib, size_t size);
    // The system clipboard's text; false when it holds none.
    bool (*getText)(std::string *text);
    // True once another program has put something on the system clipboard
    // after our last put: what the program holds then counts as replaced.
    bool (*replacedElsewhere)();
};
// Installed by a backend at start (and removed with a zeroed record).
void ClipboardSetSystemHooks(const ClipboardSystemHooks &hooks);

// Tests and shut-down: closes and empties the clipboard and forgets its
// owner; registered formats keep their numbers.
void ClipboardReset();

#endif
