/*
 * Matches a WM_COMMAND wParam, with the control id in its low word and the notification code in
 * its high word, against the control's kind.
 */
#include "controls/notify.h"

#include "controls/ctrl.h"

bool IsCtrlChangeNotify(int kind, WORD id, WPARAM wParam) {
  if (LOWORD(wParam) != id) return false;
  WORD code = HIWORD(wParam);
  switch (kind) {
    case CTRL_BUTTON:
    case CTRL_CHECK:
      return code == BN_CLICKED;
    case CTRL_EDITVAL:
    case CTRL_EDIT:
      return code == EN_CHANGE;
    case CTRL_COMBO:
      return code == CBN_SELCHANGE;
    case CTRL_LIST:
      return code == LBN_SELCHANGE;
    default:
      return false;
  }
}
