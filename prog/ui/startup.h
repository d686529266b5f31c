// The program's entry and exit: the hand-off to a running copy, the display
// check, the window classes and the frame, the files named on the command
// line, the message loop and the release of what start-up made.
#ifndef TESMAR_UI_STARTUP_H
#define TESMAR_UI_STARTUP_H

#include <string>
#include <vector>

#include "platform/user.h"

// The whole program: prog/main calls it; tests run it with a loop that ends.
int TesmarMain(int argc, char **argv);

// The command line as one text: the words after the program's name joined
// by single blanks.
std::string StartupCommandLine(int argc, char **argv);

// 1 when a running copy took the command line (this copy ends), else 0.
int HandOffToRunningCopy(const char *commandLine);

// Whether a display of planes x bits colour depth with these raster
// capabilities is usable; 0 after its message otherwise.
int DisplayCheckCaps(int planes, int bitsPerPixel, int rasterCaps);
int DisplayCheck();

// The words of a command line: runs of characters between white space
// (blank, tab, line feed, vertical tab, form feed, carriage return). There
// is no quoting.
std::vector<std::string> CommandLineWords(const char *text);
// Opens every word that names an existing file; answers how many opened.
int OpenCommandLine(HWND frame, const char *text);

// The frame's handling of the hand-off message: brings the frame (or its
// open dialog) forward and opens the files of the ticket's command line.
LRESULT HandOffReceive(HWND frame, WPARAM ticket);

// Translates and dispatches one message with the program's accelerators.
void PumpMessage(MSG *msg);

// The accelerator table "Vol", loaded at start-up.
extern HACCEL FrameAccelerators;

// Tests: called each time the main loop finds no message waiting, after the
// platform's idle work; the loop ends (as at Exit) when it answers true.
extern bool (*StartupIdleTest)();

#endif
