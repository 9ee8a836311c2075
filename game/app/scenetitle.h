// The title scene: the menu of game modes and the load screen of the story saves.
#pragma once

#include "game/app/scene.h"
#include "runtime/draw/ddtypes.h"

// Program-wide screen constants of the title.
extern int g_nTitleMenuX;
extern int g_nTitleMenuY;
constexpr int TITLE_LOAD_X = 152;
constexpr int TITLE_LOAD_Y = 160;
constexpr int TITLE_LOAD_ROWS = 10;

class cSceneTitle : public cGameScene {
 public:
  std::vector<int> m_Rows;  // title-menu entry of each shown row
  int m_nLoadFirst = 0;
  int m_nLoadVisible = 0;

  cSceneTitle();
  ~cSceneTitle() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;
  static void StateMenu(cGameScene& s);
  static void StateLoad(cGameScene& s);
  void Draw();
  // The menu surface: made to fit the shown rows, and the menu drawn into it.
  void BuildMenuSurface();
  void DrawMenu(DDSURFACEDATA* surface);
};

// The load screen of the title: background, palette step, slot list and cursor.
void DrawTitleLoadList(int first, int visible, int cursorX, int cursorY);
