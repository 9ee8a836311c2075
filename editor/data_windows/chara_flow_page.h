// The flow page "フロー": the flows of a character (the fourth page of the character data
// window) or, as the modal dialog "フローデータ", the flows an item command changes. It
// lists the flows; the flow chosen is the current flow, whose ID, memo, group, timing,
// test-play flag, basic conditions, key conditions and commands the other controls edit.
// Every edit of the current flow goes back into the flow list at once, so the flow's row
// text follows it.
#pragma once

#include "data/flow/flow.h"
#include "editor/data_windows/chara_pages.h"
#include "editor/services/item_flow_edit.h"
#include "resources/editor_flows_ids.h"

// The dialogs the flow page's key-condition and command lists open through the dialog
// registry: the key-condition dialog "キー条件" and the command dialog "コマンド".
inline constexpr WORD kKeyCondDialogId = IDD_KEY_COND;
inline constexpr WORD kCommandDialogId = IDD_CMD_EDIT;

// The note under the timing: which commands a flow of that timing may run.
const char* FlowTimingNote(long long timing);

class cCharaFlowPage final : public cCharaPage {
 public:
  // With the sheet: the page of the character data window; without: the dialog
  // "フローデータ" over the flows of ItemFlowEdit, which DoModal runs.
  cCharaFlowPage(cDlg* parent, cWndList* list, iCharaSheet* sheet);
  ~cCharaFlowPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;

  bool FlowDataMode() const { return m_lpCharaSheet == nullptr; }

  cCtrlListItem<cEdFlow> m_Flows;
  V<cEdFlow> m_vFlowWork;
  cEdFlow m_Flow;  // the current flow
  cCtrlListItem<cEdCondition> m_Conds;
  V<cEdCondition> m_vCondWork;
  cEdCondition m_CondCurrent;
  cCtrlListItem<cEdKeyCond> m_Keys;
  V<cEdKeyCond> m_vKeyWork;
  cEdKeyCond m_KeyCurrent;
  cCtrlListItem<cEdCommand> m_Commands;
  V<cEdCommand> m_vCommandWork;
  cEdCommand m_CommandCurrent;

 private:
  void AddRows() override;
  void OwnRules() override;
  void LateRules() override;
  void LoadFirst() override;
  void OnLoaded() override;
  void OnEntryAttached() override;
  void OnStepped() override { SelectFirstRows(); }
  void OnEntered() override;
  void StoreControls() override;
  bool ListCommand(WPARAM wParam, bool* changed) override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The controls show the current flow (as the page is entered or stepped).
  void ShowFlow();
  void SelectFirstRows();

  cRecordListRow<cEdFlow> m_FlowRow;
  cRecordListRow<cEdCondition> m_CondRow;
  cRecordListRow<cEdKeyCond> m_KeyRow;
  cRecordListRow<cEdCommand> m_CommandRow;
};
