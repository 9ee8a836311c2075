// The bases of the editor's pages: cPageBase, what every page does with its rows;
// cRecordPage, a modal page; cSheetPage, a page of a property sheet. A concrete page binds
// its rows and rules (in m_Rows) and keeps only what is its own: its own commands, what
// its sheet's Apply stores.
//
// Every page is made the same way: the rows attach, the page shows its record, then the
// rules run once. Every command of the person goes the same way: the page's own commands
// first, then the change and button hooks, then the rules after a change of a bound
// control. The rules never run inside themselves: a rule that changes a control sends a
// notice back, and that notice does not run them again. When the rules run again outside
// every command (a page of a sheet entered), such a notice is no change either.
#pragma once

#include <functional>

#include "editor/pages/page_engine.h"
#include "editor/services/generic_dlg.h"
#include "runtime/wnd/dlg.h"

class cPageBase : public cDlg {
 public:
  cPageEngine m_Rows;

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

  // The rules after a change; a page that overrides it calls it.
  virtual void UpdateCtrlState();
  // The controls into the record; a page that was never shown has no controls and
  // stores nothing.
  void Store() {
    if (m_hWnd) CtrlToData();
  }

 protected:
  // The rows and rules of a page that binds them when its window is made, not in its
  // constructor (a page that only inherits its base's constructor): once per object.
  virtual void BindRows() {}
  // After the rows were attached to the page's window (its lists' keys and menus, the
  // controls that the record's kind hides).
  virtual void OnAttached() {}
  // Every control shows the record (a page that needs ranges first shows it its way).
  virtual void ShowRecord() { DataToCtrl(); }
  // After the record was shown and before the first rules run: the page's own first steps.
  virtual void OnShown() {}
  // A command the page handles itself: true when it did (the hooks and rules then do not
  // run), with changed telling whether it changed the record. changed comes in telling
  // whether the command changed a bound control's value.
  virtual bool OnPageCommand(WPARAM /*wParam*/, bool* /*changed*/) { return false; }
  // The end of every command of the person: changed tells whether the record changed.
  virtual void AfterCommand(WPARAM /*wParam*/, bool /*changed*/) {}

  // Shows the record; what the controls send back meanwhile is no change of the person's.
  void Show();

  int m_bShowing = 0;

 private:
  // A record list whose current record the controls edit shows it and stores into it.
  template <class T>
  friend class cRecordListRow;

  // The person's command being handled: the commands the controls send meanwhile nest.
  void HandleCommand(WPARAM wParam, LPARAM lParam);

  int m_bUpdating = 0;
  // How deep commands nest now, and whether the rules run outside every command.
  int m_nCommands = 0;
  int m_bRulesAlone = 0;
  int m_bRowsBound = 0;
  // After an edit of a bound control that is not a record list's (the press of a bound
  // button too: a chooser may have written an edit): the controls into the current record
  // of such a list, which takes it back at its row; true when that changed its records
  // (none: null).
  std::function<bool()> m_StoreEdits;
};

// The modal page base of the condition and command pages: OK (IDC_DLG_OK) stores every
// row and ends the page with IDOK (or what OnStored answers), Cancel (IDC_DLG_CANCEL), Esc and the close box end it
// with 0 and store nothing.
class cRecordPage : public cPageBase {
 public:
  ~cRecordPage() override;

  // The page's template, parent and window list; it opens centred on the anchor control
  // (when given and center is set) or beside it.
  void Bind(WORD resId, cDlg* parent, cWndList* list, cCtrl* anchor, int center);
  // The same at any placement of the small dialogs: a screen point, beside a control or
  // over an owner window.
  void Bind(WORD resId, cDlg* parent, cWndList* list, const sDlgPlacement& place);

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Before OK stores the rows: false keeps the page open.
  virtual bool OnOk() { return true; }
  // After OK stored the rows: the work OK does with them, and what the page ends with
  // (IDOK; 0 for an OK whose work was given up, of which the person was told).
  virtual int OnStored() { return IDOK; }
};

// A page of a property sheet: its sheet's Apply button is enabled after a change of the
// record, never after a command that changes nothing (a button that only shows or plays
// something, the focus moving, a list's selection).
class cSheetPage : public cPageBase {
 public:
  ~cSheetPage() override;

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The page's template, its parent and window list.
  cSheetPage(WORD resId, cDlg* parent, cWndList* list);

  // PSN_SETACTIVE: the page entered; by default the rules run again.
  virtual void OnSetActive();
  // PSN_KILLACTIVE: the page left.
  virtual void OnKillActive() {}
  // PSN_APPLY (the sheet's OK or Apply): false keeps the sheet open (a failure the person
  // was told about).
  virtual bool OnApply() { return true; }
  // PSN_RESET (Cancel or the close box).
  virtual void OnReset() {}
  // The page's window is going.
  virtual void OnDestroyed() {}
  // Every message, after the base processing and before the page's own handling above (a
  // popup menu, the clipboards the page lends its lists).
  virtual void OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}

  void AfterCommand(WPARAM wParam, bool changed) override;
};
