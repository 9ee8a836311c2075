// The wait message (dialog 132): a small modeless window with a centred text and the
// caller's caption, shown with the wait cursor while a long operation runs ("ステージを
// 読み込んでいます..."). While it is open the other registered windows are disabled, so
// no second operation starts; closing it enables them again and shows the arrow.
#pragma once

#include "editor/services/generic_dlg.h"

class cMessageDlg : public cGenericDlg<cMessageDlg> {
 public:
  cStr m_strMessage;
  V<cCtrlButtonItem> m_vButton;  // IDC_WAIT_TEXT, used only to set its text

  // With wait set the wait cursor shows from here on.
  cMessageDlg(cDlg* parent, cWndList* list, const char* text, const char* caption, int wait,
              const sDlgPlacement& place = {});
  cMessageDlg(cDlg* parent, cWndList* list, const char* text, const char* caption, int x, int y, int wait)
      : cMessageDlg(parent, list, text, caption, wait, sDlgPlacement::At(x, y)) {}
  cMessageDlg(cDlg* parent, cWndList* list, const char* text, const char* caption, cWnd* owner, int center, int wait)
      : cMessageDlg(parent, list, text, caption, wait, sDlgPlacement::Owned(owner, center)) {}
  cMessageDlg(cDlg* parent, cWndList* list, const char* text, const char* caption, cCtrl* control, int flag, int wait)
      : cMessageDlg(parent, list, text, caption, wait, sDlgPlacement::Beside(control, flag)) {}
  // Its window goes with it, and with the window its entry in the registry.
  ~cMessageDlg() override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Each replaces the open message window by a new one showing text, at the screen point
// x, y, on the owner window (centred on it with center set) or on the control's window
// (centred on it with flag set), and returns at once with it open.
void ShowMessageWnd(cDlg* parent, cWndList* list, const char* text, const char* caption, int x, int y, int wait);
void ShowMessageWndOwned(cDlg* parent, cWndList* list, const char* text, const char* caption, cWnd* owner, int center,
                         int wait);
void ShowMessageWndCtl(cDlg* parent, cWndList* list, const char* text, const char* caption, cCtrl* control, int flag,
                       int wait);
// Closes the open message window, if any, and shows the arrow cursor.
void CloseMessageWnd();
