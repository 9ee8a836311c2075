// The frame shared by the editor's small generic dialogs (the wait message and the other
// small modal dialogs): the caller's caption, the placement the caller chose (which the
// record pages take too), and the object the class's functions made.
#pragma once

#include "controls/ctrl.h"
#include "runtime/base/cstr.h"
#include "runtime/wnd/dlg.h"

// The ids every editor dialog template gives its OK and Cancel buttons.
constexpr WORD IDC_DLG_OK = 1000;
constexpr WORD IDC_DLG_CANCEL = 1001;

// Where a generic dialog opens: the window base's default, a screen point, the window of
// a control (centred on it with the flag) or an owner window (centred on it with the flag).
struct sDlgPlacement {
  int x = -1000, y = -1000;
  HWND* lpHandle = nullptr;
  cWnd* lpOwner = nullptr;
  int bCenter = 0;

  static sDlgPlacement At(int x, int y) { return sDlgPlacement{x, y, nullptr, nullptr, 0}; }
  static sDlgPlacement Beside(cCtrl* control, int flag) {
    return sDlgPlacement{-1000, -1000, control ? &control->m_hWnd : nullptr, nullptr, flag};
  }
  static sDlgPlacement Owned(cWnd* owner, int center) { return sDlgPlacement{-1000, -1000, nullptr, owner, center}; }
};

template <class Self>
class cGenericDlg : public cDlg {
 public:
  cStr m_strCaption;

  // The object the class's functions made (at most one shown at a time).
  static inline Self* s_lpAlive = nullptr;

  // The base's processing first; the close box ends the dialog with 0.
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
    if (message == WM_CLOSE) {
      Close(0);
      return 1;
    }
    // The focus goes to the first control that takes it.
    if (message == WM_INITDIALOG) return TRUE;
    return handled ? 1 : 0;
  }
  void Redraw() override {}

  // The buttons that end a dialog: OK ends it with what onOk answers, Cancel and Esc with
  // 0. False for every other command.
  template <class F>
  bool EndOnButton(WORD id, F&& onOk) {
    if (id == IDC_DLG_OK) {
      if (m_hWnd) Close(onOk());
      return true;
    }
    if (id == IDC_DLG_CANCEL || id == IDCANCEL) {
      Close(0);
      return true;
    }
    return false;
  }

 protected:
  // Its template, caption and place; every message goes to the object of its window (a
  // second dialog of the class opened while the first runs has its own).
  void Bind(WORD resId, cDlg* parent, cWndList* list, const char* caption, const sDlgPlacement& place) {
    Init(resId, parent, list);
    m_lpDlgProc = &cDlg::ObjectProc;
    m_strCaption = caption ? caption : "";
    m_nReqX = place.x;
    m_nReqY = place.y;
    m_lpOwnerHandle = place.lpHandle;
    m_lpOwner = place.lpOwner;
    m_bCenter = place.bCenter;
  }
};
