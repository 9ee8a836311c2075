/*
 * Binds the controls of the condition pages, kinds 1 to 7, to the fields of one condition record.
 * The kinds share these fields: m_nVarIndex is a variable's number on kinds 1 to 4 but the chosen
 * value of a state on kind 5. Defaults for a new condition are written first, and a name list is
 * filled before the combo box that shows it is bound. Where one choice decides another's entries,
 * rules or the status sentence's hooks keep them in step afterwards.
 */
#include "editor/flows/cond_pages.h"

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/pages/var_rename.h"
#include "editor/services/fillers.h"
#include "editor/services/list_text.h"
#include "resources/editor_flows_ids.h"

namespace {

// The range of a compared value.
constexpr int kValueMin = -999999, kValueMax = 999999;
// The distance of a new distance condition, and its range, in half blocks.
constexpr int kDistanceDefault = 10, kDistanceMax = 40;

}  // namespace

// ---- Kinds 1-3

void cCondVarPage::BindRows() {
  // One body serves three kinds; the kind decides which combo box is bound and where its names
  // come from.
  const int kind = VarKind();
  cEdCondition& c = Cond();
  // Variables are numbered from 1, as the combo boxes below are, so 0 would match no entry.
  if (IsNew()) c.m_nVarIndex = 1;
  m_Rows.Edit(IDC_COND_VALUE, &c.m_nValue, kValueMin, kValueMax, IDC_COND_VALUE_SPIN, 1);
  switch (kind) {
    case condCommonVar:
      MakePaletteNameList(m_vNames, g_GValInfo);
      m_Rows.Combo(IDC_COND_COMMON_VAR, &c.m_nVarIndex, &m_vNames, 1);
      break;
    case condStageVar:
      MakePaletteNameList(m_vNames, g_Stage.m_vStageVal);
      m_Rows.Combo(IDC_COND_STAGE_VAR, &c.m_nVarIndex, &m_vNames, 1);
      break;
    default:
      // Character variables have a fixed list of names, which is why this kind gets no rename
      // button further down.
      m_Rows.Combo(IDC_COND_CHARA_VAR, &c.m_nVarIndex, g_strCharaVal, 1);
      break;
  }
  m_Rows.Combo(IDC_COND_COMPARE, &c.m_cCompare, g_strCompare, 0);
  if (kind != condCharaVar) {
    m_Rows.Button(IDC_COND_RENAME);
    m_Rows.OnButton(IDC_COND_RENAME, [this] { Rename(); });
  }
}

void cCondVarPage::Rename() {
  // Only the common and stage kinds bind the rename button, so whatever is not common is a stage
  // variable here.
  const WORD comboId = VarKind() == condCommonVar ? IDC_COND_COMMON_VAR : IDC_COND_STAGE_VAR;
  iPageCombo* combo = m_Rows.ComboOf(comboId);
  // With nothing selected the number passed on is 0, which is no variable's number.
  const long long number = combo && combo->HasSelection() ? combo->Value() : 0;
  const int scope = VarKind() == condCommonVar ? 0 : 1;
  // The common names are written at once; the stage's go with the stage.
  if (!RenameVariable(scope, static_cast<int>(number), this, m_lpWndList, m_Rows.Find(IDC_COND_RENAME),
                      VarKind() == condCommonVar)) {
    return;
  }
  // The names were copied into m_vNames when the page was bound, so after a rename the list is
  // built again and given back to the combo box; otherwise it would go on showing the old name.
  MakePaletteNameList(m_vNames, scope == 0 ? g_GValInfo : g_Stage.m_vStageVal);
  if (combo) combo->SetItems(&m_vNames);
}

// ---- Kind 4

void cCondStatusPage::BindRows() {
  cEdCondition& c = Cond();
  // Both sides get variable 1 whatever kind of operand they hold, so a side later switched to a
  // variable already has a valid number.
  if (IsNew()) {
    c.m_nVarIndex = 1;
    c.m_nRightVarIndex = 1;
  }
  // Must come before the two BindSentenceSide calls, which take their names from here.
  m_Names.Fill();
  m_Rows.Edit(IDC_SENT_CONST, &c.m_nValue, kValueMin, kValueMax, IDC_SENT_CONST_SPIN, 1);
  m_Rows.Edit(IDC_SENT_RAND_MIN, &c.m_nRandMin, kValueMin, kValueMax, IDC_SENT_RAND_MIN_SPIN, 1);
  m_Rows.Edit(IDC_SENT_RAND_MAX, &c.m_nRandMax, kValueMin, kValueMax, IDC_SENT_RAND_MAX_SPIN, 1);
  m_Rows.Check(IDC_SENT_PERCENT, &c.m_bPercent);
  BindSentenceSide(m_Rows, m_Names, true, c.m_cLeftKind, c.m_cObject, c.m_cStatus, c.m_cVarScope, c.m_nVarIndex);
  BindSentenceSide(m_Rows, m_Names, false, c.m_cRightKind, c.m_cRightObject, c.m_cRightStatus, c.m_cRightVarScope,
                   c.m_nRightVarIndex);
  m_Rows.Combo(IDC_COND_STATUS_COMPARE, &c.m_cCompare, g_strCompare, 0);
  m_Rows.Button(IDC_SENT_LEFT_RENAME);
  m_Rows.Button(IDC_SENT_RIGHT_RENAME);
  // Comes after all the rows are bound, since the hooks work on those controls.
  m_Sentence.InstallHooks(this, m_lpWndList, &m_bInitialised);
}

