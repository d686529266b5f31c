// Folders and files: the per-user settings folder that stands in for the
// "Windows directory", the program's own file, file attributes, searching,
// moving and deleting files. Paths use '/'.
#ifndef TESMAR_PLATFORM_FOLDERS_H
#define TESMAR_PLATFORM_FOLDERS_H

#include <string>

#include "platform/win_types.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// The settings folder: $XDG_CONFIG_HOME/tesmar when that is an absolute
// path, else $HOME/.config/tesmar (the home folder from the password
// database when HOME is unset). It is not created here.
std::string FoldersSettingsDir();
// Creates the settings folder (and its missing parents) for the user alone;
// true when it exists afterwards.
bool FoldersEnsureSettingsDir();

// Copies the settings folder's path; answers its length, or, when the
// buffer is too small, the size it needs (the nul included) and copies
// nothing.
UINT GetWindowsDirectory(char *out, UINT size);

// The full path of the running program (from /proc/self/exe). Answers the
// length copied; a path that does not fit is cut to size - 1 characters and
// the answer is size. The instance is ignored: there is one module.
DWORD GetModuleFileName(HINSTANCE instance, char *out, DWORD size);

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u  // the name starts with '.'
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u  // none of the others

// INVALID_FILE_ATTRIBUTES when nothing of that name exists. Read-only means
// that this user may not write it.
DWORD GetFileAttributes(const char *path);

// Moves a file or folder; FALSE when the destination already exists or
// the source is missing. Across file systems a file is copied and then
// removed (a folder is not moved there).
BOOL MoveFile(const char *from, const char *to);
// Removes a file (never a folder).
BOOL DeleteFile(const char *path);

// Looks for an existing file: an absolute name as it stands, a relative one
// in `folder` when given, else in the current folder and then in the
// program's folder. Answers the length of the full path copied to out, the
// size needed (nul included) when out is too small, 0 when nothing was
// found. *namePart (when given) points at the last component in out.
DWORD SearchPath(const char *folder, const char *name, const char *extension, DWORD size, char *out,
                 char **namePart);

#endif
