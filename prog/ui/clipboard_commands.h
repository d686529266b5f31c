// Copy and Paste of a view: its picture for any program and its Transform,
// under the registered format TesmarXform, for another view of this one.
#ifndef TESMAR_UI_CLIPBOARD_COMMANDS_H
#define TESMAR_UI_CLIPBOARD_COMMANDS_H

#include "platform/global_mem.h"
#include "platform/user.h"
#include "transform.h"

struct View;

// Puts the view's rendered image (CF_DIB, at render size, with its
// annotations and axes burnt in at pixel scale 1 only) and its Transform
// on the clipboard, owned by the window; the view's own image is the same
// afterwards. Every failure leaves the clipboard's blocks freed and says so
// once under "Copy Error".
void ClipboardCopy(HWND window, View *view);
// 1 when the clipboard held a TesmarXform block of its full size, now
// copied over the view's Transform (the undo copy is not touched); else 0
// with the view unchanged.
int ClipboardPaste(HWND window, View *view);
// Whether Paste has something to take: a view, and TesmarXform on the
// clipboard.
bool ClipboardHoldsTransform();

// The Transform in its clipboard form: 172 bytes, little-endian, field by
// field in the record's order.
void TransformStore(unsigned char out[TransformByteSize], const Transform &xf);
void TransformLoad(Transform *xf, const unsigned char in[TransformByteSize]);

#endif
