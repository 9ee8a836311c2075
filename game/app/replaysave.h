// Saving replays from play: the F1/F2 keys of the play states, the save dialog with its
// proposed free name, and the main window's side of the save request.
#pragma once

#include <cstddef>

// The save dialog for a replay of the given stage file, starting from the first free
// name "<stage>_ab.rpl4_691" in "user_data\rpl4\" (an existing one asks before it is
// replaced). 1 with the chosen path in buffer (MAX_PATH bytes), 0 when cancelled.
int AskReplaySaveName(char* buffer, const char* stageFile);

// Called every frame by the play states: F1 saves the current attempt, F2 the previous
// one. An attempt without recorded frames is refused with system sound 3, at most once
// every 60 frames. Nothing during replay playback or when the project forbids saving.
// 1 when a save request was made this frame.
int CheckReplaySaveKey();
// Forgets the refusal lock (a new play).
void ResetReplaySaveLock();

// The main window's answer to the save request: asks for the name and writes the current
// (previous 0) or previous attempt. A write that fails shows an error box and reports 0;
// play goes on.
int SaveReplayRequest(int previous);
