// The ranking name dialog 102: one edit of three characters (full-width ones counted
// twice), opened by the main window while the game thread waits for the name.
#pragma once

#include "controls/edit.h"
#include "runtime/wnd/dlg.h"

class cRankNameDlg : public cDlg {
 public:
  V<cCtrlEditItem> m_vEdit;

  // name: the string the dialog edits; owner: the game window, whose client origin
  // places the mouse cursor on the dialog.
  cRankNameDlg(cWnd* owner, cStr* name);
  ~cRankNameDlg() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  // The name dialog that is open now, or null.
  static cRankNameDlg* Current();
  static INT_PTR RankNameDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The name the play scene's ranking step registers; the name dialog edits it outside the
// options entry of the title.
extern cStr g_strRankEntryName;

// The string the name dialog edits now: the options' fixed ranking name in game mode 5,
// else the ranking step's name.
cStr* RankNameTarget();
