// The control base's window operations: hit test, showing, styles and texts of a
// control's window.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/wnd/dlg.h"

// The point is in screen coordinates, as GetWindowRect gives them. The right and bottom edges
// count as hits: a window from 10 to 20 takes x = 20.
bool cCtrl::HitTest(POINT point) const {
  RECT r{};
  if (!m_hWnd || !GetWindowRect(m_hWnd, &r)) return false;
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

void cCtrl::Show(bool show) { ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }

void cCtrl::RemoveStyle(DWORD bits) {
  const auto style = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style & ~bits));
}

// True only when all the bits are set: style 5 tested for 6 leaves 4, so the answer is false.
bool cCtrl::HasStyle(DWORD bits) const {
  return (static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & bits) == bits;
}

// Gives at most 1023 bytes; the buffer starts empty so that a failed read yields an empty string.
void cCtrl::GetText(cStr& out) const {
  char buffer[1024];
  buffer[0] = 0;
  GetWindowTextA(m_hWnd, buffer, sizeof(buffer));
  out = buffer;
}

void cCtrl::AppendText(const char* text) {
  cStr now;
  GetText(now);
  std::string joined = now.c_str();
  if (text) joined += text;
  SetWindowTextA(m_hWnd, joined.c_str());
}

void cCtrl::AppendTextF(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  AppendText(buffer);
}

void cCtrl::SetItemText(const cStr& text) { SetDlgItemString(m_hOwner, m_nId, text); }
