// The settings file "tesmar.ini" (section "Tesmar" in the per-user settings
// folder): the preferences read at frame creation and after Preferences,
// the recent-file list with its File menu items, and the default view.
#ifndef TESMAR_UI_SETTINGS_H
#define TESMAR_UI_SETTINGS_H

#include <string>

#include "platform/user.h"

#define SETTINGS_FILE "tesmar.ini"
#define SETTINGS_SECTION "Tesmar"

#define RECENT_FILE_COUNT 5
#define RECENT_FILE_SIZE 512  // at most 511 characters of path

// Entry 0 is the most recent; an empty entry means none.
extern char RecentFiles[RECENT_FILE_COUNT][RECENT_FILE_SIZE];

// The "Wireframe" key as last read: the feedback box is drawn solid when it
// is 0.
extern int WireframePreview;

// The default gamma, and the one used when the file's value is not a
// positive number.
#define SETTINGS_DEFAULT_GAMMA 1.2f
#define SETTINGS_DEFAULT_COLOR_TECHNIQUE 2

// Every key but the recent files, applied at once.
void SettingsRead();
// The program's own folder: the default of the three directories.
std::string SettingsProgramDir();

void MruRead();
void MruWrite();
// Appends the separator and the items of the recent files to the File menu.
void MruMenuInit(HWND frame);
// Entry n (0..4) into out (RECENT_FILE_SIZE bytes); "" for any other n.
void MruGet(HWND frame, char *out, int n);
// Records an opened file at the top of the list; answers the last menu
// insertion's result (non-zero when the menu was rebuilt).
int MruAdd(HWND frame, const char *path);
int MruMoveToTop(HWND frame, int n);
// The File menu text of entry n: "&<n+1> " and the path, each '&' of the
// path doubled so that it shows as itself.
std::string MruMenuText(int n, const char *path);

// Writes CurrentView as "default.tvw" of the view directory: -1 without a
// view, 0 written, else the error box's result.
int ViewSaveDefault();

// The File popup of the frame's menu bar (the one holding Open), or null.
HMENU FrameFileMenu(HWND frame);

#endif
