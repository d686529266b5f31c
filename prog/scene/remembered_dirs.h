// The three directories the file dialogs start in, remembered between uses
// and kept in the settings file.
#ifndef TESMAR_SCENE_REMEMBERED_DIRS_H
#define TESMAR_SCENE_REMEMBERED_DIRS_H

#define REMEMBERED_DIR_SIZE 256

extern char VolumeDir[REMEMBERED_DIR_SIZE];  // where volumes are opened
extern char ViewDir[REMEMBERED_DIR_SIZE];    // view files and "default.tvw"
extern char ImageDir[REMEMBERED_DIR_SIZE];   // images and animation frames

char *VolumeDirGet();
char *ViewDirGet();
char *ImageDirGet();

// Whether a directory fits the 255 characters kept.
int RememberedDirFits(const char *dir);

// fromPath 0 stores s as it is; otherwise s is a file's path and its
// directory part is stored. 1 when stored; a null s, or a directory that
// does not fit, leaves the previous one and answers 0.
int VolumeDirSet(const char *s, int fromPath);
int ViewDirSet(const char *s, int fromPath);
int ImageDirSet(const char *s, int fromPath);

#endif
