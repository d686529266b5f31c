// Path helpers. Paths are split at '/' and at '\', so that names written on
// either kind of system are taken apart the same way.
#ifndef TESMAR_SCENE_PATHS_H
#define TESMAR_SCENE_PATHS_H

#include <string>

bool PathIsSeparator(char c);

// Offset of the file-name part: one past the last separator, 0 without one.
size_t PathFileNameStart(const char *path);

// The text after the last separator; the whole path when it has none.
std::string PathFileName(const char *path);

// The directory part without its final separator; empty when path has no
// separator. A path in the root keeps the root ("/a.vol" gives "/"), so that
// the result still names a directory.
std::string PathStripFile(const char *path);

// dir, a separator unless dir already ends with one, then name. The added
// separator is the kind dir already uses ('/' when it has none). An empty
// dir gives name alone.
std::string PathJoin(const char *dir, const char *name);

// A plain test that something other than a directory is there; the file is
// not opened.
bool PathFileExists(const char *path);

#endif
