// The page of a settings sheet (the project options, the stage settings): a modeless
// property page whose controls are bound through the page engine straight to the fields
// they edit, which the sheet's Apply stores. The concrete page binds its rows and rules in
// its constructor and says what its sheet does on Apply and when it goes.
#pragma once

#include "editor/services/page_engine.h"
#include "editor/services/propsheet_wnd.h"
#include "platform/ui/commctrl.h"
#include "runtime/wnd/dlg.h"

class cSettingsPage : public cDlg {
 public:
  cPageEngine m_Rows;

  ~cSettingsPage() override;

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

  // The controls into the fields; a page that was never shown has no controls and
  // stores nothing.
  void Store();
  // The rules after a change.
  void UpdateCtrlState() { m_Rows.Update(); }

 protected:
  // The page's template, its parent and window list.
  cSettingsPage(WORD resId, cDlg* parent, cWndList* list);

  // After the controls show the fields and before the first rules run.
  virtual void OnShown() {}
  // A command of the page's own: true when it handled it (the rules then do not run).
  virtual bool OnPageCommand(WORD /*id*/, WORD /*code*/) { return false; }
  // After every command once initialised, before the sheet hears of the change.
  virtual void AfterCommand(WPARAM /*wParam*/) {}
  // PSN_APPLY: false keeps the sheet open (a failure the person was told about). A page
  // that leaves the sheet's Apply to another page answers true.
  virtual bool OnApply() { return true; }
  // The page's window is going.
  virtual void OnDestroyed() {}
  // Messages after the page's own handling (a popup menu, say).
  virtual void OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}
};
