// The game program's own services to the play engine and the scenes: sounds, music and
// dialogs (called on another thread, a request sent to the main window, whose handler
// makes the same call there to do the work), its close, error boxes, the scenes' fades and
// surfaces, the fonts and palette cycling the play frame borrows, the replay key and the
// clock. The program installs one at start-up; scene tests derive from it to record what
// they check.
#pragma once

#include "game/engine/gameservices.h"

class cProgramServices : public cGameServices {
 public:
  void PlaySound(int slot) override;
  void RequestBgm(int slot, int music) override;
  void RestartMusic() override;
  void ApplyVolume(int step) override;

  // The start-up dialog (in programstartup.cpp with the other start-up parts).
  bool AskDrawMode(int& direct3d) override;
  void RequestClose() override;
  bool RequestStageFile() override;
  bool RequestReplayLoad() override;
  void RequestNameEntry() override;
  // The name dialog on the main thread, editing the ranking step's name.
  void EnterRankingName(cStr& name) override;
  void ReportError(const char* text) override;
  int SaveReplay(int previous) override;
  void StopMusic() override;
  void QuitPlay() override;
  bool IsWindowMode() override;

  int StartFromStageFile(const char* path, int latest) override;
  bool LoadStageFile(const char* path) override;
  bool SaveOptions() override;
  int MapPointGameClear() override;

  int CheckReplaySaveKey() override;
  uint32_t TimeMs() override;

  bool FadeIn() override;
  bool FadeOut() override;
  cFont* PlayFonts() override;
  void CyclePalette() override;
  sInvincibleTint InvincibleTint(int c) override;
  int VideoStretch() override;
  bool ReloadSurfaces(int scene) override;
  bool AddSceneSurface(int w, int h, int colorKey) override;
  void DrawLoadList(int first, int visible, int cursorX, int cursorY) override;
  // The results' panel or one table of the play kind's ranking, new entries marked.
  void DrawStageEndRanking(DDSURFACEDATA* dst, int x, int y, int table, const V<int>& rows) override;
};
