#include "editor/pages/input_dlgs.h"

#include <new>

#include "resources/editor_services_ids.h"
#include "runtime/base/helpers.h"

namespace {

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

void cInputQuestion::BindQuestion(WORD resId, cDlg* parent, cWndList* list, const char* caption,
                                  const sDlgPlacement& place) {
  Bind(resId, parent, list, place);
  m_strCaption = caption ? caption : "";
}

void cInputQuestion::OnAttached() { SetWindowTextA(m_hWnd, m_strCaption.c_str()); }

void cInputQuestion::OnShown() { SendDlgItemMessageA(m_hWnd, IDC_INPUT_EDIT, EM_SETSEL, 0, 99); }

cValueInputDlg::cValueInputDlg(cDlg* parent, cWndList* list, int* value, int min, int max, const char* caption,
                               const sDlgPlacement& place)
    : m_lpValue(value) {
  BindQuestion(IDD_INPUT_VALUE, parent, list, caption, place);
  m_Rows.Edit(IDC_INPUT_EDIT, value, min, max, IDC_INPUT_SPIN);
}

cStringInputDlg::cStringInputDlg(cDlg* parent, cWndList* list, cStr* string, int length, int doubleByte,
                                 const char* caption, const sDlgPlacement& place)
    : m_lpString(string) {
  BindQuestion(IDD_INPUT_STRING, parent, list, caption, place);
  m_Rows.Text(IDC_INPUT_EDIT, string, length, doubleByte);
}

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
