// Message boxes. Until the dialog manager draws them, a box records what it
// would have shown and answers at once, so that tests can check the exact
// text and caption of every message the program gives.
#ifndef TESMAR_PLATFORM_MESSAGE_BOX_H
#define TESMAR_PLATFORM_MESSAGE_BOX_H

#include <string>
#include <vector>

#include "platform/win_types.h"

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_YESNO 0x0004u
#define MB_ICONERROR 0x0010u
#define MB_ICONQUESTION 0x0020u
#define MB_ICONWARNING 0x0030u
#define MB_ICONINFORMATION 0x0040u
#define MB_TASKMODAL 0x2000u

// A null caption shows "Error".
int MessageBox(HWND owner, const char *text, const char *caption, UINT type);

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxRecord> &MessageBoxHistory();
void MessageBoxHistoryClear();
// The answer that recorded boxes give; 0 means the first button's (IDOK or IDYES).
void MessageBoxSetAnswer(int answer);

#endif
