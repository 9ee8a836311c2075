// The trackbar bound to a field, with an optional read-only value edit that shows its
// position while it moves.
#pragma once

#include "controls/editval.h"

// The settings a slider is attached with. Attach copies them into the control, but lpValue stays a
// pointer, so the bound field must outlive the slider.
template <class T>
struct SLIDERBIND {
  DWORD nId = 0;
  T* lpValue = nullptr;
  int nMin = 0;
  int nMax = 0;
  int nPage = 0;
  int nLine = 0;
  DWORD nEditId = 0;  // 0: no read-out
  void Set(UINT id, T* value, int min, int max, int page, int line, UINT editId) {
    nId = id & 0xFFFF;
    lpValue = value;
    nMin = min;
    nMax = max;
    nPage = page;
    nLine = line;
    // Control ids are 16 bits wide, so the upper half is dropped; an id whose low word is 0
    // therefore means no read-out.
    nEditId = editId & 0xFFFF;
  }
};

// Keeps a trackbar, a bound value and the read-out in step. DataToCtrl moves the value to the
// trackbar and the edit, scrolling updates the edit alone, and CtrlToData stores the position in
// the value.
template <class T>
class cCtrlSlider : public cCtrl {
 public:
  T* m_lpValue = nullptr;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nPage = 0;
  int m_nLine = 0;
  cCtrlEditVal<T> m_Edit;  // the read-out; not in the dialog's control vector

  cCtrlSlider() { m_nKind = CTRL_SLIDER; }
  cCtrlSlider(const cCtrlSlider& o)
      : cCtrl(),
        m_lpValue(o.m_lpValue),
        m_nMin(o.m_nMin),
        m_nMax(o.m_nMax),
        m_nPage(o.m_nPage),
        m_nLine(o.m_nLine),
        m_Edit(o.m_Edit) {
    CopyCtrlFields(*this, o);
  }
  // The read-out is not assigned; only the copy constructor carries m_Edit over.
  cCtrlSlider& operator=(const cCtrlSlider& o) {
    AssignCtrlFields(*this, o);
    m_lpValue = o.m_lpValue;
    m_nMin = o.m_nMin;
    m_nMax = o.m_nMax;
    m_nPage = o.m_nPage;
    m_nLine = o.m_nLine;
    return *this;
  }

  void Attach(cDlg* owner, const SLIDERBIND<T>* bind) {
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    m_lpValue = bind->lpValue;
    m_nMin = bind->nMin;
    m_nMax = bind->nMax;
    m_nPage = bind->nPage;
    m_nLine = bind->nLine;
    // The range goes first because the trackbar limits a position to its current range. Both
    // limits travel as 16-bit words in one LPARAM, so they must fit 16 bits.
    SendMessageA(m_hWnd, TBM_SETRANGE, TRUE,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(m_nMin), static_cast<WORD>(m_nMax))));
    SendMessageA(m_hWnd, TBM_SETPAGESIZE, 0, m_nPage);
    SendMessageA(m_hWnd, TBM_SETLINESIZE, 0, m_nLine);
    SendMessageA(m_hWnd, TBM_SETPOS, TRUE, Bound());
    if (bind->nEditId != 0) {
      EDITVALBIND<T> edit;
      // The read-out is bound to the same value and takes the slider's range as its limits.
      edit.Set(bind->nEditId, m_lpValue, static_cast<T>(m_nMin), static_cast<T>(m_nMax), 0, static_cast<T>(1));
      m_Edit.Attach(owner, &edit);
      m_Edit.SetValue(static_cast<T>(Bound()));
    }
    SetPos(static_cast<T>(Bound()));
  }
  void SetPos(T v) {
    // The trackbar gets the value saturated to int, while the read-out is handed v itself.
    SendMessageA(m_hWnd, TBM_SETPOS, TRUE, static_cast<LPARAM>(ToIntSat(v)));
    if (m_Edit.m_hWnd) m_Edit.SetValue(v);
  }
  void DataToCtrl() override {
    if (m_lpValue) SetPos(*m_lpValue);
  }
  void CtrlToData() override {
    // The position comes from the trackbar, not from the read-out; without a window the value
    // stays as it is.
    if (m_lpValue && m_hWnd) *m_lpValue = static_cast<T>(SendMessageA(m_hWnd, TBM_GETPOS, 0, 0));
  }
  int OnScroll(WPARAM, LPARAM lParam) override {
    // Scroll messages reach the parent with the trackbar's handle in lParam, so other sliders are
    // filtered out here. The position is queried because wParam carries it only for the thumb
    // codes.
    if (m_hWnd && reinterpret_cast<HWND>(lParam) == m_hWnd && m_Edit.m_hWnd) {
      m_Edit.SetValue(static_cast<T>(SendMessageA(m_hWnd, TBM_GETPOS, 0, 0)));
    }
    return 0;
  }
  void Enable(int enable) override {
    EnableWindow(m_hWnd, enable ? TRUE : FALSE);
    // The dialog does not know the read-out as a control of its own, so the slider passes the
    // state on.
    m_Edit.Enable(enable);
  }

 private:
  LPARAM Bound() const { return m_lpValue ? static_cast<LPARAM>(ToIntSat(*m_lpValue)) : 0; }
};

template <class T>
struct cCtrlSliderItem : cCtrlSlider<T> {
  SLIDERBIND<T> bind;
};
