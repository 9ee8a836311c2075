// The scene base of the menu scenes and the title scene: a state table run one state per
// frame and the menu input filtering. The scenes ask the program for sounds, music, fades,
// surfaces and the main thread's dialogs through GameServices().
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/app/scenemgr.h"
#include "game/engine/gameservices.h"
#include "runtime/base/containers.h"

// A save the player counts on failed (a save slot, the options): the failure sound, a
// report line and the game's message ("<what>に失敗しました！"), which says so when the
// disk is full. Nothing is lost: the file as it was stays. Call it right after the
// failed save.
void TellSaveFailure(const char* path, const char* what = "セーブ");
void TellSlotSaveFailure(int slot);

class cGameScene : public cScene {
 public:
  using StateProc = void (*)(cGameScene&);
  int m_nState = -1;
  int m_nStep = 0;
  std::vector<StateProc> m_States;
  WORD m_wButtonMask = 3;

  // Input record 0 with key repeat and one-shot buttons, Init on the first frame, then
  // the current state.
  void Run() override;
  virtual void Init() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}
  static void StateFadeIn(cGameScene& s) { s.FadeIn(); }
  static void StateFadeOut(cGameScene& s) { s.FadeOut(); }
  // Ends the exit fade: previous scene = this one, current = the next.
  void SwitchToNext(int self);
};

// Prepares the save record for a new story game.
void NewGameReset();
// Resets the save record, loads the stage file and prepares free-mode play.
bool StartFromStageFile(const char* path, int latest);
