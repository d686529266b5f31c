// The date line that heads the files the program writes.
#ifndef TESMAR_SCENE_CREATION_DATE_H
#define TESMAR_SCENE_CREATION_DATE_H

#include <cstdio>

// The standard library's 24-character date text with its line end, spelled
// out so that no locale changes the day and month names. A bare line end
// when the local time cannot be had.
void CreationDateWrite(FILE *file);

#endif
