// The engine's one seam to the program around it: sounds, music, close requests, the
// device services of the modal loops and the dialogs the play needs.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/draw/ddtypes.h"

class cInputState;

// What the engine asks of the program around it: the window messages of the original
// (system sounds, stage music, close requests) and the live keyboard read of the pause
// key. The game program installs its own; tests install a recording one.
class cPlayBridge {
 public:
  virtual ~cPlayBridge() = default;
  virtual void PlaySystemSE(int /*n*/) {}
  virtual void PlaySE(int /*n*/) {}
  // Stage music: the loop option is stored before the request.
  virtual int RequestStageBgm(int /*n*/, int /*loop*/) { return 0; }
  // WM_CLOSE posted to the main window.
  virtual void RequestClose() {}
  virtual bool IsPauseKeyDown() { return false; }
  // Milliseconds of the program's clock (the recording seed).
  virtual uint32_t TimeMs() { return 0; }

  // The replay-save keys F1 and F2 (checked every frame of play and of the waits): 1 when
  // one was handled.
  virtual int CheckReplaySaveKey() { return 0; }
  // What the modal loops and the menus need of the scene manager: frame pacing, lost
  // surfaces (0 when they cannot be restored), the input poll into the given records,
  // present, and whether the application is active.
  virtual void WaitFrame() {}
  virtual int RestoreLost() { return 1; }
  virtual void PollInput(V<cInputState>& /*records*/) {}
  virtual void Present() {}
  virtual bool IsAppActive() { return true; }
  // F3 on the results screen (the manual ranking entry).
  virtual bool IsRankKeyDown() { return false; }
  // The ranking name dialog: shows name, lets the player edit it (at most 3 characters)
  // and returns when the dialog has closed.
  virtual void EnterRankingName(cStr& /*name*/) {}
  // Loads a stage file again from its start (a single stage played again); 0 on failure.
  virtual int StartFromStageFile(const char* /*path*/) { return 1; }
  // The "ゲームクリア" setting of the page of the world-map point the stage was entered
  // from: 0 none, 1 the next play-through, 2 back to the title.
  virtual int MapPointGameClear() { return 0; }
  // Shows an error message to the player (a failed save).
  virtual void ReportError(const char* /*text*/) {}
  // The ranking at the stage end drawn at (x, y) of dst (none headless): with table -1 the
  // results' panel, else that table of the play kind's ranking. rows holds, per ranking
  // kind, the row the stage's value reached in that kind's table, or -1; those rows are
  // marked as new entries.
  virtual void DrawStageEndRanking(DDSURFACEDATA* /*dst*/, int /*x*/, int /*y*/, int /*table*/,
                                   const V<int>& /*rows*/) {}
};

void SetPlayBridge(cPlayBridge* bridge);
cPlayBridge& PlayBridge();
