// The challenge stage select (a list of numbered worlds, their cleared marks and best
// scores, the ranking of the selected world) and the options scene (palette, music,
// sound volume, ranking registration and name).
#pragma once

#include <vector>

#include "game/app/scene.h"
#include "runtime/draw/ddtypes.h"

// "data\stg4\cNN-1.stg4" of world n.
void MakeChallengeStagePath(char* buffer, size_t size, int world);

class cSceneStageSelect : public cGameScene {
 public:
  int m_nFirst = 0;
  int m_nWorlds = 0;
  int m_nVisible = 0;

  cSceneStageSelect();
  ~cSceneStageSelect() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;
  static void StateSelect(cGameScene& s);
  void UpdateCounts();
  void SelectWorld(int n);
  void BuildSurface();
  void DrawPanel(DDSURFACEDATA* surface);
  void Draw();
};

class cSceneOption : public cGameScene {
 public:
  std::vector<int> m_Rows;  // options-menu entry of each shown row
  int m_nItem = 0;
  int m_nOldValue = 0;
  int* m_lpValue = nullptr;
  int m_nMin = 0;
  int m_nMax = 0;

  cSceneOption();
  ~cSceneOption() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;
  static void StateMenu(cGameScene& s);
  void Apply();
  void BuildSurface();
  void DrawPanel(DDSURFACEDATA* surface);
  void Draw();
};
