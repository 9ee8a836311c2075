// The scene base of the menu scenes and the title scene: a state table run one state per
// frame, the menu input filtering, and the requests the scenes make of the main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/app/scenemgr.h"
#include "runtime/base/containers.h"

// What the scenes ask of the program: sounds and music through the main window, the
// main thread's requests, the surfaces, the fades, stage files, error boxes and the
// options file. The defaults are the program's own (the drawing layer draws nothing
// before it is started); tests install their own.
class cSceneEnv {
 public:
  virtual ~cSceneEnv() = default;
  virtual void PlaySE(int n);
  virtual void RequestBgm(int slot, int music);
  virtual void RequestClose();
  // The main thread's stage-file and replay-file requests; false when cancelled.
  virtual bool RequestStageFile();
  virtual bool RequestReplayLoad();
  // The ranking name dialog; returns when the main thread has closed it.
  virtual void RequestNameEntry();
  // One frame of the entry or exit fade; true when it is complete.
  virtual bool FadeIn();
  virtual bool FadeOut();
  // Reloads the default surfaces the scene uses; false on failure.
  virtual bool ReloadSurfaces(int scene);
  // Adds a surface of w x h to the scene surface list; false when it cannot be made.
  virtual bool AddSceneSurface(int w, int h, int colorKey);
  // Loads a stage file into the play stage, preferring its newest numbered copy.
  virtual bool LoadStageFile(const char* path);
  virtual void ShowError(const char* text);
  // The options' music switch: the music manager released and, when on, started again.
  virtual void RestartMusic();
  // The options' sound volume step applied to every sound.
  virtual void ApplyVolume(int step);
  // Writes the player options; false when they could not be written.
  virtual bool SaveOptions();
  // The load screen of the title: background, palette step, slot list and cursor.
  virtual void DrawLoadList(int first, int visible, int cursorX, int cursorY);
};
cSceneEnv& SceneEnv();
void SetSceneEnv(cSceneEnv* env);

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

// The scenes of the game that exist; null for one that is not built.
std::unique_ptr<cScene> CreateGameScene(int n);
