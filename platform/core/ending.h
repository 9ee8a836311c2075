// The program's end asked for from outside: SIGTERM, SIGHUP and SIGINT (a logout, `kill`,
// Ctrl+C in a terminal), and the loss of the display. Each program installs what ending in
// order means for it; once the end is asked for, no box waits for a person any more.
#pragma once

#include <functional>

// Installs the handlers of SIGTERM, SIGHUP and SIGINT; a signal asks for the end
// (RequestProgramEnd) from a thread of the watcher's own. Installed before any library
// starts (SDL leaves handlers it finds in place alone). False when it cannot be.
bool WatchEndSignals();
// The signals' default actions again (a program's run is over; the watcher stays idle).
void StopWatchingEndSignals();
// What ending in order means for the program; it runs once, at the first request, on the
// thread that asked (the signal watcher's for a signal). Empty: the request is only noted.
void SetProgramEndHandler(std::function<void()> handler);
// Asks the program to end in order (any thread). True when a handler takes care of it
// (now or at an earlier request), false when none is installed.
bool RequestProgramEnd();
bool ProgramEndRequested();
// The signal that asked for the end (0: none, or the display).
int ProgramEndSignal();
// Tests: the request is forgotten; the handler and the signal handlers stay.
void ResetProgramEndForTest();
