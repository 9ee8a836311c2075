// The property sheet on which every sheet of the editor is built. A derived sheet makes
// its page objects, pushes them into m_Pages in tab order, calls Create and then sets the
// sheet window's caption; its constructor registers it in the window list with the
// variable of its owner that holds it (Register), so the message loop deletes a sheet the
// user has closed and clears that variable; its destructor deletes its pages.
#pragma once

#include <memory>

#include "platform/ui/commctrl.h"
#include "runtime/base/containers.h"
#include "runtime/wnd/dlg.h"

class cPropSheet {
 public:
  int m_bModeless = 0;
  HWND m_hParent = nullptr;         // the parent object's window
  cDlg* m_lpParentClass = nullptr;  // the window object that opened the sheet
  const void* m_lpKey = nullptr;    // the key of its entry in the window list
  cWndList* m_lpWndList = nullptr;
  V<cDlg*> m_Pages;  // in tab order
  std::unique_ptr<HPROPSHEETPAGE[]> m_lpPageHandles;
  HWND m_hSheet = nullptr;  // null before Create and after Destroy

  cPropSheet(int modeless, cDlg* parent, cWndList* list);
  cPropSheet(const cPropSheet&) = delete;
  cPropSheet& operator=(const cPropSheet&) = delete;
  virtual ~cPropSheet();

  // Creates the sheet with all pages (the first page's window at once, the others when
  // their tabs are first chosen). False when the sheet window could not be made: that is
  // reported and the parent window is asked to close.
  bool Create();
  // The sheet's callback: the sheet has no help button in its caption.
  static int PropSheetProc(HWND window, UINT message, LPARAM lParam);
  // A modeless sheet with a window: the window goes, and with it the pages' windows,
  // which leave the window list.
  void Destroy();
  void SetCurSel(int index);
  int GetCurSel();
  // The current page redraws itself.
  void RedrawCurPage();

 protected:
  // Registers the sheet (the derived object, as the list deletes it) with its owner's
  // variable.
  template <class Sheet>
  void Register(Sheet** holder) {
    Sheet* self = static_cast<Sheet*>(this);
    m_lpKey = self;
    if (m_lpWndList) m_lpWndList->AddSheet(self, &m_hSheet, holder);
  }
};
