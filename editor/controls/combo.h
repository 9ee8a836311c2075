// The combo box bound to a value: its items come from a string table (ended by an
// empty string) or a string vector, and item i stands for the value offset + i.
#pragma once

#include "editor/controls/ctrl.h"

template <class T>
struct COMBOBIND {
  DWORD nId = 0;
  T* lpValue = nullptr;
  const cStr* lpTable = nullptr;
  V<cStr>* lpVec = nullptr;
  int nOffset = 0;
  void Set(UINT id, T* value, const cStr* table, int offset) {
    nId = id & 0xFFFF;
    lpValue = value;
    lpTable = table;
    lpVec = nullptr;
    nOffset = offset;
  }
  void SetVec(UINT id, T* value, V<cStr>* vec, int offset) {
    nId = id & 0xFFFF;
    lpValue = value;
    lpTable = nullptr;
    lpVec = vec;
    nOffset = offset;
  }
};

template <class T>
class cCtrlCombo : public cCtrl {
 public:
  T* m_lpValue = nullptr;
  const cStr* m_lpTable = nullptr;
  V<cStr>* m_lpVec = nullptr;
  int m_nOffset = 0;

  cCtrlCombo() { m_nKind = CTRL_COMBO; }
  cCtrlCombo(const cCtrlCombo& o)
      : cCtrl(), m_lpValue(o.m_lpValue), m_lpTable(o.m_lpTable), m_lpVec(o.m_lpVec), m_nOffset(o.m_nOffset) {
    CopyCtrlFields(*this, o);
  }
  cCtrlCombo& operator=(const cCtrlCombo& o) {
    AssignCtrlFields(*this, o);
    m_lpValue = o.m_lpValue;
    m_lpTable = o.m_lpTable;
    m_lpVec = o.m_lpVec;
    m_nOffset = o.m_nOffset;
    return *this;
  }

  void DataToCtrl() override {
    if (m_lpValue) SelectData(*m_lpValue);
  }
  // Nothing selected leaves the field as it is: offset - 1 would be no entry at all.
  void CtrlToData() override {
    int pos = GetCurSel();
    if (m_lpValue && m_hWnd && pos >= 0) *m_lpValue = PosToData(pos);
  }

  void Attach(cDlg* owner, const COMBOBIND<T>* bind) {
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    m_lpValue = bind->lpValue;
    if (bind->lpTable) {
      SetItems(bind->lpTable);
    } else if (bind->lpVec) {
      SetItemsVec(bind->lpVec);
    } else {
      m_lpTable = nullptr;
      m_lpVec = nullptr;
    }
    m_nOffset = bind->nOffset;
  }

  int DataToPos(T v) const { return static_cast<int>(static_cast<long long>(v) - m_nOffset); }
  T PosToData(int pos) const { return static_cast<T>(m_nOffset + pos); }
  int GetCurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  T GetCurData() const { return PosToData(GetCurSel()); }
  void SelectData(T v) {
    int pos = DataToPos(v);
    if (pos < 0 || pos >= ItemCount()) pos = -1;
    SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
  }

  // Items of the table (before its first empty string) or the vector.
  int ItemCount() const {
    if (m_lpTable) {
      int n = 0;
      while (m_lpTable[n].IsSet()) ++n;
      return n;
    }
    return m_lpVec ? m_lpVec->Size() : 0;
  }

  void SetItems(const cStr* table) {
    m_lpTable = table;
    m_lpVec = nullptr;
    T v = GetCurData();
    SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
    for (int i = 0; table && table[i].IsSet(); ++i) {
      SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i].c_str()));
    }
    SelectData(v);
    Adjust();
  }
  void SetItemsVec(V<cStr>* vec) {
    m_lpTable = nullptr;
    m_lpVec = vec;
    T v = GetCurData();
    SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
    if (vec) {
      for (const cStr& s : *vec) SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    SelectData(v);
    Adjust();
  }

  // Keeps the selection on an item: below the first value the first, above the last
  // the last (compared in the value type).
  void Adjust() {
    T lowest = static_cast<T>(m_nOffset);
    T highest = static_cast<T>(m_nOffset + ItemCount() - 1);
    T current = GetCurData();
    if (current < lowest) {
      SelectData(lowest);
    } else if (current > highest) {
      SelectData(highest);
    }
  }
  // Makes v the value of the first item; a field below it is raised at once.
  void SetMin(T v) {
    m_nOffset = static_cast<int>(v);
    if (m_lpValue && *m_lpValue < v) *m_lpValue = v;
    Reload();
  }
  void Reload() {
    if (m_lpTable) {
      SetItems(m_lpTable);
    } else if (m_lpVec) {
      SetItemsVec(m_lpVec);
    }
  }
};

template <class T>
struct cCtrlComboItem : cCtrlCombo<T> {
  COMBOBIND<T> bind;
};

template <class T>
void AttachCombos(cDlg* dlg, V<cCtrlComboItem<T>>& items) {
  AttachItems(dlg, items);
}
