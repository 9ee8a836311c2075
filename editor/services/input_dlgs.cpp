#include "editor/services/input_dlgs.h"

#include <new>

#include "resources/editor_services_ids.h"
#include "runtime/base/helpers.h"

namespace {

// Caption, controls filled from the data, and the edit's text selected so that typing
// replaces it.
template <class Dlg>
void InitQuestion(Dlg& dlg) {
  SetWindowTextA(dlg.m_hWnd, dlg.m_strCaption.c_str());
  dlg.DataToCtrl();
  SendDlgItemMessageA(dlg.m_hWnd, IDC_INPUT_EDIT, EM_SETSEL, 0, 99);
  dlg.m_bInitialised = 1;
}

// OK copies the control into the caller's data and ends with 1; Cancel ends with 0.
template <class Dlg>
void QuestionCommand(Dlg& dlg, WPARAM wParam, LPARAM lParam) {
  dlg.cDlg::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case IDC_DLG_OK:
      dlg.CtrlToData();
      dlg.Close(IDOK);
      break;
    case IDC_DLG_CANCEL:
    case IDCANCEL:  // Esc cancels, as in the editor's pages
      dlg.Close(0);
      break;
    default:
      break;
  }
}

// Runs a question made by the caller (null when it could not be allocated) and deletes
// it. A question of the same class still running below this one (opened from a window
// its loop keeps alive) stays with its own runner and is current again afterwards:
// deleting it here would pull the object from under its running loop.
template <class Dlg>
int RunQuestion(Dlg* made) {
  if (!made) {
    OutOfMemory();
    return 0;
  }
  Dlg* below = Dlg::s_lpAlive;
  Dlg::s_lpAlive = made;
  const int result = made->DoModal(0);
  delete made;
  Dlg::s_lpAlive = below;
  // A dialog that could not be made (-1) changed nothing.
  return result == IDOK ? IDOK : 0;
}

}  // namespace

cValueInputDlg::cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption,
                               const sDlgPlacement& place)
    : m_lpValue(value) {
  Bind(IDD_INPUT_VALUE, parent, list, caption, place);
  m_vEditVal.resize(1);
  m_vEditVal[0].bind.Set(IDC_INPUT_EDIT, value, min, max, IDC_INPUT_SPIN, 1);
}

void cValueInputDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  AttachEditVals(this, m_vEditVal);
  InitQuestion(*this);
}

void cValueInputDlg::OnCommand(WPARAM wParam, LPARAM lParam) { QuestionCommand(*this, wParam, lParam); }

cStringInputDlg::cStringInputDlg(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte,
                                 const char* caption, const sDlgPlacement& place)
    : m_lpString(string) {
  Bind(IDD_INPUT_STRING, parent, list, caption, place);
  m_vEdit.resize(1);
  m_vEdit[0].bind.Set(IDC_INPUT_EDIT, string, length, doubleByte);
}

void cStringInputDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  AttachEditStrs(this, m_vEdit);
  InitQuestion(*this);
}

void cStringInputDlg::OnCommand(WPARAM wParam, LPARAM lParam) { QuestionCommand(*this, wParam, lParam); }

int InputValue(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, int x, int y) {
  return RunQuestion(new (std::nothrow) cValueInputDlg(parent, list, value, min, max, caption, x, y));
}

int InputValueCtl(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption, cCtrl* control,
                  int flag) {
  return RunQuestion(new (std::nothrow) cValueInputDlg(parent, list, value, min, max, caption, control, flag));
}

int InputString(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption, int x,
                int y) {
  return RunQuestion(new (std::nothrow) cStringInputDlg(parent, list, string, length, doubleByte, caption, x, y));
}

int InputStringCtl(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte, const char* caption,
                   cCtrl* control, int flag) {
  return RunQuestion(new (std::nothrow)
                         cStringInputDlg(parent, list, string, length, doubleByte, caption, control, flag));
}
