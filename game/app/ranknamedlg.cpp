/*
 * Lets the player edit a caller's string in a Windows dialog. The constructor binds the string to
 * edit 1003, OnInit shows it there, and command 1000 copies the text back before closing with
 * IDOK; command 1001 and WM_CLOSE end with 0 and copy nothing. Windows calls a static procedure,
 * so one file-wide pointer leads its messages to the open object.
 */
#include "game/app/ranknamedlg.h"

#include "game/app/bootdlg.h"
#include "game/app/scenemgr.h"
#include "game/state/globals.h"

cStr g_strRankEntryName;

namespace {
cRankNameDlg* s_lpRankNameDlg = nullptr;
}

cStr* RankNameTarget() {
  return g_GameValues.nGameMode == GAMEMODE_OPTIONS ? &g_PlayerOption.m_strRankingName : &g_strRankEntryName;
}

cRankNameDlg* cRankNameDlg::Current() { return s_lpRankNameDlg; }

INT_PTR cRankNameDlg::RankNameDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return s_lpRankNameDlg ? s_lpRankNameDlg->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

cRankNameDlg::cRankNameDlg(cWnd* owner, cStr* name) {
  Init(102, nullptr, nullptr);
  m_hParent = owner ? owner->m_hWnd : nullptr;
  m_lpDlgProc = &cRankNameDlg::RankNameDlgProc;
  // RankNameDlgProc answers FALSE while this pointer is null, so it has to be set before the
  // window is created.
  s_lpRankNameDlg = this;
  // The cursor goes onto the dialog over the middle of the game area; the window may have
  // moved since start-up, so the origin is the game window's current client origin.
  POINT origin{0, 0};
  if (owner && owner->m_hWnd) ClientToScreen(owner->m_hWnd, &origin);
  // Without an owner window the origin stays (0, 0) and the cursor goes to screen point (320,
  // 285).
  SetCursorPos(origin.x + 240 + 80, origin.y + 220 + 65);
  m_vEdit.resize(1);
  m_vEdit[0].bind.Set(1003, name, 3, 1);
}

cRankNameDlg::~cRankNameDlg() {
  // A newer dialog may have taken the pointer over; it is then left alone.
  if (s_lpRankNameDlg == this) s_lpRankNameDlg = nullptr;
}

LRESULT cRankNameDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_DESTROY) return 1;
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (message == WM_INITDIALOG) return FALSE;  // the focus is set by OnInit
  return handled ? 1 : 0;
}

void cRankNameDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  AttachItems(this, m_vEdit);
  DataToCtrl();
  HWND edit = GetDlgItem(m_hWnd, 1003);
  SetFocus(edit);
  // Selects the whole name, so the first typed character replaces it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  if (g_bEnglishDialogs) SetDlgItemTextA(m_hWnd, 1007, "     Name");
}

void cRankNameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case 1000:
      CtrlToData();
      Close(IDOK);
      break;
    case 1001:
      Close(0);
      break;
    default:
      break;
  }
}
