// The Edit Comment dialog: a volume's comment as a text of many lines.
#ifndef TESMAR_UI_COMMENT_DIALOG_H
#define TESMAR_UI_COMMENT_DIALOG_H

#include <string>

#include "platform/dialogs.h"

struct View;

// lParam of WM_INITDIALOG: the Volume. OK stores the whole text (lines
// ended by "\n") in place of the old comment and ends with 1; when the new
// copy cannot be made the old comment stays, a message says so and the
// dialog stays open. Cancel ends with 0.
INT_PTR CommentDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The edit box's text with its "\r\n" line ends as "\n".
std::string CommentFromEditText(const std::string &text);

void CommentCommand(HWND window, View *view, int id);

#endif
