// The program's global state that more than one subsystem reads. Each
// subsystem that owns a piece of it defines it in its own .cpp file.
#ifndef TESMAR_GLOBALS_H
#define TESMAR_GLOBALS_H

#include "platform/win_types.h"

struct Volume;
struct View;

extern Volume *VolumeList;     // newest first
extern Volume *CurrentVolume;  // volume of the active view window
extern View *CurrentView;      // view of the active view window
extern Volume *PendingVolume;  // volume waiting for its first view window

extern HWND FrameWindow;
extern HWND MdiClient;
extern HWND ActiveViewWindow;
extern HINSTANCE AppInstance;

#endif
