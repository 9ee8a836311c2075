// The value edit: an edit box bound to a number. Its window procedure lets only digits,
// signs, points and control codes through and turns full-width digits into ASCII; the
// text is cleaned and read as a number of the bound type, kept within a minimum and a
// maximum, and stepped by an optional up-down control. A number typed past the maximum
// becomes the maximum at once; one below the minimum stays as typed while the edit has
// the focus (its first digits on the way to a number in range: "1" of "15"), stands for
// the minimum when it is read or stored, and shows the minimum once the focus leaves.
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "controls/ctrl.h"
#include "controls/numfmt.h"

constexpr char kEditValProp[] = "CTRL_EDITVAL_CLASS";

// The window procedure of every value edit (the control is found through the property).
LRESULT EditValProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The ASCII counterparts of the full-width digits, minus sign and point of a CP932 text;
// every other character, single-byte ones included, is dropped.
std::string FullWidthToAscii(const char* text, size_t size);
// The cleaning of a typed text: double-byte characters and everything but digits, '.'
// and a leading '-' are removed.
std::string CleanNumberText(const char* text);
// The integer at the start of a cleaned text ("-" and digits), saturated far beyond
// every value type instead of overflowing.
long long ParseSaturated(const char* text);
// Removes style bits of a window.
void RemoveWindowStyle(HWND hwnd, DWORD bits);

template <class T>
constexpr bool IsNegative(T v) {
  if constexpr (std::is_signed_v<T>) {
    return v < 0;
  } else {
    (void)v;
    return false;
  }
}

// Converts a number to int for messages that carry ints, saturating.
template <class T>
int ToIntSat(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!(v > -2147483648.0)) return -2147483647 - 1;
    if (!(v < 2147483647.0)) return 2147483647;
    return static_cast<int>(v);
  } else {
    long long w = static_cast<long long>(v);
    return w < -2147483648LL ? -2147483647 - 1 : (w > 2147483647LL ? 2147483647 : static_cast<int>(w));
  }
}

template <class T>
struct SPINBIND {
  DWORD nId = 0;
  HWND hBuddy = nullptr;
  T* lpValue = nullptr;
  T nStep = 0;
  T nMin = 0;
  T nMax = 0;
  int bNegative = 0;
  void Set(UINT id, HWND buddy, T* value, T step, T min, T max, int negative) {
    nId = id & 0xFFFF;
    hBuddy = buddy;
    lpValue = value;
    nStep = step;
    nMin = min;
    nMax = max;
    bNegative = negative;
  }
};

// The up-down control of a value edit. Its notifications are handled by the edit.
template <class T>
class cCtrlSpin : public cCtrl {
 public:
  T* m_lpValue = nullptr;
  HWND m_hBuddy = nullptr;
  T m_nStep = 0;
  T m_nMin = 0;
  T m_nMax = 0;
  int m_bNegative = 0;

  cCtrlSpin() { m_nKind = CTRL_SPIN; }
  cCtrlSpin(const cCtrlSpin& o)
      : cCtrl(),
        m_lpValue(o.m_lpValue),
        m_hBuddy(o.m_hBuddy),
        m_nStep(o.m_nStep),
        m_nMin(o.m_nMin),
        m_nMax(o.m_nMax),
        m_bNegative(o.m_bNegative) {
    CopyCtrlFields(*this, o);
  }
  cCtrlSpin& operator=(const cCtrlSpin& o) {
    AssignCtrlFields(*this, o);
    return *this;
  }

  void Attach(cDlg* owner, const SPINBIND<T>* bind) {
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    m_lpValue = bind->lpValue;
    m_hBuddy = bind->hBuddy;
    m_nStep = bind->nStep;
    m_nMin = bind->nMin;
    m_nMax = bind->nMax;
    m_bNegative = bind->bNegative;
    SendRange();
  }
  void SetRange(T min, T max) {
    m_nMin = min;
    m_nMax = max;
    m_bNegative = IsNegative(min) ? 1 : 0;
    SendRange();
  }

 private:
  void SendRange() {
    SendMessageA(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(ToIntSat(m_nMin)), static_cast<LPARAM>(ToIntSat(m_nMax)));
  }
};

