// The condition and command dialogs repaint, after every message they handle, the lists
// of the page that opened them, so that the record's row follows the record.
#pragma once

#include "runtime/base/helpers.h"
#include "runtime/wnd/dlg.h"

inline void RedrawOwnerLists(cDlg* owner) {
  if (owner) {
    owner->RedrawList();
  } else {
    ECErrorBoxf("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
  }
}
