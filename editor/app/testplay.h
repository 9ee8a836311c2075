// The test play: the game program started on the open stage (or on the whole game) after
// the stage was saved, and the guard against a second one until the game reports its end.
//
// The game's notices reach the frame window as WM_COPYDATA through the private channel of
// the play link; the frame hands them to OnCopyData. A game that ends without its final
// notice ends the test play all the same, so the guard is always released.
//
// The game reports the end of its test play as its window closes and then still ends,
// holding its single-instance lock: a test play asked for meanwhile waits beside the
// editor's message loop (a timer of the frame window) and starts the game once the last
// one's process has ended, or tells the person that the last one has not ended. A press
// before that notice (the game closed by the person says so only as its window has gone,
// which may take it a while) waits for the notice the same way, and is taken once it has
// come; a game that does not send it in time still runs, and the person is told that two
// games cannot run. A box, a dialog, a sheet or a menu open holds either wait until it
// closes; the editor's end drops it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/app/stage_files.h"
#include "editor/services/playlink.h"
#include "platform/core/wintypes.h"

class cTestPlay {
 public:
  // Runs a test play of the open stage, or of the whole game (the open stage is saved
  // first in both cases, by saveStage). Failures are shown in boxes over owner and release
  // the guard; the game's notices go to frame. While the game of the last test play still
  // ends, the stage is saved and the game starts later, once that one has ended; this
  // returns at once. Asked again meanwhile, nothing more happens.
  void Start(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage, bool wholeGame);
  // The frame's WM_COPYDATA: dwData 0 (with its 4 bytes) ends the running test play: the
  // undo history is sized again for the stage, which empties it (the stage is not
  // reloaded: it was saved just before the game started), the stage window is activated
  // and the guard released. Anything else changes nothing.
  void OnCopyData(WPARAM wParam, LPARAM data, HWND stageWindow);
  // The guard is set.
  bool Running() const;
  // The editor ends: a start that waits for the last game is dropped, and nothing starts.
  void Drop();

  // The editor's "application active" flag, cleared once the game was asked to start, so
  // that the editor's loop waits instead of idling (the program sets it at start-up).
  int* m_lpAppActive = nullptr;
  // Where the person's confirmations of game programs are kept, and the editor's own
  // folder; empty: the defaults (the person's settings folder, the running program's).
  std::string m_strTrustFile;
  std::string m_strEditorFolder;
  // How long the game of the last test play is waited for, in milliseconds.
  DWORD m_dwEndingGameMs = 15000;
  // How long a press while the last game runs waits for its end notice, in milliseconds.
  DWORD m_dwEndNoticeMs = 5000;

 private:
  // A press taken again once the last game's end notice has come.
  struct sPress {
    std::function<eSaveResult()> saveStage;
    bool wholeGame = false;
  };
  // A game to start once the game of the last test play has ended, or a press that waits
  // for that game's end notice.
  struct sWaitingStart {
    HWND owner = nullptr;
    HWND frame = nullptr;
    UINT_PTR timer = 0;  // the frame's timer that looks at the ending game; 0: no start waits
    sPlayStart start;
    DWORD since = 0;
    std::optional<sPress> press;  // set while the wait is for the end notice
  };
  // Starts the game; a failure releases the guard and is told over frame.
  void StartGame(HWND frame, const sPlayStart& start);
  // The wait's timer: the waiting start runs once the last game has ended; at the end of
  // the wait the person is told and the guard released.
  static void OnWaitTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  void LookAtTheEndingGame();
  // The press waits for the end notice (false: no timer to wait with).
  bool WaitForTheEndNotice(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage, bool wholeGame);
  // The wait for the end notice: the press is taken once it came; at the end of the wait
  // the person is told that the last game runs.
  void LookForTheEndNotice();
  // The box that a test play runs already.
  static void TellTwoGames();
  // The last game has not ended: the person is told (over owner, when it is still a
  // window) and the guard released.
  void TellTheLastGameRuns(HWND owner);
  bool Waiting() const { return m_Waiting.timer != 0; }
  // The wait ends before anything else can run (a box that follows serves the timer too):
  // its timer killed, and the start that waited handed back.
  sWaitingStart EndWait();

  cPlayLink m_Link;
  DWORD m_dwLastStart = 0;
  sWaitingStart m_Waiting;
};

// The editor's one test play.
cTestPlay& EditorTestPlay();
