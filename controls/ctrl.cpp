/*
 * Holds the field copying that the copy constructors and assignments of the control classes call,
 * plus the kind check AttachItems makes before attaching an item.
 */
#include "controls/ctrl.h"

bool IsCtrlKind(int kind) { return kind >= 0 && kind < CTRL_KIND_COUNT; }

void CopyCtrlFields(cCtrl& to, const cCtrl& from) {
  to.m_hWnd = from.m_hWnd;
  to.m_lpPrevProc = from.m_lpPrevProc;
  to.m_lpOwner = from.m_lpOwner;
  to.m_hOwner = from.m_hOwner;
  to.m_nKind = from.m_nKind;
  to.m_nId = from.m_nId;
  to.m_nScrX = from.m_nScrX;
  to.m_nScrY = from.m_nScrY;
  to.m_nX = from.m_nX;
  to.m_nY = from.m_nY;
  to.m_strText = from.m_strText;
}

// The target keeps its own kind, owner, position and previous procedure.
void AssignCtrlFields(cCtrl& to, const cCtrl& from) {
  to.m_hWnd = from.m_hWnd;
  to.m_nId = from.m_nId;
  to.m_strText = from.m_strText;
}

void SetCheck(cCtrl& ctrl, int state) { SendMessageA(ctrl.m_hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0); }
