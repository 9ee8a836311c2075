// The two modal questions of the editor: a whole number within a range (dialog 101,
// "値の入力") and one line of text within a length (dialog 102, "文字列の入力"), each
// with the caller's caption. The caller's int or string is written only when the person
// confirms with OK; the functions answer 1 then, 0 for Cancel or the close box. They run
// without hiding or disabling the other registered windows.
#pragma once

#include "controls/edit.h"
#include "controls/editval.h"
#include "editor/services/generic_dlg.h"

class cValueInputDlg : public cGenericDlg<cValueInputDlg> {
 public:
  int* m_lpValue = nullptr;
  V<cCtrlEditValItem<int>> m_vEditVal;  // IDC_INPUT_EDIT with IDC_INPUT_SPIN

  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption,
                 const sDlgPlacement& place = {});
  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, int x, int y)
      : cValueInputDlg(parent, list, value, min, max, caption, sDlgPlacement::At(x, y)) {}
  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, cCtrl* control,
                 int flag)
      : cValueInputDlg(parent, list, value, min, max, caption, sDlgPlacement::Beside(control, flag)) {}
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class cStringInputDlg : public cGenericDlg<cStringInputDlg> {
 public:
  cStr* m_lpString = nullptr;
  V<cCtrlEditItem> m_vEdit;  // IDC_INPUT_EDIT

  // length and doubleByte are the edit's limits: length characters on one line, a
  // double-byte character counting as one when doubleByte is set.
  cStringInputDlg(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption,
                  const sDlgPlacement& place = {});
  cStringInputDlg(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption, int x,
                  int y)
      : cStringInputDlg(parent, list, string, length, doubleByte, caption, sDlgPlacement::At(x, y)) {}
  cStringInputDlg(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption,
                  cCtrl* control, int flag)
      : cStringInputDlg(parent, list, string, length, doubleByte, caption, sDlgPlacement::Beside(control, flag)) {}
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// At the screen point x, y.
int InputValue(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, int x, int y);
// Placed on the control's window, centred on it when flag is set.
int InputValueCtl(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, cCtrl* control,
                  int flag);
int InputString(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption, int x,
                int y);
int InputStringCtl(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption,
                   cCtrl* control, int flag);
