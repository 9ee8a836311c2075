// The main thread's work behind the game thread's requests (the program services run it
// on the main thread): the stage-file and replay-file dialogs, the replay loader and the
// ranking name dialog.
#pragma once

// Loads a replay file into the current key log, the stages and the live save data, and
// keeps its path as the file last loaded. 1 on success.
int LoadReplayFile(const char* path);
// Whether a file's extension is that of a replay (".rpl4_", any case, any version).
bool IsReplayFile(const char* path);

// The stage-file dialog: a stage starts in free mode, a replay file goes to the replay
// loader; a file that cannot be loaded has shown its message and reports 0, so the title
// stays and the game goes on.
int OpenStageDialog();
int OpenReplayDialog();
// The ranking name dialog over the game window.
void RunNameEntryDialog();
