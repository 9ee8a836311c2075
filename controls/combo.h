// The combo box bound to a value: its items come from a string table (ended by an
// empty string) or a string vector, and item i stands for the value offset + i.
#pragma once

#include "controls/ctrl.h"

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
    m_nOffset = bind->nOffset;
    if (bind->lpTable) {
      SetItems(bind->lpTable);
    } else if (bind->lpVec) {
      SetItemsVec(bind->lpVec);
    } else {
      m_lpTable = nullptr;
      m_lpVec = nullptr;
    }
  }

  int DataToPos(long long v) const { return static_cast<int>(v - m_nOffset); }
  T PosToData(int pos) const { return static_cast<T>(m_nOffset + pos); }
  int GetCurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  // The selected item's value; nothing selected: the offset minus 1.
  T GetCurData() const { return PosToData(GetCurSel()); }
  void SelectData(long long v) {
    int pos = DataToPos(v);
    if (pos < 0 || pos >= ItemCount()) pos = -1;
    SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
  }
  // The value the combo box holds: the selected item's, or with nothing selected the
  // bound field's (which then has no item); false with neither.
  bool HeldValue(long long* v) const {
    const int pos = GetCurSel();
    if (pos >= 0) {
      *v = static_cast<long long>(m_nOffset) + pos;
      return true;
    }
    if (!m_lpValue) return false;
    *v = static_cast<long long>(*m_lpValue);
    return true;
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

  // A refill keeps the value the combo box holds (HeldValue): its item is selected again.
  // A selected value that the new items do not reach moves to the nearest end, so what
  // the person chose stays a choice; a field's value without an item stays unselected,
  // and OK then keeps the field as it is.
  void SetItems(const cStr* table) {
    const sHeld held = Hold();
    m_lpTable = table;
    m_lpVec = nullptr;
    Reload(held);
  }
  void SetItemsVec(V<cStr>* vec) {
    const sHeld held = Hold();
    m_lpTable = nullptr;
    m_lpVec = vec;
    Reload(held);
  }

  // Makes v the value of the first item. A held value below it shows the first item; the
  // field itself is written only when the page stores its controls (OK), so opening and
  // cancelling a page never changes a record.
  void SetMin(T v) {
    sHeld held = Hold();
    if (held.bValid && held.nValue < static_cast<long long>(v)) {
      held.nValue = static_cast<long long>(v);
      held.bSelected = true;
    }
    m_nOffset = static_cast<int>(v);
    Reload(held);
  }
  void Reload() { Reload(Hold()); }

 private:
  struct sHeld {
    bool bValid = false;
    bool bSelected = false;
    long long nValue = 0;
  };
  sHeld Hold() const {
    sHeld held;
    held.bSelected = m_hWnd && GetCurSel() >= 0;
    held.bValid = HeldValue(&held.nValue);
    return held;
  }
  void Restore(const sHeld& held) {
    if (!held.bValid) {
      SelectData(static_cast<long long>(m_nOffset) - 1);
      return;
    }
    long long v = held.nValue;
    const int count = ItemCount();
    if (held.bSelected && count > 0) {
      const long long lowest = m_nOffset, highest = static_cast<long long>(m_nOffset) + count - 1;
      v = v < lowest ? lowest : (v > highest ? highest : v);
    }
    SelectData(v);
  }
  // The items of the table or the vector, then the held value selected again.
  void Reload(const sHeld& held) {
    SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
    for (int i = 0; m_lpTable && m_lpTable[i].IsSet(); ++i) {
      SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_lpTable[i].c_str()));
    }
    if (m_lpVec) {
      for (const cStr& s : *m_lpVec) SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    Restore(held);
  }
};

template <class T>
struct cCtrlComboItem : cCtrlCombo<T> {
  COMBOBIND<T> bind;
};
