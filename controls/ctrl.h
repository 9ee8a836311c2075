// The control base of the framework, built on the dialog base's cCtrl: copying of
// control objects (item vectors grow by copying), the plain kinds, the push button and
// its item, the attach functions that bind a page's items to its dialog in order, and
// SafeDelete.
#pragma once

#include <type_traits>

#include "runtime/base/containers.h"
#include "runtime/wnd/dlg.h"

// Kinds of the dialog base's table that it does not name itself.
enum : int {
  CTRL_STATIC = 0,
  CTRL_RADIO = 6,
  CTRL_KIND_COUNT = 12,
};

// True for the kind codes 0 to 11.
bool IsCtrlKind(int kind);

// Copy construction of a control: every field of the base, the tooltip text included.
void CopyCtrlFields(cCtrl& to, const cCtrl& from);
// Assignment of a control: the window handle, the control id and the tooltip text.
void AssignCtrlFields(cCtrl& to, const cCtrl& from);

// Sends BM_SETCHECK with the state to the control's window (radio buttons and check
// boxes that no field is bound to).
void SetCheck(cCtrl& ctrl, int state);

// A plain control (kind 0): a static text a page only looks up by id.
class cCtrlStatic : public cCtrl {
 public:
  cCtrlStatic() { m_nKind = CTRL_STATIC; }
  cCtrlStatic(const cCtrlStatic& o) : cCtrl() { CopyCtrlFields(*this, o); }
  cCtrlStatic& operator=(const cCtrlStatic& o) {
    AssignCtrlFields(*this, o);
    return *this;
  }
};

struct BUTTONBIND {
  DWORD nId = 0;
  void Set(UINT id) { nId = id & 0xFFFF; }
};

class cCtrlButton : public cCtrl {
 public:
  cCtrlButton() { m_nKind = CTRL_BUTTON; }
  cCtrlButton(const cCtrlButton& o) : cCtrl() { CopyCtrlFields(*this, o); }
  cCtrlButton& operator=(const cCtrlButton& o) {
    AssignCtrlFields(*this, o);
    return *this;
  }
  void Attach(cDlg* owner, const BUTTONBIND* bind) { cCtrl::Attach(owner, static_cast<WORD>(bind->nId)); }
};

// The base of the edits bound to data: the bound-data kind (1 number, 2 text, once
// attached) and the busy flag that a control sets while it rewrites its own text, so
// that the change notification this causes is ignored.
class cCtrlBound : public cCtrl {
 public:
  int m_nBoundKind = 0;
  int m_bBusy = 0;

  cCtrlBound() = default;
  cCtrlBound(const cCtrlBound& o) : cCtrl(), m_nBoundKind(o.m_nBoundKind), m_bBusy(o.m_bBusy) {
    CopyCtrlFields(*this, o);
  }
  cCtrlBound& operator=(const cCtrlBound& o) {
    AssignCtrlFields(*this, o);
    return *this;
  }
};

struct cCtrlButtonItem : cCtrlButton {
  BUTTONBIND bind;
};
struct cCtrlStaticItem : cCtrlStatic {
  BUTTONBIND bind;
  void Attach(cDlg* owner, const BUTTONBIND* b) { cCtrl::Attach(owner, static_cast<WORD>(b->nId)); }
};

// A scroll-bar control with the dialog base's scroll binding.
struct cCtrlScrollItem : cCtrlScroll {
  SCROLLBIND bind{};
  cCtrlScrollItem() = default;
  cCtrlScrollItem(const cCtrlScrollItem& o) : cCtrlScroll(), bind(o.bind) {
    CopyCtrlFields(*this, o);
    m_lpBarWnd = o.m_lpBarWnd;
    m_nBar = o.m_nBar;
    m_nStep = o.m_nStep;
    m_nMin = o.m_nMin;
    m_nMax = o.m_nMax;
    m_nPage = o.m_nPage;
    m_bRedraw = o.m_bRedraw;
  }
  cCtrlScrollItem& operator=(const cCtrlScrollItem& o) {
    AssignCtrlFields(*this, o);
    bind = o.bind;
    return *this;
  }
};

// Attaches every item of a vector, in index order, with its own binding record and
// appends it to the dialog's control vector: the order of the calls is the order in
// which the dialog copies data and offers messages. An item of a kind outside the table
// is logged and left out. A control whose id is not in the dialog has no window: its
// CtrlToData leaves the bound field as it is.
template <class Item>
void AttachItems(cDlg* dlg, V<Item>& items) {
  if (!dlg) return;
  for (Item& item : items) {
    if (!IsCtrlKind(item.m_nKind)) {
      WriteReportEC("control kind %d of id %u is unknown", item.m_nKind,
                    static_cast<UINT>(static_cast<WORD>(item.bind.nId)));
      continue;
    }
    item.Attach(dlg, &item.bind);
    dlg->m_Ctrls.push_back(&item);
  }
}

template <class T>
void SafeDelete(T*& p) {
  if (p) delete p;
  p = nullptr;
}