void cCondStatusPage::OnShown() {
  // Both sides are brought in line with their stored status once the page is shown, as no change
  // by the user has triggered it yet.
  m_Sentence.OnStatusChange(IDC_SENT_LEFT_STATUS, false);
  m_Sentence.OnStatusChange(IDC_SENT_RIGHT_STATUS, false);
}

// ---- Kind 5

void cCondStatus2Page::BindRows() {
  cEdCondition& c = Cond();
  if (IsNew()) c.m_cStatus = 1;
  FillStatusCombo(m_vSubjects, true);
  // Flag 0 is left out, so the first label belongs to value 1. This has to agree with nFirst = 1
  // below and with the preset status of 1; system states start at 0 instead.
  for (int i = 1; i < kCharaFlagCount; ++i) m_vCharaStates.push_back(g_CharaFlag[i].m_strLabel);
  for (const cFlagInfo& state : g_ScrollParam) m_vSystemStates.push_back(state.m_strLabel);
  auto states = [this](long long subject) {
    sRowItems items;
    if (subject == 0 || subject == 1) {
      items.lpItems = &m_vCharaStates;
      items.nFirst = 1;
    } else if (subject == 2) {
      items.lpItems = &m_vSystemStates;
    } else {
      // Any other subject has no list of its own. The binding below then falls back on the
      // character states, counted from 1.
      items.bKeep = true;
    }
    return items;
  };
  const sRowItems shownStates = states(c.m_cObject);
  // Also fills m_vValues, which the value combo box is bound to below.
  const sRowItems shownValues = ValueItems(c.m_cStatus);
  m_Rows.Combo(IDC_COND_SUBJECT, &c.m_cObject, &m_vSubjects, 0);
  m_Rows.Combo(IDC_COND_STATE, &c.m_cStatus, shownStates.bKeep ? &m_vCharaStates : shownStates.lpItems,
               static_cast<int>(shownStates.bKeep ? 1 : shownStates.nFirst));
  m_Rows.Combo(IDC_COND_STATE_VALUE, &c.m_nVarIndex, &m_vValues, static_cast<int>(shownValues.nFirst));
  m_Rows.Combo(IDC_COND_COMPARE, &c.m_cCompare, g_strCompare, 0);
  // The states of the subject, then the values of the state.
  m_Rows.RefillFrom(IDC_COND_SUBJECT, IDC_COND_STATE, states);
  m_Rows.RefillFrom(IDC_COND_STATE, IDC_COND_STATE_VALUE, [this](long long state) { return ValueItems(state); });
}

sRowItems cCondStatus2Page::ValueItems(long long state) {
  // The subject is needed because a state's number alone is ambiguous: 1 is g_CharaFlag[1] for a
  // character but g_ScrollParam[1] for the system. Until the window exists the subject comes from
  // the record, afterwards from the combo box, which may hold a choice not yet stored.
  const long long subject = m_hWnd ? static_cast<long long>(m_Rows.ValueOf(IDC_COND_SUBJECT)) : Cond().m_cObject;
  return StateValueItems(subject, state, m_vValues);
}

// ---- Kind 6

void cCondStatus3Page::BindRows() {
  // No presets are needed: all three lists count from 0, so a zero field names a first entry.
  cEdCondition& c = Cond();
  FillStatusCombo(m_vSubjects, false);
  m_Rows.Combo(IDC_COND_SUBJECT, &c.m_cObject, &m_vSubjects, 0);
  m_Rows.Combo(IDC_COND_STATE, &c.m_cStatus, g_strCharaState, 0);
  m_Rows.Combo(IDC_COND_COMPARE, &c.m_cCompare, g_strIsOrNot, 0);
}

// ---- Kind 7

void cCondDistancePage::BindRows() {
  cEdCondition& c = Cond();
  // In half blocks, so a new condition starts at 5 blocks and the limit of 40 is 20 blocks.
  if (IsNew()) c.m_nValue = kDistanceDefault;
  m_Rows.Edit(IDC_COND_DIST_VALUE, &c.m_nValue, 0, kDistanceMax, IDC_COND_DIST_SPIN, 1);
  m_Rows.Combo(IDC_COND_DIST_TARGET, &c.m_cObject, g_strHeroTarget, 0);
  m_Rows.Combo(IDC_COND_DIST_AXIS, &c.m_cAxis, g_strAxis, 0);
  // The meaning of m_cCompare depends on the kind: here it indexes g_strRange, on kind 6
  // g_strIsOrNot and on the others g_strCompare.
  m_Rows.Combo(IDC_COND_COMPARE, &c.m_cCompare, g_strRange, 0);
}
