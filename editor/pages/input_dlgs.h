// The two modal questions of the editor: a whole number within a range (dialog 101,
// "値の入力") and one line of text within a length (dialog 102, "文字列の入力"), each
// with the caller's caption. The caller's int or string is written only when the person
// confirms with OK; the functions answer 1 then, 0 for Cancel or the close box. They run
// without hiding or disabling the other registered windows.
#pragma once

#include "editor/pages/page_base.h"

// A question: the caller's caption, and the edit's text selected as it opens so that
// typing replaces it.
class cInputQuestion : public cRecordPage {
 public:
  cStr m_strCaption;

 protected:
  // Its template, caption and place.
  void BindQuestion(WORD resId, cDlg* parent, cWndList* list, const char* caption, const sDlgPlacement& place);
  void OnAttached() override;
  void OnShown() override;
};

class cValueInputDlg final : public cInputQuestion {
 public:
  int* m_lpValue = nullptr;

  // The object the functions made (at most one shown at a time).
  static inline cValueInputDlg* s_lpAlive = nullptr;

  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption,
                 const sDlgPlacement& place = {});
  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, int x, int y)
      : cValueInputDlg(parent, list, value, min, max, caption, sDlgPlacement::At(x, y)) {}
  cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, cCtrl* control,
                 int flag)
      : cValueInputDlg(parent, list, value, min, max, caption, sDlgPlacement::Beside(control, flag)) {}
};

class cStringInputDlg final : public cInputQuestion {
 public:
  cStr* m_lpString = nullptr;

  // The object the functions made (at most one shown at a time).
  static inline cStringInputDlg* s_lpAlive = nullptr;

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
