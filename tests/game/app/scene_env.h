// The program services for scene tests: records sounds, music, closes and errors, completes
// fades at once, makes no surfaces and answers the requests as the test sets them; the
// rest is the program's own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/app/programservices.h"
#include "game/app/scene.h"

class cRecordingSceneEnv : public cProgramServices {
 public:
  std::vector<int> sounds;
  std::vector<std::pair<int, int>> bgm;
  std::vector<std::string> loads;
  std::vector<std::string> errors;
  bool stageAnswer = false;
  bool loadAnswer = true;
  int stageRequests = 0;
  int nameEntries = 0;
  int closes = 0;
  int musicRestarts = 0;
  int optionSaves = 0;
  std::vector<int> volumes;

  void PlaySound(int slot) override { sounds.push_back(slot); }
  void RequestBgm(int slot, int music) override { bgm.emplace_back(slot, music); }
  void RequestClose() override { ++closes; }
  bool RequestStageFile() override {
    ++stageRequests;
    return stageAnswer;
  }
  bool RequestReplayLoad() override { return false; }
  void RequestNameEntry() override { ++nameEntries; }
  bool FadeIn() override { return true; }
  bool FadeOut() override { return true; }
  bool ReloadSurfaces(int) override { return true; }
  bool AddSceneSurface(int, int, int) override { return true; }
  bool LoadStageFile(const char* path) override {
    loads.emplace_back(path);
    return loadAnswer;
  }
  void ReportError(const char* text) override { errors.emplace_back(text); }
  void RestartMusic() override { ++musicRestarts; }
  void ApplyVolume(int step) override { volumes.push_back(step); }
  bool SaveOptions() override {
    ++optionSaves;
    return cProgramServices::SaveOptions();
  }
};

#include "game/state/globals.h"

// One frame of a scene with these raw inputs (the scene filters them itself).
inline void RunFrame(cScene& scene, WORD buttons = 0, WORD dir = 0) {
  g_vInput[0].m_wButton = buttons;
  g_vInput[0].m_wDir = dir;
  scene.Run();
}
// A press: one frame held, one released.
inline void Press(cScene& scene, WORD buttons, WORD dir = 0) {
  RunFrame(scene, buttons, dir);
  RunFrame(scene);
}
