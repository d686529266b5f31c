// Message boxes: a small modal dialog with an icon, the text and one or two
// buttons. Every box is also recorded (text, caption, type), so that tests
// can check the exact message the program gives; on the headless backend,
// where nobody could press a button, a box is only recorded and answers at
// once unless a test asks for the real box with MessageBoxSetLive(true).
#ifndef TESMAR_PLATFORM_MESSAGE_BOX_H
#define TESMAR_PLATFORM_MESSAGE_BOX_H

#include <string>
#include <vector>

#include "platform/win_types.h"

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Buttons: a counted field.
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_YESNO 0x0004u
#define MB_TYPEMASK 0x000Fu
// Icons: a counted field.
#define MB_ICONERROR 0x0010u
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONSTOP MB_ICONERROR
#define MB_ICONQUESTION 0x0020u
#define MB_ICONWARNING 0x0030u
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONINFORMATION 0x0040u
#define MB_ICONASTERISK MB_ICONINFORMATION
#define MB_ICONMASK 0x00F0u
// The second button is the default one.
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFMASK 0x0F00u
// Modality: owner (application) modal by default; task modal disables every
// top-level window of the program while the box runs.
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_TASKMODAL 0x2000u
#define MB_MODEMASK 0x3000u

// A null caption shows "Error". Answers the button pressed (Escape and the
// close box give IDCANCEL when there is a Cancel button, IDNO for Yes/No is
// never chosen by Escape), or 0 when the box could not be made.
int MessageBox(HWND owner, const char *text, const char *caption, UINT type);

// The sound that goes with a box of that type. The backends have no sound
// device, so it is silent.
BOOL MessageBeep(UINT type);

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxRecord> &MessageBoxHistory();
void MessageBoxHistoryClear();
// The answer that recorded boxes give; 0 means the first button's (IDOK or
// IDYES). A non-zero answer also makes a live box answer at once.
void MessageBoxSetAnswer(int answer);
// Tests: true runs the real modal box even on the headless backend; false
// puts the default back.
void MessageBoxSetLive(bool live);

#endif
