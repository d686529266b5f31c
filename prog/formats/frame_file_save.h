// Saving the current view's image as one numbered frame file of Generate
// Animation.
#ifndef TESMAR_FORMATS_FRAME_FILE_SAVE_H
#define TESMAR_FORMATS_FRAME_FILE_SAVE_H

// Writes frame n under FrameFileTemplate, compressed when bit 0 of
// FrameFileFlags is set and in 8 bits when bit 1 is: the result of
// ImageFileSave (1 written, 0 not).
int FrameFileSave(int n);

#endif
