// The pre-translation of every message of the editor's loop through the registry of its
// modeless windows and property sheets.
#include <algorithm>

#include "runtime/wnd/dlg.h"

namespace {

// A page counts as active while it is the current page of the active sheet.
bool IsActiveWindow(const cWnd& w, HWND active) {
  if (w.m_nKind == 2) {
    return w.m_hSheet && w.m_hSheet == active &&
           reinterpret_cast<HWND>(SendMessageA(w.m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == w.m_hWnd;
  }
  return w.m_hWnd && w.m_hWnd == active;
}

}  // namespace

bool cWndList::RemoveSheet(const void* sheet) {
  auto it = std::find_if(m_Sheets.begin(), m_Sheets.end(), [sheet](const SHEETENTRY& e) { return e.lpKey == sheet; });
  if (it == m_Sheets.end()) return false;
  m_Sheets.erase(it);
  return true;
}

bool cWndList::PreTranslate(MSG* msg) {
  const HWND active = GetActiveWindow();
  // A handler run by a translation may change the lists: each consuming step returns at once.
  for (cWnd* w : m_Dialogs) {
    if (!w) continue;
    for (const auto& [table, target] : w->m_Accels) {
      if (!table || !IsActiveWindow(*w, active)) continue;
      if (target != w->m_hWnd && (!target || target != GetFocus())) continue;
      if (TranslateAcceleratorA(w->m_hWnd, table, msg)) return true;
    }
  }
  for (const SHEETENTRY& sheet : m_Sheets) {
    if (!*sheet.lpWindow || SendMessageA(*sheet.lpWindow, PSM_GETCURRENTPAGEHWND, 0, 0)) continue;
    // Closed with OK, Cancel or the close box: its window goes, then the object.
    const SHEETENTRY closed = sheet;
    closed.lpfnDestroy(closed.lpKey);
    closed.lpfnDelete(closed.lpHolder);
    RemoveSheet(closed.lpKey);  // its destructor normally has done so
    return true;
  }
  // A property page's keys belong to its sheet (the next step), which moves the focus
  // across the page and its own buttons and answers Enter and Esc.
  for (cWnd* w : m_Dialogs) {
    if (w && w->m_hWnd && w->m_nKind != 2 && IsDialogMessageA(w->m_hWnd, msg)) return true;
  }
  for (const SHEETENTRY& sheet : m_Sheets) {
    if (*sheet.lpWindow && SendMessageA(*sheet.lpWindow, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) {
      return true;
    }
  }
  return false;
}
