/*
 * Defines the program-wide volume, view and window pointers, all null at start.
 */
#include "globals.h"

Volume *VolumeList = nullptr;
Volume *CurrentVolume = nullptr;
View *CurrentView = nullptr;
Volume *PendingVolume = nullptr;

HWND FrameWindow = nullptr;
HWND MdiClient = nullptr;
HWND ActiveViewWindow = nullptr;
HINSTANCE AppInstance = nullptr;
