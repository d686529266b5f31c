/*
 * Shows a modal message box over FrameWindow, captioned "Error" by default.
 */
#include "core/error_box.h"

#include "globals.h"
#include "platform/message_box.h"

int ErrorBox(const char *text, const char *caption) {
    return MessageBox(FrameWindow, text, caption ? caption : "Error", MB_OK | MB_ICONINFORMATION);
}
