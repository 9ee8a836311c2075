#include "editor/services/message_wnd.h"

#include <new>

#include "editor/services/shellfiles.h"
#include "resources/editor_services_ids.h"
#include "runtime/base/helpers.h"

namespace {

void DeleteMessageWnd() {
  delete cMessageDlg::s_lpAlive;
  cMessageDlg::s_lpAlive = nullptr;
}

// Opens the window made by the caller (null when it could not be allocated), disabling
// the other registered windows, and puts the message in it.
void OpenMessageWnd(cMessageDlg* made) {
  if (!made) {
    OutOfMemory();
    return;
  }
  cMessageDlg::s_lpAlive = made;
  if (!made->CreateModeless(4, true)) return;
  made->m_vButton[0].SetText(made->m_strMessage.c_str());
  // On screen before the operation starts, which may take no messages until it ends.
  UiRedrawNow(made->m_hWnd);
  UiPumpHostNow();
}

}  // namespace

cMessageDlg::cMessageDlg(cDlg* parent, cWndList* list, const char* text, const char* caption, int wait,
                         const sDlgPlacement& place)
    : m_strMessage(text) {
  Bind(IDD_WAIT_MESSAGE, parent, list, caption, place);
  m_vButton.resize(1);
  m_vButton[0].bind.Set(IDC_WAIT_TEXT);
  if (wait) SetWaitCursor();
}

cMessageDlg::~cMessageDlg() {
  Destroy();
  // A window closed with the close box has left its entry behind.
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
}

void cMessageDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  SetWindowTextA(m_hWnd, m_strCaption.c_str());
  AttachItems(this, m_vButton);
  DataToCtrl();
  m_vButton[0].SetText(m_strMessage.c_str());
  m_bInitialised = 1;
}

void cMessageDlg::OnCommand(WPARAM wParam, LPARAM lParam) { cDlg::OnCommand(wParam, lParam); }

void ShowMessageWnd(cDlg* parent, cWndList* list, const char* text, const char* caption, int x, int y, int wait) {
  DeleteMessageWnd();
  OpenMessageWnd(new (std::nothrow) cMessageDlg(parent, list, text, caption, x, y, wait));
}

void ShowMessageWndOwned(cDlg* parent, cWndList* list, const char* text, const char* caption, cWnd* owner, int center,
                         int wait) {
  DeleteMessageWnd();
  OpenMessageWnd(new (std::nothrow) cMessageDlg(parent, list, text, caption, owner, center, wait));
}

void ShowMessageWndCtl(cDlg* parent, cWndList* list, const char* text, const char* caption, cCtrl* control, int flag,
                       int wait) {
  DeleteMessageWnd();
  OpenMessageWnd(new (std::nothrow) cMessageDlg(parent, list, text, caption, control, flag, wait));
}

void CloseMessageWnd() {
  DeleteMessageWnd();
  SetArrowCursor();
}
