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
// What is handed over is HandOffText's; the words that name no file are
// said on stderr, and *exitCode (when given) is 1 when there were any, else
// 0: a copy that only hands over does not claim to have opened them.
int HandOffToRunningCopy(const char *commandLine, int *exitCode = nullptr);

// Whether a display of planes x bits colour depth with these raster
// capabilities is usable; 0 after its message otherwise.
int DisplayCheckCaps(int planes, int bitsPerPixel, int rasterCaps);
int DisplayCheck();

// The words of a command line: runs of characters between white space
// (blank, tab, line feed, vertical tab, form feed, carriage return). There
// is no quoting.
std::vector<std::string> CommandLineWords(const char *text);
// The full path of a name that names an existing file (not a folder),
// searched in the current folder first, then the program's; "" for none.
std::string ExistingFilePath(const std::string &name);
// Opens every name that names an existing file; answers how many opened.
int OpenExistingFiles(HWND frame, const std::vector<std::string> &names);
// OpenExistingFiles on the words of the text.
int OpenCommandLine(HWND frame, const char *text);

// What a second copy hands over: each word of its command line that names
// an existing file as its full path, since the running copy's current
// folder is not this one's, one a line, since a full path may hold blanks.
// Words that name no file are left out and listed in *unknown.
std::string HandOffText(const char *commandLine, std::vector<std::string> *unknown);
// The names of a hand-off text, as HandOffText wrote them.
std::vector<std::string> HandOffNames(const std::string &text);

// The frame's handling of the hand-off message: brings the frame (or its
// open dialog) forward and opens the files of the ticket's text.
LRESULT HandOffReceive(HWND frame, WPARAM ticket);

// The frame's part of the session's end (WM_ENDSESSION): what the shut-down
// would write is written now, since the process ends without one; the
// hand-off socket goes with it.
void SaveAtSessionEnd();

// Translates and dispatches one message with the program's accelerators.
void PumpMessage(MSG *msg);

// The accelerator table "Vol", loaded at start-up.
extern HACCEL FrameAccelerators;

// Tests: called each time the main loop finds no message waiting, after the
// platform's idle work; the loop ends (as at Exit) when it answers true.
extern bool (*StartupIdleTest)();

#endif
