// The system clipboard of an X11 display for the SDL backend: the program's
// copies offered to other programs (text, and pictures as BMP and PNG
// files) and other programs' copies noticed. It keeps a connection of its
// own, so SDL's event handling never sees its selection traffic. Internal
// to the platform layer.
#ifndef TESMAR_PLATFORM_SDL_CLIPBOARD_H
#define TESMAR_PLATFORM_SDL_CLIPBOARD_H

#include <cstddef>
#include <string>
#include <vector>

// Connects to the display named by DISPLAY and installs the clipboard's
// system hooks; false (and nothing installed) when it cannot connect.
bool SdlClipboardStart();
// Removes the hooks and closes the connection; what was offered goes.
void SdlClipboardStop();
// Answers the requests of other programs that are waiting; cheap when none.
void SdlClipboardService();
// Whether other programs may be waiting on us (we own the selection or are
// sending a large copy in parts): the event wait then wakes to serve them.
bool SdlClipboardBusy();

#endif
