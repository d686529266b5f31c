// The one message box for errors and notices of the readers, writers and
// renderer: each failure is shown once, where it happens.
#ifndef TESMAR_CORE_ERROR_BOX_H
#define TESMAR_CORE_ERROR_BOX_H

// A modal box owned by FrameWindow with text, caption (null: "Error"), an OK
// button and the information icon. Returns the box's result once closed.
int ErrorBox(const char *text, const char *caption);

#endif
