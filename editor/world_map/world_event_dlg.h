// The event dialog: one world map event's name and its pages (what the point is, its
// icon, its world number and stage, how it is passed and when it shows in the game). It
// edits a copy; OK records a step of the map and writes the copy back.
#pragma once

#include "data/stage/worldmap.h"
#include "editor/pages/page_base.h"
#include "editor/pages/record_list_row.h"
#include "resources/editor_world_map_ids.h"

class cWorldEventDlg final : public cRecordPage {
 public:
  cWorldEventDlg(cDlg* parent, cWndList* list, cWorldEvent* event);

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // OK, with the page being edited stored into its line: a step of the map recorded and
  // the copy written back; the dialog ends with IDOK.
  int OnStored() override;

  // The variable items: "変数条件なし", then "%03d %s" of each common variable.
  void BuildVariableItems();

  cWorldEvent* m_lpEvent;
  cWorldEvent m_Copy;
  cWorldEventStage m_Page;  // the page being edited
  cCtrlListItem<cWorldEventStage> m_List;

 protected:
  // The list's keys and popup menu; the icon magnified to the display's scale, as the
  // dialog is.
  void OnAttached() override;
  // The first page chosen.
  void OnShown() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;

 private:
  // The dialog always edits a page: with the end line chosen (or none), the last page is
  // chosen and shown.
  void KeepAPageChosen();
  // A road has no world number: one shown goes to 0, in the page and its line at once.
  void ZeroARoadsNumber();
  // The icon of the page being edited, as the map draws it.
  void DrawIcon();
  void RenameVariable();

  V<cStr> m_vGraphicItems;
  V<cStr> m_vVariableItems;
  cRecordListRow<cWorldEventStage> m_Row;
  cCtrlCanvas* m_lpIcon = nullptr;
  cCtrl* m_lpRename = nullptr;
};

// Registers the event dialog as the record lists open it (the event palette's templates).
void RegisterWorldMapDialogs();
