// The end of the session as the program meets it on this system: SIGTERM
// and SIGHUP (the session or its terminal going away) and SIGINT (Ctrl+C in
// the terminal it was started from). Once watched, such a signal is taken at
// the next look at the message queue, from any loop: the main window gets
// WM_ENDSESSION with TRUE to save what it keeps, and the process ends with
// 0 right after, as a session's end would end it. Nobody is asked anything:
// nobody may be there to answer. A second signal while the first waits to
// be taken (the program is busy without looking at its queue) ends the
// program at once, as without a watch.
#ifndef TESMAR_PLATFORM_SESSION_END_H
#define TESMAR_PLATFORM_SESSION_END_H

// Takes the three signals from the default action (which ends the program
// without saving anything); one that is ignored already stays ignored.
// Before this, or after the unwatch, they act as they did before.
void SessionEndWatch();
void SessionEndUnwatch();

// ---- inside the platform layer

// Whether the signals are watched: a loop waiting for input looks round
// often enough to take one.
bool SessionEndWatched();
// Ends the session if a watched signal has come.
void SessionEndTakeSignal();
// WM_ENDSESSION to the main window, then the end of the process.
[[noreturn]] void SessionEnd();

#endif
