// The steps of the editor's start and end that need no window: the report log, the
// single-instance guard, the project's folders, the configuration and the project, and
// what a run leaves behind for the next one.
#pragma once

#include <string>

#include "editor/services/editconfig.h"
#include "editor/services/music_test.h"
#include "platform/core/sync.h"
#include "platform/core/wintypes.h"
#include "runtime/sound/bgm.h"

// The data version that the editor writes into every data file.
constexpr int EDITOR_DATA_VERSION = 691;

// The error-check log off, then "Report_Editor.txt" created in the project folder with the
// version line and the system lines; false when the report cannot be created, with the
// failure's last error in *error.
bool OpenEditorReport(DWORD* error = nullptr);
// A project folder the editor cannot write (its report could not be made there): said on
// standard error and in an error box, with the folder's name and the system's reason.
void SayProjectNotWritable(DWORD error);
// The guard that marks the running editor; null after "既に起動しています" when another
// editor holds it. The caller closes the handle at the end of the run.
HANDLE AcquireEditorInstance();
// The project's lock, taken before anything is written there: the project folder itself
// (the current folder), locked for as long as the editor has it open. Nothing is made in
// the folder for it, and a file there (a lock file an earlier build left, say) is never
// read, made or changed. False when another editor holds it. A folder with neither
// "data\" nor "default\" is no project and is not locked. A lock that cannot be taken
// leaves error the system's reason (0 otherwise).
bool LockEditorProject(cFolderLock& lock, int& error);
// Another editor holds the project's lock: one of this session was refused as a second
// editor always was ("既に起動しています"); one of another session (another user, another
// runtime folder) is named on standard error and in an error box, "このプロジェクトは他の
// エディターで開かれています！" with the folder. Nothing is written.
void RefuseProjectOpenElsewhere();
// A project folder whose lock cannot be taken (error: the system's reason): said on
// standard error and asked in a box, with the folder and the reason, whether to open it
// all the same, since a second editor on it would go unnoticed. True for Yes; No is said
// on standard error and false: the editor ends without writing anything.
bool AskToOpenUnlockedProject(int error);
// The project opened all the same without its lock: said in the report.
void ReportProjectNotLocked(int error);
// A folder with neither "data\" nor "default\" is no project: said on standard error, in
// the report and in an error box, with the folder's name.
void SayNotAProject();
// The data version, the scroll descriptors, "data\" made from "default\" when the person
// agrees, and the editor's and the project's folders; false when there are no data (a
// folder that is no project said so).
bool PrepareProjectFolders();
// The editor's music manager.
cBgmManager& EditorBgm();
// The music player of the pages' music tests: slot 0 of the music manager set to the file
// and played on channel 0, looping and forced (an extension other than mid or ogg tried
// as Ogg Vorbis, then MIDI); stopped, the manager stops.
iMusicPlayer& EditorMusicPlayer();
// The music manager with one channel and one slot ("bgm\Free.ogg", else "bgm\Free.mid"),
// and the sound preview with its device on "wave\free.wav" (left empty when the file
// cannot be opened); false only when the device table cannot be made.
bool StartEditorSound();
// The preview's devices closed and the preview off, the music released, the keyboard
// hooks removed.
void ReleaseEditorSound();
// The highest tool bar or status bar a configuration may set.
constexpr int EDITOR_MAX_BAR_HEIGHT = 256;
// The configuration's bar heights for the windows, each where it is 1..256; otherwise the
// height kept is the measured one (the window layer's, until the stage window measures
// its bars).
void TakeBarHeights(const cEditConfig& config);
// The configuration (its defaults when it cannot be read) with its bar heights, the
// project and the stage that was open last. When the project cannot be loaded: the
// general message, the configuration saved without a stage, and false.
bool LoadEditorProject();
// The open stage's path into the configuration, which is saved, and the common-variable
// names saved; false when a file could not be written, and then *failed (when given)
// holds a line for each such file: its name and the reason a person can act on.
bool SaveEditorState(std::string* failed = nullptr);
