// The status and item pages (kinds 22-24).
#include "editor/flows/cmd_status_pages.h"

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/fillers.h"
#include "editor/services/item_flow_edit.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

namespace {

// The range of a constant and of a random range before a left status gives its own.
constexpr int32_t kStatOperandMin = -999999, kStatOperandMax = 999999;

// The values of the status operation: the left side's kind, variable scope, variable,
// subject and status; the operator; the right side's kind, constant, random range,
// variable scope, variable, subject and status; then the percentage, the calculation, the
// bar and the invincible's exemption.
enum eStatValue {
  kStatLeftKind,
  kStatLeftScope,
  kStatLeftVar,
  kStatLeftSubject,
  kStatLeftStatus,
  kStatOperator,
  kStatRightKind,
  kStatConstant,
  kStatRandMin,
  kStatRandMax,
  kStatRightScope,
  kStatRightVar,
  kStatRightSubject,
  kStatRightStatus,
  kStatPercent,
  kStatCalc,
  kStatBar,
  kStatInvincible,
};

// The item palettes of a get-item command.
constexpr long long kStatCommonItems = 0, kStatStageItems = 1;

}  // namespace

// ---- Kind 22

sStatusOperationIds cCmdChangeStatusPage::OperationIds() { return {IDC_STAT_CALC, IDC_STAT_BAR, IDC_STAT_INVINCIBLE}; }

void cCmdChangeStatusPage::BindRows() {
  cEdCommand& c = Cmd();
  V<int32_t>& v = c.m_vValue;
  if (IsNew()) {
    SetNewParallelCommand(c, {});
    v[kStatLeftVar] = 1;
    v[kStatRightVar] = 1;
    v[kStatBar] = 1;
  }
  m_Names.Fill();
  BindSentenceSide(m_Rows, m_Names, true, v[kStatLeftKind], v[kStatLeftSubject], v[kStatLeftStatus], v[kStatLeftScope],
                   v[kStatLeftVar]);
  m_Rows.Button(IDC_SENT_LEFT_RENAME);
  m_Rows.Combo(IDC_STAT_OPERATOR, &v[kStatOperator], g_strOperator, 0);
  BindSentenceSide(m_Rows, m_Names, false, v[kStatRightKind], v[kStatRightSubject], v[kStatRightStatus],
                   v[kStatRightScope], v[kStatRightVar]);
  m_Rows.Edit(IDC_SENT_CONST, &v[kStatConstant], kStatOperandMin, kStatOperandMax, IDC_SENT_CONST_SPIN, 1);
  m_Rows.Edit(IDC_SENT_RAND_MIN, &v[kStatRandMin], kStatOperandMin, kStatOperandMax, IDC_SENT_RAND_MIN_SPIN, 1);
  m_Rows.Edit(IDC_SENT_RAND_MAX, &v[kStatRandMax], kStatOperandMin, kStatOperandMax, IDC_SENT_RAND_MAX_SPIN, 1);
  m_Rows.Button(IDC_SENT_RIGHT_RENAME);
  m_Rows.Check(IDC_SENT_PERCENT, &v[kStatPercent]);
  m_Rows.Combo(IDC_STAT_CALC, &v[kStatCalc], g_strCalcMode, 0);
  m_Rows.Check(IDC_STAT_BAR, &v[kStatBar]);
  m_Rows.Check(IDC_STAT_INVINCIBLE, &v[kStatInvincible]);
  m_Sentence.InstallHooks(this, m_lpWndList, &m_bInitialised);
}

void cCmdChangeStatusPage::OnShown() {
  m_Sentence.OnStatusChange(IDC_SENT_LEFT_STATUS, false);
  m_Sentence.OnStatusChange(IDC_SENT_RIGHT_STATUS, false);
}

// ---- Kind 23

