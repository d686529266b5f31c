// The parts of the view window that its files share: the tool strip and
// the mouse-tool dispatch.
#ifndef TESMAR_UI_VIEW_WINDOW_INTERNAL_H
#define TESMAR_UI_VIEW_WINDOW_INTERNAL_H

#include "platform/controls.h"
#include "platform/user.h"

struct View;

// The eight owner-drawn buttons of the tool strip, children of the window
// with their command ids.
void ToolStripCreate(HWND window);
// Paints a tool button's owner-draw request; false when it is not one.
bool ToolButtonPaint(HWND window, const DRAWITEMSTRUCT *request);
void ToolBitmapsRelease();

// x and y are in image-area pixels (the client x less the tool strip).
void ViewMouseDown(HWND window, int x, int y, UINT button);
void ViewMouseMove(HWND window, int x, int y, UINT keys);
void ViewMouseUp(HWND window, UINT button, int x, int y);
// The drag ends without effect (the capture was taken away).
void ViewDragCancel(HWND window);

#endif
