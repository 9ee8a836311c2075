// The editor program's spine: its process entry, the start-up that opens its windows, the
// message loop with its idle step, and the shut-down; and the globals that live for the
// whole run.
#pragma once

#include <functional>

#include "editor/services/editor_shell.h"
#include "platform/core/wintypes.h"
#include "runtime/wnd/wnd.h"

class cFrameWnd;
class cStageEditWnd;
class cPropSheet;

// The registry of the editor's modeless windows, dialogs and property sheets.
extern cWndList WndList;
// The stage editing window in charge of editing; null while none exists.
extern cStageEditWnd* lpCurStageEditWnd;
// The editor is the active application: the loop runs the idle step only while it is set.
extern int bAppActive;
// The next idle step hands the keyboard focus back to the editor in front.
extern int bRestoreFocus;

// The database window while it is open (it registers itself through the editor's shell).
extern iIdleDatabaseWnd* lpIdleDatabaseWnd;

// What the program wires into the spine (cEditorProgram::Wire): the host's audio output
// the sound previews play into, and the host's window, opened once the frame window
// exists and closed after the loop ended.
struct sEditorParts {
  bool (*lpOpenAudio)() = nullptr;
  void (*lpCloseAudio)() = nullptr;
  std::function<bool(HWND)> onFrameCreated;
  std::function<void()> onEnd;
};

// The exit code of a start that failed (its message, if any, was shown). Deliberately not
// 0: a failed start must not look like an editor that ran and was closed.
constexpr int EDITOR_START_FAILED = 1;

// The program entry, once the program's parts are installed (cEditorProgramParts): timer
// resolution, the project's lock, the logs, the single instance, the window class,
// StartUp, the message loop, ShutDown. The exit code of WM_QUIT after a run,
// EDITOR_START_FAILED when the start failed.
int EditorWinMain(const sEditorParts& parts);
// The frame window's class "Quillmoor_Editor" with the program's icon; 0 when refused.
ATOM RegisterEditorClass();
// The start-up sequence, from the data version to the stage editing window with the
// focus; false stops the program (nothing is saved but what a failed project load saves).
bool StartUp(const sEditorParts& parts);
// The message loop until WM_QUIT; its wParam.
int RunEditorLoop();
// One pass of idle work: IdleWait, then IdleTick; always true.
bool IdleStep();
// Waits for a message, or for the animated preview's next picture.
void IdleWait();
// The idle work: the windows' ticks, the open sheets' and tool windows' pictures and the
// preview's ticks; always true.
bool IdleTick();
// The closing sequence after WM_QUIT: the configuration with the open stage's path, the
// common variables' names, the sound and the hooks.
void ShutDown(const sEditorParts& parts);
// Undoes what a start that failed had begun (sound, audio output, host window); writes
// nothing.
void AbandonStartUp(const sEditorParts& parts);
