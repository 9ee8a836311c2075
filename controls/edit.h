// The text edit: an edit box bound to a string, kept within a maximum length, a line
// width and a number of lines while the user types.
#pragma once

#include "controls/ctrl.h"

struct EDITBIND {
  DWORD nId = 0;
  cStr* lpStr = nullptr;
  int nMaxLength = 0;  // 0: 4096
  int nLineWidth = 0;  // 0: 1024
  int nMaxLines = 0;   // 0: 32
  int bDoubleWidth = 0;
  int nOption[4]{};
  // One line of n characters; with doubleWidth the width counts characters, and the
  // reading limit allows a double-byte character for each of them.
  void Set(UINT id, cStr* str, int n, int doubleWidth) {
    nId = id & 0xFFFF;
    lpStr = str;
    nMaxLength = n + 1;
    nLineWidth = doubleWidth ? n : 0;
    nMaxLines = 1;
    bDoubleWidth = doubleWidth;
  }
};

class cCtrlEdit : public cCtrlBound {
 public:
  cStr* m_lpStr = nullptr;
  int m_nMaxLength = 0;
  int m_bDoubleWidth = 0;
  int m_nLineWidth = 0;
  int m_nMaxLines = 0;
  int m_bAttaching = 0;
  cStr m_strKeep;
  int m_nSelStart = 0;
  int m_nSelEnd = 0;
  int m_nOption[4]{};

  cCtrlEdit() { m_nKind = CTRL_EDIT; }
  cCtrlEdit(const cCtrlEdit& o);
  cCtrlEdit& operator=(const cCtrlEdit& o);

  void DataToCtrl() override;
  void CtrlToData() override;
  void OnChange() override;

  void Attach(cDlg* owner, const EDITBIND* bind);
  // The byte limit of a read, NUL included: the maximum length, or twice it less one
  // when a full-width character may stand for each character.
  int ReadLimit() const { return m_bDoubleWidth ? 2 * m_nMaxLength - 1 : m_nMaxLength; }

 private:
  int Measure(const std::string& line) const;
};

struct cCtrlEditItem : cCtrlEdit {
  EDITBIND bind;
};
