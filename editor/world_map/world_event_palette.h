// The event palette of the world map window's event mode: the list of event templates
// (edited in place: insert, edit, delete, cut, copy, paste, the count), the template the
// left button places, and the three placing options of the editor configuration.
#pragma once

#include "controls/check.h"
#include "controls/ctrl.h"
#include "controls/list.h"
#include "data/stage/worldmap.h"
#include "resources/editor_world_map_ids.h"
#include "runtime/wnd/dlg.h"

class cWorldEventPaletteWnd : public cDlg {
 public:
  cWorldEventPaletteWnd(cDlg* owner, cWndList* list);
  ~cWorldEventPaletteWnd() override;

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The editing state follows the list: its selected line, and the current template (a
  // copy, with a 1 x 1 brush) or none.
  void UpdateCurrent();
  // The list filled again from the templates, its selection kept.
  void Refill();
  // An event cut or copied on the map becomes the list's clipboard.
  void SetListClipboard(const cWorldEvent& event);

  cCtrlListItem<cWorldEvent> m_List;
  cWorldEvent m_Current;  // the list's current record

 private:
  void ChangeCount();
  void ShowListPopup();
  void StorePlacement();
  V<cCtrlCheckItem<int32_t>> m_vCheck;
  V<cCtrlButtonItem> m_vButton;
  static cWorldEventPaletteWnd* s_lpThis;
};
