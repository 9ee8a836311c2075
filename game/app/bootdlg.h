// The start-up dialog 103: Direct3D or DirectDraw, and whether to ask again. Its choice
// is kept in "user_data\Boot.dat".
#pragma once

#include "controls/check.h"
#include "game/state/playerfiles.h"
#include "runtime/wnd/dlg.h"

extern cBootData g_BootData;
// English captions (System.ini's English).
extern int g_bEnglishDialogs;

class cBootDlg : public cDlg {
 public:
  V<cCtrlCheckItem<int32_t>> m_vCheck;
  V<cCtrlRadioItem<int32_t>> m_vRadio;
  V<cCtrlStaticItem> m_vStatic;

  explicit cBootDlg(cWnd* owner, cBootData* data = &g_BootData, const char* path = nullptr);
  ~cBootDlg() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  static INT_PTR BootDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  cBootData* m_lpData;
  const char* m_szPath;
};
