// Check boxes and radio buttons bound to a field.
#pragma once

#include "controls/ctrl.h"

template <class T>
struct CHECKBIND {
  DWORD nId = 0;
  T* lpValue = nullptr;
  void Set(UINT id, T* value) {
    nId = id & 0xFFFF;
    lpValue = value;
  }
};

// A check box: the field holds its state (0 unchecked, 1 checked, 2 indeterminate).
template <class T>
class cCtrlCheck : public cCtrl {
 public:
  T* m_lpValue = nullptr;

  cCtrlCheck() { m_nKind = CTRL_CHECK; }
  cCtrlCheck(const cCtrlCheck& o) : cCtrl(), m_lpValue(o.m_lpValue) { CopyCtrlFields(*this, o); }
  cCtrlCheck& operator=(const cCtrlCheck& o) {
    AssignCtrlFields(*this, o);
    m_lpValue = o.m_lpValue;
    return *this;
  }

  // Shows nothing: the dialog's next DataToCtrl does.
  void Attach(cDlg* owner, const CHECKBIND<T>* bind) {
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    m_lpValue = bind->lpValue;
  }
  void DataToCtrl() override {
    if (m_lpValue) SetCheck(*this, static_cast<int>(*m_lpValue));
  }
  void CtrlToData() override {
    if (m_lpValue && m_hWnd) *m_lpValue = static_cast<T>(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0));
  }
};

template <class T>
struct cCtrlCheckItem : cCtrlCheck<T> {
  CHECKBIND<T> bind;
};

template <class T>
struct RADIOBIND {
  DWORD nId = 0;
  T* lpValue = nullptr;
  T nValue{};
  void Set(UINT id, T* value, T buttonValue) {
    nId = id & 0xFFFF;
    lpValue = value;
    nValue = buttonValue;
  }
};

// A radio button standing for one value of the field: checked while the field holds
// it; when checked, CtrlToData stores it (an unchecked button leaves the field alone).
template <class T>
class cCtrlRadio : public cCtrl {
 public:
  T* m_lpValue = nullptr;
  T m_nValue{};

  cCtrlRadio() { m_nKind = CTRL_RADIO; }
  cCtrlRadio(const cCtrlRadio& o) : cCtrl(), m_lpValue(o.m_lpValue), m_nValue(o.m_nValue) { CopyCtrlFields(*this, o); }
  cCtrlRadio& operator=(const cCtrlRadio& o) {
    AssignCtrlFields(*this, o);
    m_lpValue = o.m_lpValue;
    m_nValue = o.m_nValue;
    return *this;
  }

  void Attach(cDlg* owner, const RADIOBIND<T>* bind) {
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    m_lpValue = bind->lpValue;
    m_nValue = bind->nValue;
  }
  void DataToCtrl() override {
    if (m_lpValue) SetCheck(*this, *m_lpValue == m_nValue ? 1 : 0);
  }
  void CtrlToData() override {
    if (m_lpValue && m_hWnd && SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) *m_lpValue = m_nValue;
  }
};

template <class T>
struct cCtrlRadioItem : cCtrlRadio<T> {
  RADIOBIND<T> bind;
};
