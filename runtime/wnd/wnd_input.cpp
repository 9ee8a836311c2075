// The window base's tool bars, tooltips, accelerator tables, right-click test and popup
// menus, and its show and enable switches.
#include "platform/gfx/dib.h"
#include "runtime/wnd/dlg.h"

void cWnd::Show(bool show) { ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }

void cWnd::Enable(bool enable) {
  if (enable) {
    RemoveStyle(WS_DISABLED);
  } else {
    AddStyle(WS_DISABLED);
  }
}

// Each button's iBitmap counts within its own image set, while the bar numbers its images across
// all sets. TB_ADDBITMAP returns the bar's number for the first new image: if that is 15, a button
// with iBitmap 2 must ask for 17.
void cWnd::AddStdToolbarButtons(const TOOLBARBUTTON* buttons, int count) {
  TBADDBITMAP images{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  const auto first = static_cast<int>(SendMessageA(m_hToolBar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&images)));
  for (int i = 0; i < count; ++i) {
    // A copy: the caller's table stays as it is for the next window that uses it.
    TOOLBARBUTTON b = buttons[i];
    // For a separator iBitmap is a width in pixels, not an image number, so it must not be
    // shifted.
    if (b.button.fsStyle != TBSTYLE_SEP) b.button.iBitmap += first;
    SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b.button));
    CreateTooltip(b, -1);
  }
}

void cWnd::AddToolbarButtons(const TOOLBARBUTTON* buttons, int count, const char* bitmapFile) {
  // The file is one strip with a 16x15 image per button, so four buttons need 64x15. When it can't
  // be loaded, no button is added.
  HANDLE bitmap = LoadImageA(nullptr, bitmapFile, IMAGE_BITMAP, count * 16, 15, LR_LOADFROMFILE | LR_SHARED);
  if (!bitmap) return;
  TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
  const auto first = static_cast<int>(
      SendMessageA(m_hToolBar, TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&images)));
  for (int i = 0; i < count; ++i) {
    TOOLBARBUTTON b = buttons[i];
    b.button.iBitmap += first;
    SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b.button));
    CreateTooltip(b, -1);
  }
}

void cWnd::CreateTooltip(const TOOLBARBUTTON& button, int index) {
  if (!button.lpTip) return;  // a separator has nothing to tell
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, m_hWnd, nullptr, m_hInstance, nullptr);
  if (!tip) return;
  // -1 stands for the button appended last, so the call must come after TB_ADDBUTTONSA.
  if (index == -1) index = static_cast<int>(SendMessageA(m_hToolBar, TB_BUTTONCOUNT, 0, 0)) - 1;
  RECT rect{};
  SendMessageA(m_hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  // The tooltip subclasses the tool bar and sees its mouse messages itself; the message loop need
  // not relay them.
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = m_hToolBar;
  info.uId = reinterpret_cast<UINT_PTR>(button.lpTip);
  info.rect = rect;
  info.lpszText = const_cast<LPSTR>(button.lpTip);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void cWnd::AddAccelerator(HWND target, UINT resourceId) {
  HACCEL table = LoadAcceleratorsA(m_hInstance, MAKEINTRESOURCEA(resourceId & 0xFFFF));
  // A table that failed to load is stored as null, and cWndList::PreTranslate skips it.
  m_Accels.emplace_back(table, target);
}

bool cWnd::IsActiveInput() {
  if (!m_bInitialised) return false;
  // The right button must first be seen up, so a press already under way at the start can't count
  // as a click.
  if (!m_bRightArmed) {
    if (!m_Mouse.bRight) m_bRightArmed = 1;
    return false;
  }
  if (m_Mouse.bLeft || !m_Mouse.bRightRelease) return false;
  if (m_nKind == 2) {
    return m_hSheet && reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == m_hWnd;
  }
  return m_hWnd && m_hWnd == GetActiveWindow();
}

void cWnd::TrackPopup(HMENU menu) {
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, m_nMouseScrX, m_nMouseScrY, 0, m_hWnd, nullptr);
}
