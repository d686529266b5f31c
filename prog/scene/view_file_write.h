// Writing a view as a saved view file (".tvw"): everything of the view but
// the volume data, as text lines of a keyword and its values.
#ifndef TESMAR_SCENE_VIEW_FILE_WRITE_H
#define TESMAR_SCENE_VIEW_FILE_WRITE_H

struct View;

// 0 when the whole file was written; 1 when it could not be created or not
// written completely (the caller shows "Couldn't write view file."). Numbers
// are printed in the C locale whatever locale the program runs in.
int ViewFileWrite(const char *path, View *view);

#endif
