// Settings files: a section header "[Name]" followed by key=value lines.
// A file name without a '/' lives in the settings folder (folders.h);
// sections and keys are matched without regard to case and values come
// back without surrounding blanks. Every call reads the file afresh, and
// every write replaces it atomically, keeping all other lines as they were.
#ifndef TESMAR_PLATFORM_PROFILE_H
#define TESMAR_PLATFORM_PROFILE_H

#include <string>

#include "platform/win_types.h"

// Copies the value (or `defaultValue`, null meaning "", when the file,
// section or key is missing) into out, cut to size - 1 characters and
// always ended by a nul when size > 0. Answers the number of characters
// copied. Section and key must be given.
DWORD GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                              char *out, DWORD size, const char *fileName);

// The decimal number at the start of the value (after an optional sign),
// 0 when the value does not start with one, `defaultValue` when the key is
// missing. Values beyond the range of int are held at its ends.
UINT GetPrivateProfileInt(const char *section, const char *key, int defaultValue,
                          const char *fileName);

// Sets key=value in the section, creating the file, the section, the key
// and (for a bare file name) the settings folder as needed. A null value
// removes the key, a null key the whole section. FALSE when the file could
// not be read or written (the old file is then left as it was) or when a
// text holds a line break (or '=' in a key, ']' in a section name).
BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *fileName);

// The path a profile file name stands for.
std::string ProfilePath(const char *fileName);

#endif
