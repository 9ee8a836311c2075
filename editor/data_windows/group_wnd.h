// The character group window "キャラのグループ情報": a small tool window of the character
// layer beside the stage window, with one box in push-button look for each of the 60
// character groups, pressed where a character placed on the open stage belongs to the
// group. It only shows; it passes the stage window's shortcuts on to it.
#pragma once

#include <array>

#include "data/palette/edchara.h"
#include "data/stage/cell_layer.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/pages/page_engine.h"
#include "runtime/wnd/dlg.h"

constexpr int kCharaGroups = 60;

// The box of a group (IDC_GROUP_<n>); 0 for a number outside 0 .. 59.
WORD GroupBoxId(int group);

// The groups the placed characters of a layer use ("グループあり" set); a group number
// outside 0 .. 59 has no box and is left out.
std::array<int32_t, kCharaGroups> UsedCharaGroups(const cCellLayer<cEdChara>& cells);

// The group window's place (screen coordinates), for a window of that size beside the
// stage window's outer rectangle on the work area: below the stage window, else above it
// clear of a title bar of that height, else right of it, else left of it; where none has
// room, the one that covers least of the stage window; kept on the work area.
RECT GroupWindowPlace(const RECT& stage, int width, int height, const RECT& work, int titleBar);

class cCharaGroupWnd final : public cDlg {
 public:
  // Over the stage window (the parent), in the window list; made hidden or shown by the
  // stage window with CreateModeless. It opens where it was last (on the screen, never
  // over the stage window), else below the stage window (GroupWindowPlace).
  cCharaGroupWnd(cDlg* parent, cWndList* list);
  ~cCharaGroupWnd() override;

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  // Moves the window beside the stage window (GroupWindowPlace): always with `place`; as
  // it opens (`opening`) when it lies over it, a place stored at another scale; as it
  // shows again only when the stage window grew over it since (cStageSeen).
  void KeepBesideStage(bool place = false, bool opening = false);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The boxes show the groups of the open stage's characters.
  void Redraw() override;

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  std::array<int32_t, kCharaGroups> m_nMarks{};
  cPageEngine m_Rows;

 private:
  void StorePlacement();
  cStageSeen m_StageSeen;
  static inline cCharaGroupWnd* s_lpMaking = nullptr;
};
