// Opening a volume file, the one road shared by File > Open, the recent
// files, dropped files, the command line and the hand-off from a second
// copy: the reader is chosen by the file's kind, the volume becomes
// PendingVolume and a new view window takes it.
#ifndef TESMAR_UI_OPEN_DISPATCH_H
#define TESMAR_UI_OPEN_DISPATCH_H

#include "globals.h"
#include "platform/user.h"

struct Volume;

// Non-zero when a volume was read and a view window made for it. A failed
// read says why once, naming the file (the reader's own message, or what
// the reader noted: the file could not be opened, is too short, or does not
// describe a volume); then nothing changes.
int OpenVolumeFile(HWND frame, const char *path);
inline int OpenFile(const char *path) { return OpenVolumeFile(FrameWindow, path); }

// The reader step alone: the volume read from path, or none (why has been
// shown).
Volume *OpenReadVolume(HWND frame, const char *path);

// The Info button of the Open dialog: the information dialog for the file's
// kind, owned by owner.
void VolumeInfoShow(HWND owner, const char *name);

// The Open dialog's hook: the Info button is enabled once a file is selected.
UINT_PTR OpenDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