template <class T>
struct EDITVALBIND {
  DWORD nId = 0;
  T* lpValue = nullptr;
  T nMin = 0;
  T nMax = 0;
  DWORD nSpinId = 0;
  T nStep = 0;
  void Set(UINT id, T* value, T min, T max, UINT spinId, T step) {
    nId = id & 0xFFFF;
    lpValue = value;
    nMin = min;
    nMax = max;
    nSpinId = spinId & 0xFFFF;
    nStep = step;
  }
};

template <class T>
class cCtrlEditVal : public cCtrlBound {
 public:
  T* m_lpValue = nullptr;
  cCtrlSpin<T> m_Spin;
  T m_nMin = 0;
  T m_nMax = 0;
  T m_nStep = 0;
  int m_nType = GetTypeCode<T>();
  int m_bDecimal = 0;
  int m_nDecimals = 0;
  int m_bInvalid = 0;
  int m_bBelowMin = 0;  // the text is a number below the minimum, typed while the edit had the focus
  cStr m_strKeep;

  cCtrlEditVal() { m_nKind = CTRL_EDITVAL; }
  cCtrlEditVal(const cCtrlEditVal& o)
      : cCtrlBound(o),
        m_lpValue(o.m_lpValue),
        m_Spin(o.m_Spin),
        m_nMin(o.m_nMin),
        m_nMax(o.m_nMax),
        m_nStep(o.m_nStep),
        m_nType(o.m_nType),
        m_bDecimal(o.m_bDecimal),
        m_nDecimals(o.m_nDecimals),
        m_bInvalid(o.m_bInvalid),
        m_bBelowMin(o.m_bBelowMin),
        m_strKeep(o.m_strKeep) {}
  cCtrlEditVal& operator=(const cCtrlEditVal& o) {
    AssignCtrlFields(*this, o);
    m_lpValue = o.m_lpValue;
    m_nMin = o.m_nMin;
    m_nMax = o.m_nMax;
    m_nStep = o.m_nStep;
    return *this;
  }

