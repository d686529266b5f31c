// The Technical Support Information dialog: the program's version and the
// facts of the running system and display, which the user can save as text.
#ifndef TESMAR_UI_SUPPORT_INFO_H
#define TESMAR_UI_SUPPORT_INFO_H

#include <string>

#include "platform/dialogs.h"
#include "platform/sysinfo.h"

#define IDC_SUPPORT_VERSION 3201
#define IDC_SUPPORT_OS 3202
#define IDC_SUPPORT_VIDEO_MODE 3203
#define IDC_SUPPORT_VIDEO_CAPS 3204
#define IDC_SUPPORT_SAVE 3206
#define IDC_SUPPORT_VERSION_LABEL 3207
#define IDC_SUPPORT_OS_LABEL 3208
#define IDC_SUPPORT_VIDEO_MODE_LABEL 3209
#define IDC_SUPPORT_VIDEO_CAPS_LABEL 3210

// The four value texts.
std::string SupportVersionLine();
std::string SupportVideoCapsText(const SystemFacts &facts);

void SupportDialogShow(HWND owner);
INT_PTR SupportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
void SupportInit(HWND dialog);
// Asks for a file name and writes the dialog's facts there; 1 written.
int SupportSave(HWND dialog);
// The text file of the dialog's four rows; 1 written, 0 after a message.
int SupportWriteFile(HWND dialog, const char *path);

#endif
