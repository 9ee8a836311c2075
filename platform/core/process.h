// Other processes of this user, as the single-instance guard and the clean-up of files
// left by ended processes see them.
#pragma once

#include <string>

int CurrentProcessId();
// Whether a process of that id runs. One that has ended but was not yet collected by its
// parent counts as ended; one whose first thread has ended while others still run does
// not (it still holds its files and locks).
bool IsProcessAlive(int pid);
// The executable a process runs; empty when it cannot be read (another user's, ended).
std::string ProcessExecutable(int pid);
// Ends a process at once (it gets no chance to clean up). False when it cannot be.
bool KillProcess(int pid);