  void Enable(int enable) override {
    EnableWindow(m_hWnd, enable ? TRUE : FALSE);
    if (m_Spin.m_hWnd) EnableWindow(m_Spin.m_hWnd, enable ? TRUE : FALSE);
  }
  void DataToCtrl() override {
    if (m_lpValue) SetValue(*m_lpValue);
  }
  void CtrlToData() override {
    if (m_lpValue && m_hWnd) *m_lpValue = Held();
  }
  void OnChange() override {
    ReadText();
    if (m_bBusy) return;
    m_bBusy = 1;
    DWORD start = 0, end = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    T v = ReadText();
    m_bBelowMin = !m_bInvalid && v < m_nMin && GetFocus() == m_hWnd ? 1 : 0;
    if (!m_bInvalid && !m_bBelowMin) ShowValue(v, 0);
    SendMessageA(m_hWnd, EM_SETSEL, start, static_cast<LPARAM>(end));
    m_bBusy = 0;
  }
  int OnNotify(WPARAM id, LPARAM lParam) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || !m_Spin.m_hWnd || LOWORD(id) != m_Spin.m_nId || header->code != UDN_DELTAPOS) return 0;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(lParam);
    T base = ReadText();
    T v;
    if constexpr (std::is_floating_point_v<T>) {
      v = static_cast<T>(base + m_nStep * updown->iDelta);
    } else {
      long long w = static_cast<long long>(base) + static_cast<long long>(m_nStep) * updown->iDelta;
      long long lo = static_cast<long long>(m_nMin), hi = static_cast<long long>(m_nMax);
      v = static_cast<T>(w < lo ? lo : (w > hi ? hi : w));
    }
    m_bInvalid = 0;
    m_strKeep = "";
    SetValue(v);
    return 1;
  }
  void OnEndEdit() override {
    if (m_bBusy) return;
    m_bBusy = 1;
    T v = ReadText();
    if (m_bInvalid) {
      m_bInvalid = 0;
      m_strKeep = "";
      v = EmptyValue();
    }
    SetValue(v);
    m_bBusy = 0;
  }

  void Attach(cDlg* owner, const EDITVALBIND<T>* bind) {
    m_nBoundKind = 1;
    cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
    RemoveWindowStyle(m_hWnd, ES_NUMBER);
    m_lpValue = bind->lpValue;
    m_nMin = bind->nMin;
    m_nMax = bind->nMax;
    m_nStep = bind->nStep;
    m_nDecimals = GetDecimals<T>(m_nStep);
    if (bind->nSpinId != 0) {
      SPINBIND<T> spin;
      spin.Set(bind->nSpinId, m_hWnd, m_lpValue, m_nStep, m_nMin, m_nMax, IsNegative(m_nMin) ? 1 : 0);
      m_Spin.Attach(owner, &spin);
      RemoveWindowStyle(m_Spin.m_hWnd, UDS_SETBUDDYINT);
    }
    m_nType = GetTypeCode<T>();
    m_bDecimal = (m_nType == TYPE_FLOAT || m_nType == TYPE_DOUBLE) ? 1 : 0;
    if (!m_lpPrevProc && m_hWnd) {
      SetPropA(m_hWnd, kEditValProp, static_cast<cCtrl*>(this));
      m_lpPrevProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditValProc)));
    }
    SetValue(m_lpValue ? *m_lpValue : T{});
  }

  void SetValue(T v) {
    m_bInvalid = 0;
    m_bBelowMin = 0;
    ShowValue(v, 1);
  }

  // The value the edit stands for: what its text reads, the minimum for a number below it
  // that is kept as typed.
  T Held() {
    const T v = ReadText();
    return m_bBelowMin && v < m_nMin ? m_nMin : v;
  }

  void ShowValue(T v, int force) {
    bool clamped = false;
    if (v < m_nMin) {
      v = m_nMin;
      clamped = true;
    }
    if (v > m_nMax) {
      v = m_nMax;
      clamped = true;
    }
    if (m_bInvalid) return;
    cStr text;
    if (m_bDecimal) {
      if (force || clamped) {
        FormatDecimal(&text, static_cast<double>(v), m_nDecimals);
      } else if (m_strKeep.IsSet()) {
        text = m_strKeep;
      } else {
        return;
      }
    } else if (m_strKeep.IsSet()) {
      text = m_strKeep;
    } else {
      text.Format("%lld", static_cast<long long>(v));
    }
    SetWindowTextA(m_hWnd, text.c_str());
  }

  T ReadText() {
    char buffer[1024];
    buffer[0] = 0;
    if (m_hWnd) GetWindowTextA(m_hWnd, buffer, sizeof(buffer));
    std::string clean = CleanNumberText(buffer);
    T value{};
    if (m_bDecimal) {
      double d = std::strtod(clean.c_str(), nullptr);
      if (!std::isfinite(d)) d = 0;
      cStr rounded;
      FormatDecimal(&rounded, d, m_nDecimals);
      value = static_cast<T>(std::strtod(rounded.c_str(), nullptr));
      m_strKeep = clean.c_str();
    } else {
      long long n = ParseSaturated(clean.c_str());
      m_strKeep = "";
      if (clean == "-") {
        m_strKeep = "-";
      } else if (!clean.empty() && clean[0] == '-' && ParseSaturated(clean.c_str() + 1) == n) {
        m_strKeep.Format("-%lld", n);
      }
      long long lo = 0, hi = 0;
      bool limited = GetTypeLimits(m_nType, &lo, &hi);
      // A type without a code of its own (a signed byte) saturates at its own limits too,
      // so that a number past them never wraps round.
      if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(long long)) {
        if (!limited) {
          lo = std::numeric_limits<T>::min();
          hi = std::numeric_limits<T>::max();
          limited = true;
        }
      }
      if (limited) {
        if (n > hi) {
          n = hi;
          m_strKeep = "";
        } else if (n < lo) {
          n = lo;
          m_strKeep = "";
        }
      }
      value = static_cast<T>(n);
    }
    if (clean.empty()) {
      m_bInvalid = 1;
      m_strKeep = "";
      return EmptyValue();
    }
    m_bInvalid = 0;
    return value;
  }

  void SetRange(T min, T max) {
    m_nMin = min;
    m_nMax = max;
    if (m_Spin.m_hWnd) m_Spin.SetRange(min, max);
  }

 private:
  T EmptyValue() const { return m_nMin > 0 ? m_nMin : T{}; }
};

template <class T>
struct cCtrlEditValItem : cCtrlEditVal<T> {
  EDITVALBIND<T> bind;
};
