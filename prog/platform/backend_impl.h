// The two backends behind backend.h. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_BACKEND_IMPL_H
#define TESMAR_PLATFORM_BACKEND_IMPL_H

#include "platform/backend.h"

bool SdlAvailable();  // a display is named in the environment
bool SdlStart();      // false when SDL or its window cannot start
void SdlStop();
bool SdlPollEvent(BackendEvent *out);
void SdlWaitEvent(int timeoutMs);
void SdlPresent(const Surface *screen, const PALETTEENTRY *palette);
void SdlSetTitle(const char *title);
void SdlScreenSize(int *width, int *height);
void SdlSetCursor(BackendCursor shape, bool visible);
void SdlWarpMouse(int x, int y);

#endif
