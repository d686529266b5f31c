// Handing a command line to a copy of the program that is already running.
// The running copy's frame window listens on a Unix-domain socket named
// after its window class, in a folder that only the user can enter
// ($XDG_RUNTIME_DIR/tesmar, else /tmp/tesmar-<uid>, each checked for its
// owner and mode). A second copy connects, sends its whole command line and
// waits for the answer; each side checks that the other runs as the same
// user. The running copy queues the text and posts it to the frame only
// when its own message loop is idle: never inside a modal loop (a dialog, a
// message box, a menu) and never inside the progress poll of a long
// operation, which takes messages without going idle.
#ifndef TESMAR_PLATFORM_HANDOFF_H
#define TESMAR_PLATFORM_HANDOFF_H

#include <sys/types.h>

#include <string>

#include "platform/user.h"

// Starts listening for the frame's class; `message` is posted to the frame
// for each hand-off with a ticket in wParam (0 when the command line was
// empty) and 0 in lParam. FALSE when another copy already listens, when no
// private folder can be had, or when the socket cannot be made: the program
// then simply runs on its own.
BOOL HandOffListen(HWND frame, UINT message);
// Stops listening and removes the socket (at exit).
void HandOffStop();

// 1 when a running copy of the class took the command line (this copy
// should end), 0 when none runs or it did not answer in time.
int HandOffSend(const char *className, const std::string &commandLine);

// The command line of a posted ticket, removed from the queue; false for
// ticket 0 (only bring the frame forward) and for unknown tickets.
bool HandOffTake(WPARAM ticket, std::string *commandLine);

// ---- the pieces, for tests

// The folder the sockets live in, created when missing; "" when it cannot
// be made private to the user.
std::string HandOffFolder();
// A real folder (not a link) owned by `user` that nobody else may enter.
bool HandOffFolderIsPrivate(const std::string &path, uid_t user);
// Whether the process at the other end of a connected socket runs as `user`.
bool HandOffPeerIsUser(int fd, uid_t user);
// Takes every waiting connection and queues its command line (the listener
// runs this from a timer and from the idle hook).
void HandOffPoll();
// The idle hook: polls, then posts the queued command lines unless a modal
// loop runs.
void HandOffIdle();
// Command lines received but not yet posted.
int HandOffQueued();

#endif
