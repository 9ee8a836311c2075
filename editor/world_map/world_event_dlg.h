// The event dialog: one world map event's name and its pages (what the point is, its
// icon, its world number and stage, how it is passed and when it shows in the game). It
// edits a copy; OK records a step of the map and writes the copy back.
#pragma once

#include "controls/canvas.h"
#include "controls/check.h"
#include "controls/combo.h"
#include "controls/edit.h"
#include "controls/editval.h"
#include "controls/list.h"
#include "data/stage/worldmap.h"
#include "editor/services/generic_dlg.h"
#include "resources/editor_world_map_ids.h"

class cWorldEventDlg : public cGenericDlg<cWorldEventDlg> {
 public:
  cWorldEventDlg(cDlg* parent, cWndList* list, cWorldEvent* event);

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The icon of the page being edited, as the map draws it.
  void Redraw() override;

  // The variable items: "変数条件なし", then "%03d %s" of each common variable.
  void BuildVariableItems();
  // The controls that depend on the event type and the variable enabled or not.
  void ApplyEnabling();

  cWorldEvent* m_lpEvent;
  cWorldEvent m_Copy;
  cWorldEventStage m_Page;  // the page being edited
  cCtrlListItem<cWorldEventStage> m_List;

 private:
  void Store();
  void Load();
  void RenameVariable();
  V<cStr> m_vGraphicItems;
  V<cStr> m_vVariableItems;
  V<cCtrlEditItem> m_vEdit;
  V<cCtrlEditValItem<int32_t>> m_vEditVal;
  V<cCtrlComboItem<int32_t>> m_vCombo;
  V<cCtrlCheckItem<int32_t>> m_vCheck;
  V<cCtrlCanvasItem> m_vCanvas;
  V<cCtrlButtonItem> m_vButton;
  int m_bLoading = 0;
};

// Registers the event dialog as the record lists open it (the event palette's templates).
void RegisterWorldMapDialogs();
