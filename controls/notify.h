// The change-notification filters with which a page reacts to its own buttons, edits,
// combo boxes and lists, and showing a control by id.
#pragma once

#include "runtime/wnd/dlg.h"

// The notification code that counts as a change for a control kind: a click for
// buttons and check boxes, EN_CHANGE for edits, the selection change for combo boxes
// and lists; no other kind reports one.
bool IsCtrlChangeNotify(int kind, WORD id, WPARAM wParam);

template <class Page>
struct cCtrlNotify {
  int nKind = 0;
  WORD nId = 0;
  void (*lpHandler)(Page*) = nullptr;

  void Set(int kind, WORD id, void (*handler)(Page*)) {
    nKind = kind;
    nId = id;
    lpHandler = handler;
  }
  // Whether a WM_COMMAND wParam is the change notification of the filter's control.
  bool IsChangeNotify(WPARAM wParam) const { return IsCtrlChangeNotify(nKind, nId, wParam); }
};
