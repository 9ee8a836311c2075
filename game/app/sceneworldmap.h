// The world map of the story mode: a figure walked over the map cell by cell, stage
// points entered through a confirm menu, the save menu on the cancel button, the lives
// box and the ranking panel of the selected stage.
#pragma once

#include "game/app/scene.h"
#include "runtime/draw/ddtypes.h"
#include "runtime/menu/menucursor.h"

class cWorldEvent;
class cWorldEventStage;

// The cell index of a map cell: x clamped into the map, y below 0 row 0, y clamped to the
// last row; the index is x plus y shifted by the pitch's power.
int WorldCellIndex(int x, int y);

class cSceneWorldMap : public cGameScene {
 public:
  int m_nViewX = 0;
  int m_nViewY = 0;
  cWorldEvent* m_lpEvent = nullptr;
  cWorldEventStage* m_lpPage = nullptr;
  int m_nFacing = 0;  // 0 down, 1 up, 2 left, 3 right
  MENUCURSOR m_SavedCursor{};
  MENUCURSOR m_SelectedCursor{};
  int m_nBestScore = 0;
  int m_bStageLoaded = 0;  // the confirm menu's stage file was loaded

  cSceneWorldMap();
  ~cSceneWorldMap() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;
  static void StateWalk(cGameScene& s);
  static void StateEnterStage(cGameScene& s);

  void CenterOn(const MENUCURSOR& cursor);
  void MoveCursor(MENUCURSOR& cursor, WORD dir);
  static cWorldEventStage* FindPoint(cWorldEvent* event);
  static bool IsPointCleared(const cWorldEventStage* page);
  static bool IsPointOpen(const cWorldEventStage* page);
  void SelectPoint();
  void EnterPoint();
  void LoadMapSurface();
  void DrawRanking(DDSURFACEDATA* surface);
  void Draw(bool withPanel);
  void DrawMap(DDSURFACEDATA* surface);
  void DrawBackground(DDSURFACEDATA* surface);
  void DrawChips(DDSURFACEDATA* surface);
  void DrawEvents(DDSURFACEDATA* surface);
  void DrawCursor();

 private:
  // The event and its visible page at the cursor cell.
  void LookUpCursorCell();
  // The ranking buttons 3 and 4 of the walk and the confirm menu.
  void RankingButtons(WORD buttons);
  void RedrawPanel();
  void RedrawMap();
};

// The view of the last map drawing (-1, -1 until the first); the map is drawn again only
// when the view changed.
void ResetWorldMapView();
