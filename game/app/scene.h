// The scene base of the menu scenes and the title scene: a state table run one state per
// frame, the menu input filtering, and the requests the scenes make of the main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/app/scenemgr.h"
#include "runtime/base/containers.h"

// What the scenes ask of the program: sounds and music through the main window, the
// main thread's file requests, the fades and the screen. The program's default sends
// the window messages; drawing waits for the game's fonts and pictures (a seam: the
// default draws nothing and a fade completes at once). Tests install their own.
class cSceneEnv {
 public:
  virtual ~cSceneEnv() = default;
  virtual void PlaySE(int n);
  virtual void RequestBgm(int slot, int music);
  virtual void RequestClose();
  // The main thread's stage-file and replay-file requests; false when cancelled.
  virtual bool RequestStageFile();
  virtual bool RequestReplayLoad();
  // One frame of the entry or exit fade; true when it is complete.
  virtual bool FadeIn() { return true; }
  virtual bool FadeOut() { return true; }
  // Seams of the screen: the title's picture and menu, the cursor, the save slot list.
  virtual void DrawTitle(const std::vector<int>& /*rows*/, int /*cursorX*/, int /*cursorY*/) {}
  virtual void DrawLoadList(int /*first*/, int /*visible*/, int /*cursorX*/, int /*cursorY*/) {}
  virtual bool ReloadSurfaces(int /*scene*/) { return true; }
};
cSceneEnv& SceneEnv();
void SetSceneEnv(cSceneEnv* env);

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

// The scenes of the game that exist; null for one that is not built.
std::unique_ptr<cScene> CreateGameScene(int n);
