// The save menu of the world map: save into a slot, the auto save switch, back to the
// map and the return to the title, with the total score.
#pragma once

#include <vector>

#include "game/app/scene.h"

class cSceneSaveMenu : public cGameScene {
 public:
  std::vector<int> m_Rows;  // world-map-menu entry of each shown row
  int m_nSlotFirst = 0;
  int m_nSlotVisible = 0;

  cSceneSaveMenu();
  ~cSceneSaveMenu() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;
  static void StateMenu(cGameScene& s);
  static void StateSlots(cGameScene& s);
  static void StateAutoSave(cGameScene& s);
  static void StateBackToMap(cGameScene& s);
  static void StateToTitle(cGameScene& s);
  void Draw();
  void DrawMenu();
  void DrawTotalScore();
};
