/*
 * Runs the modal start-up choice against a cBootData that the caller owns. The constructor binds
 * the controls to its fields, OnInit attaches them and fills them in, and the Start button copies
 * them back, saves the file and closes with 1. Cancel and the window's close box end with 0 and
 * skip both steps. Messages reach the object through one static pointer, so one dialog is served
 * at a time.
 */
#include "game/app/bootdlg.h"

#include "data/global/globals.h"
#include "game/app/scene.h"
#include "runtime/base/mainwnd.h"

cBootData g_BootData;
int g_bEnglishDialogs = 0;

namespace {
cBootDlg* s_lpBootDlg = nullptr;
}

INT_PTR cBootDlg::BootDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Before an object exists or after it is destroyed, FALSE leaves the message to the system's
  // default handling.
  return s_lpBootDlg ? s_lpBootDlg->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

cBootDlg::cBootDlg(cWnd* owner, cBootData* data, const char* path)
    : m_lpData(data), m_szPath(path ? path : g_szBootDataFile) {
  Init(103, nullptr, nullptr);
  m_hParent = owner ? owner->m_hWnd : nullptr;
  m_lpDlgProc = &cBootDlg::BootDlgProc;
  s_lpBootDlg = this;
  SetWindowInfo(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
  // Centred over the 640x480 game area, the mouse on the Start button.
  const POINT pos = owner ? owner->GetPos() : POINT{0, 0};
  const int x = pos.x + 320 - 187;
  const int y = pos.y + 240 - 136;
  m_nReqX = x;
  m_nReqY = y;
  // With the owner at (0, 0), x is 133 and y is 104, so the pointer lands on (314, 302) once the
  // fractions are cut off.
  SetCursorPos(static_cast<int>(x + 181.9), static_cast<int>(y + 198.9));
  m_vRadio.resize(2);
  m_vRadio[0].bind.Set(1002, &m_lpData->m_nDrawMode, 1);
  m_vRadio[1].bind.Set(1003, &m_lpData->m_nDrawMode, 0);
  m_vCheck.resize(1);
  m_vCheck[0].bind.Set(1004, &m_lpData->m_bNoAsk);
  m_vStatic.resize(1);
  m_vStatic[0].bind.Set(1005);
}

cBootDlg::~cBootDlg() {
  // A later dialog may have taken the pointer over, so only the object it still names clears it.
  if (s_lpBootDlg == this) s_lpBootDlg = nullptr;
}

LRESULT cBootDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_DESTROY) return 1;
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (message == WM_INITDIALOG) return TRUE;
  return handled ? 1 : 0;
}

void cBootDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  SetWindowTextA(m_hWnd, g_SystemData.m_strTitle.c_str());
  AttachItems(this, m_vRadio);
  AttachItems(this, m_vCheck);
  AttachItems(this, m_vStatic);
  DataToCtrl();
  if (g_bEnglishDialogs) {
    SetDlgItemTextA(m_hWnd, 1006, "Drawing mode");
    SetDlgItemTextA(m_hWnd, 1000, "Start");
    SetDlgItemTextA(m_hWnd, 1001, "Cancel");
    SetDlgItemTextA(m_hWnd, 1005, "Configure the detail settings at \"System.ini\".");
    SetDlgItemTextA(m_hWnd, 1004, "Do not ask this dialog again");
  }
}

void cBootDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case 1000:
      // Must come before Save, which writes the fields and not the controls.
      CtrlToData();
      // The choice applies to this run either way; one that cannot be kept (a project on
      // a read-only medium) is said, or the next start would ask again unexplained.
      if (!m_lpData->Save(m_szPath)) TellSaveFailure(m_szPath, "起動設定の保存");
      Close(1);
      break;
    case 1001:
      Close(0);
      break;
    default:
      break;
  }
}