void cCmdChangeStatus2Page::BindRows() {
  cEdCommand& c = Cmd();
  V<int32_t>& v = c.m_vValue;
  if (IsNew()) SetNewParallelCommand(c, {});
  FillStatusCombo(m_vSubjects, true);
  for (const cFlagInfo& state : g_CharaFlag) m_vCharaStates.push_back(state.m_strLabel);
  for (const cFlagInfo& state : g_ScrollParam) m_vSystemStates.push_back(state.m_strLabel);
  // The states of the subject, then the values of the state, each keeping its value.
  auto states = [this](long long subject) {
    sRowItems items;
    if (subject == 0 || subject == 1) {
      items.lpItems = &m_vCharaStates;
    } else if (subject == 2) {
      items.lpItems = &m_vSystemStates;
    } else {
      items.bKeep = true;
    }
    return items;
  };
  // The subject the combo box holds once it shows, before that the stored one.
  auto values = [this](long long state) {
    const cCtrl* subject = m_Rows.Find(IDC_STAT_SUBJECT);
    return StateValueItems(
        subject && subject->m_hWnd ? static_cast<long long>(m_Rows.ValueOf(IDC_STAT_SUBJECT)) : Cmd().m_vValue[0],
        state, m_vValues);
  };
  const sRowItems shownStates = states(v[0]);
  values(v[1]);
  m_Rows.Combo(IDC_STAT_SUBJECT, &v[0], &m_vSubjects, 0);
  m_Rows.Combo(IDC_STAT_STATE, &v[1], shownStates.bKeep ? &m_vCharaStates : shownStates.lpItems, 0);
  // Bound from 0: the rules then make the state's first value the first, so that a stored
  // value below it ("巨大化" 0) shows as the first value, which only OK stores.
  m_Rows.Combo(IDC_STAT_STATE_VALUE, &v[2], &m_vValues, 0);
  m_Rows.RefillFrom(IDC_STAT_SUBJECT, IDC_STAT_STATE, states);
  m_Rows.RefillFrom(IDC_STAT_STATE, IDC_STAT_STATE_VALUE, values);
}

// ---- Kind 24

void cCmdGetItemPage::BindRows() {
  cEdCommand& c = Cmd();
  V<int32_t>& v = c.m_vValue;
  if (IsNew()) SetNewParallelCommand(c, {0, 1});
  // The flows of a common palette entry run on every stage, whose palettes differ: they
  // give items of the common palette only.
  const bool commonOnly = nEditTarget == EDIT_COMMON_PALETTE;
  m_Rows.Combo(IDC_STAT_PALETTE, &v[0], commonOnly ? g_strItemPaletteCommon : g_strItemPalette, 0);
  ItemsOf(v[0]);
  m_Rows.Combo(IDC_STAT_ITEM, &v[1], &m_vItems, 1);
  m_Rows.Label(IDC_STAT_NOTE);
  m_Rows.RefillFrom(IDC_STAT_PALETTE, IDC_STAT_ITEM, [this](long long palette) { return ItemsOf(palette); });
}

sRowItems cCmdGetItemPage::ItemsOf(long long palette) {
  return PaletteItemsOf(m_vItems, palette, kStatCommonItems, kStatStageItems);
}

void cCmdGetItemPage::OnShown() {
  // An item got by a flow's command cannot have its added flows operated on at once.
  const cStageEditor& editor = g_StageEditor;
  m_Rows.Show(IDC_STAT_NOTE,
              editor.m_lpCharaDataSheet != nullptr || (editor.m_lpItemDataSheet && ItemFlowEdit.lpFlows != nullptr));
}

void RegisterStatusPages() {
  RegisterCommandPage<cCmdChangeStatusPage>(cmdChangeStatus, IDD_CMD_CHANGE_STATUS);
  RegisterCommandPage<cCmdChangeStatus2Page>(cmdChangeStatus2, IDD_CMD_CHANGE_STATUS2);
  RegisterCommandPage<cCmdGetItemPage>(cmdGetItem, IDD_CMD_GET_ITEM);
}
