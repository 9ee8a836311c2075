// The test play: the game program started on the open stage (or on the whole game) after
// the stage was saved, and the guard against a second one until the game reports its end.
//
// The game's notices reach the frame window as WM_COPYDATA through the private channel of
// the play link; the frame hands them to OnCopyData. A game that ends without its final
// notice ends the test play all the same, so the guard is always released.
#pragma once

#include <functional>
#include <string>

#include "editor/app/stage_files.h"
#include "editor/services/playlink.h"
#include "platform/core/wintypes.h"

class cTestPlay {
 public:
  // Runs a test play of the open stage, or of the whole game (the open stage is saved
  // first in both cases, by saveStage). Failures are shown in boxes over owner and release
  // the guard; the game's notices go to frame.
  void Start(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage, bool wholeGame);
  // The frame's WM_COPYDATA: dwData 0 (with its 4 bytes) ends the running test play: the
  // undo history is sized again for the stage, which empties it (the stage is not
  // reloaded: it was saved just before the game started), the stage window is activated
  // and the guard released. Anything else changes nothing.
  void OnCopyData(WPARAM wParam, LPARAM data, HWND stageWindow);
  // The guard is set.
  bool Running() const;

  // The editor's "application active" flag, cleared once the game was asked to start, so
  // that the editor's loop waits instead of idling (the program sets it at start-up).
  int* m_lpAppActive = nullptr;
  // Where the person's confirmations of game programs are kept, and the editor's own
  // folder; empty: the defaults (the person's settings folder, the running program's).
  std::string m_strTrustFile;
  std::string m_strEditorFolder;

 private:
  cPlayLink m_Link;
  DWORD m_dwLastStart = 0;
};

// The editor's one test play.
cTestPlay& EditorTestPlay();
