/*
 * Keeps the sentence's controls in step with the kinds, subjects and statuses chosen in them,
 * reading the current choice back from the page's rows each time. The page's rules run the full
 * update, while a choice in a status combo box runs a narrower one that also sets operand ranges
 * and the percent controls. Both go through the same variable combo update, which takes its names
 * from the shared name lists. Those lists have to be filled before rows are bound to them. The
 * last left status is shared by every sentence of the run.
 */
#include "editor/flows/status_sentence.h"

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/pages/var_rename.h"
#include "editor/services/fillers.h"
#include "editor/services/list_text.h"
#include "resources/editor_flows_ids.h"

namespace {

// A status of a subject: the system's (subject 2) or a character's.
const cStatusInfo* StatusOf(long long subject, long long status) {
  // A status outside the subject's table gives null, which OnStatusChange takes as no range to set
  // and no percentage.
  if (status < 0) return nullptr;
  if (subject == 2) return status < kSystemStatusCount ? &g_SystemStatus[status] : nullptr;
  return status < kCharaStatusCount ? &g_CharaStatus[status] : nullptr;
}

// The edits a right kind enables ("定数", "乱数", "ステータス", "変数").
const std::vector<cPageEngine::sEnableCase> kRightKindEdits = {
    {0, {IDC_SENT_CONST}},
    {1, {IDC_SENT_RAND_MIN, IDC_SENT_RAND_MAX}},
    {2, {IDC_SENT_RIGHT_SUBJECT, IDC_SENT_RIGHT_STATUS}},
    {3, {IDC_SENT_RIGHT_SCOPE}},
};

}  // namespace

// Returned by reference because OnStatusChange both compares with it and writes the new status
// into it.
int& LastLeftStatus() {
  static int last = -1;
  return last;
}

// The status lists are cleared first because their names are appended, so a second call does not
// double them.
void cStatusNames::Fill() {
  m_vCharaStatus.clear();
  for (const cStatusInfo& s : g_CharaStatus) m_vCharaStatus.push_back(s.m_strLabel);
  m_vSystemStatus.clear();
  for (const cStatusInfo& s : g_SystemStatus) m_vSystemStatus.push_back(s.m_strLabel);
  RefillVars(0);
  RefillVars(1);
  FillStatusCombo(m_vSubject, true);
}

// The pointer leads into this object. Null for another subject makes SetStatusItems leave the
// combo box alone and BindSentenceSide fall back to the character names.
V<cStr>* cStatusNames::StatusesOf(long long subject) {
  if (subject == 0 || subject == 1) return &m_vCharaStatus;
  return subject == 2 ? &m_vSystemStatus : nullptr;
}

V<cStr>* cStatusNames::VarsOf(long long scope) {
  if (scope == 0) return &m_vCommonVar;
  return scope == 1 ? &m_vStageVar : nullptr;
}

// A scope other than 0 and 1 rebuilds nothing.
void cStatusNames::RefillVars(long long scope) {
  if (scope == 0) MakePaletteNameList(m_vCommonVar, g_GValInfo);
  if (scope == 1) MakePaletteNameList(m_vStageVar, g_Stage.m_vStageVal);
}

cStatusSentence::cStatusSentence(cPageEngine& rows, cStatusNames& names) : m_Rows(rows), m_Names(names) {}

// A nonzero nCalc is what turns the operation form on, since IsOperation tests that id alone.
cStatusSentence::cStatusSentence(cPageEngine& rows, cStatusNames& names, const sStatusOperationIds& operation)
    : m_Rows(rows), m_Names(names), m_Operation(operation) {}

// The flag behind initialised is read at each status change, not here, so it must live as long as
// the hooks, as must this object.
void cStatusSentence::InstallHooks(cDlg* page, cWndList* windows, const int* initialised) {
  m_Rows.Step([this] { UpdateCtrlState(); });
  m_Rows.OnChange(IDC_SENT_LEFT_STATUS,
                  [this, initialised] { OnStatusChange(IDC_SENT_LEFT_STATUS, *initialised != 0); });
  m_Rows.OnChange(IDC_SENT_RIGHT_STATUS,
                  [this, initialised] { OnStatusChange(IDC_SENT_RIGHT_STATUS, *initialised != 0); });
  m_Rows.OnButton(IDC_SENT_LEFT_RENAME, [this, page, windows] { RenameVariable(IDC_SENT_LEFT_RENAME, page, windows); });
  m_Rows.OnButton(IDC_SENT_RIGHT_RENAME,
                  [this, page, windows] { RenameVariable(IDC_SENT_RIGHT_RENAME, page, windows); });
}

void cStatusSentence::SetStatusItems(WORD combo, long long subject) {
  iPageCombo* c = m_Rows.ComboOf(combo);
  V<cStr>* items = m_Names.StatusesOf(subject);
  if (c && items) c->SetItems(items);
}

// The order matters: the general enabling comes first and UpdateVarCombo refines it. In the
// condition form with left kind 0, subject 0 and status 0, the variable combo box is first
// disabled as belonging to the other kind, then enabled again for the character's own variables.
// The other way round it would stay disabled.
void cStatusSentence::UpdateCtrlState() {
  const long long leftKind = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_LEFT_KIND));
  const long long rightKind = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_RIGHT_KIND));
  if (leftKind == 0 || leftKind == 1) {
    const bool status = leftKind == 0;
    m_Rows.Enable({IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS}, status);
    m_Rows.Enable(IDC_SENT_LEFT_SCOPE, !status);
    if (!IsOperation()) m_Rows.Enable({IDC_SENT_LEFT_VAR, IDC_SENT_LEFT_RENAME}, !status);
  }
  UpdateVarCombo(true);
  const long long subject = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_LEFT_SUBJECT));
  const long long rightSubject = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_RIGHT_SUBJECT));
  // The operation form refreshes a side's status names only while that side names a status; the
  // condition form does so for every kind.
  if (!IsOperation() || leftKind == 0) SetStatusItems(IDC_SENT_LEFT_STATUS, subject);
  if (!IsOperation() || rightKind == 2) SetStatusItems(IDC_SENT_RIGHT_STATUS, rightSubject);
  if (IsOperation()) m_Rows.Enable(m_Operation.nInvincible, leftKind == 0 && (subject == 0 || subject == 1));
  // No id stands under two kinds, so a later case cannot undo an earlier one. Right kind 1, for
  // example, leaves the two random edits enabled and disables the other controls of the table.
  for (const cPageEngine::sEnableCase& c : kRightKindEdits) {
    for (WORD id : c.ids) m_Rows.Enable(id, c.nValue == rightKind);
  }
  // The right variable and its rename button are not in the table, so they are settled here.
  UpdateVarCombo(false);
}

void cStatusSentence::UpdateVarCombo(bool left) {
  // The left side's variable is its kind 1, its status kind 0; the right side's 3 and 2.
  const WORD varId = left ? IDC_SENT_LEFT_VAR : IDC_SENT_RIGHT_VAR;
  const WORD renameId = left ? IDC_SENT_LEFT_RENAME : IDC_SENT_RIGHT_RENAME;
  const long long kind = static_cast<long long>(m_Rows.ValueOf(left ? IDC_SENT_LEFT_KIND : IDC_SENT_RIGHT_KIND));
  const long long statusKind = left ? 0 : 2, varKind = left ? 1 : 3;
  iPageCombo* var = m_Rows.ComboOf(varId);
  // Status 0 of a character stands for its own variables, so a side of the status kind needs the
  // variable combo box too.
  if (kind == statusKind && m_Rows.ValueOf(left ? IDC_SENT_LEFT_SUBJECT : IDC_SENT_RIGHT_SUBJECT) != 2 &&
      m_Rows.ValueOf(left ? IDC_SENT_LEFT_STATUS : IDC_SENT_RIGHT_STATUS) == 0) {
    // The character's own variables 1-8.
    if (var) var->SetItems(g_strCharaVal);
    m_Rows.Enable(varId, true);
    // These variables belong to no scope, and RenameVariable refuses this kind.
    m_Rows.Enable(renameId, false);
  } else if (kind != varKind) {
    m_Rows.Enable({varId, renameId}, false);
  } else {
    m_Rows.Enable({varId, renameId}, true);
    V<cStr>* names =
        m_Names.VarsOf(static_cast<long long>(m_Rows.ValueOf(left ? IDC_SENT_LEFT_SCOPE : IDC_SENT_RIGHT_SCOPE)));
    // For a scope without a list the combo box keeps the items it has.
    if (var && names) var->SetItems(names);
  }
}

void cStatusSentence::OnStatusChange(WORD id, bool initialised) {
  const long long leftKind = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_LEFT_KIND));
  const long long rightKind = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_RIGHT_KIND));
  if (id == IDC_SENT_LEFT_STATUS) {
    // A variable on the left has no status descriptor, so the operation form turns off the bar and
    // the calculation and leaves the ranges as they are.
    if (IsOperation() && leftKind == 1) {
      m_Rows.Enable({m_Operation.nBar, m_Operation.nCalc}, false);
      return;
    }
    if (!IsOperation() && leftKind != 0) return;
  }
  // The right status decides only what its own variable combo box lists; operand ranges and
  // percentages follow the left status.
  if (id == IDC_SENT_RIGHT_STATUS) {
    if (rightKind == 2) UpdateVarCombo(false);
    return;
  }
  const long long status = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_LEFT_STATUS));
  const long long subject = static_cast<long long>(m_Rows.ValueOf(IDC_SENT_LEFT_SUBJECT));
  UpdateVarCombo(true);
  // Deliberately: a system status takes its operand range and its percent rule from the
  // system's own descriptor, not from the character status of the same number.
  const cStatusInfo* info = StatusOf(subject, status);
  if (info) {
    auto range = [&](WORD edit) {
      if (iPageEdit* e = m_Rows.EditOf(edit)) e->SetRange(info->m_nOperandMin, info->m_nOperandMax);
    };
    // Only the edits of the chosen right kind get the new range.
    if (rightKind == 0) range(IDC_SENT_CONST);
    if (rightKind == 1) {
      range(IDC_SENT_RAND_MIN);
      range(IDC_SENT_RAND_MAX);
    }
  }
  if (!IsOperation()) {
    if (info && info->m_bPercentCond) {
      m_Rows.Enable(IDC_SENT_PERCENT, true);
    } else {
      m_Rows.Enable(IDC_SENT_PERCENT, false);
      // The tick is cleared as well as disabled, so a percentage chosen for an earlier status does
      // not linger.
      m_Rows.SetChecked(IDC_SENT_PERCENT, 0);
    }
  } else if ((subject == 0 || subject == 1) && (status == 1 || status == 2)) {
    // HP and SP of a character: a percentage is a calculation of its own.
    m_Rows.Enable(IDC_SENT_PERCENT, false);
    m_Rows.Enable({m_Operation.nCalc, m_Operation.nBar}, true);
  } else {
    m_Rows.Enable(IDC_SENT_PERCENT, info && info->m_bPercentOp);
    m_Rows.Enable({m_Operation.nCalc, m_Operation.nBar}, false);
  }
  // While the page is still being set up, the ranges above are set, but the edits are not
  // reapplied and the status is not remembered as a choice.
  if (!initialised) return;
  int& last = LastLeftStatus();
  // From -1 the first choice is only remembered. Going from 1 to 2 then reapplies the three edits,
  // and choosing 2 again does nothing.
  if (last != -1 && last != status) {
    for (WORD edit : {IDC_SENT_CONST, IDC_SENT_RAND_MIN, IDC_SENT_RAND_MAX}) {
      if (iPageEdit* e = m_Rows.EditOf(edit)) e->Reapply();
    }
  }
  last = static_cast<int>(status);
}

int cStatusSentence::RenameVariable(WORD button, cDlg* page, cWndList* windows) {
  const bool left = button == IDC_SENT_LEFT_RENAME;
  iPageCombo* var = m_Rows.ComboOf(left ? IDC_SENT_LEFT_VAR : IDC_SENT_RIGHT_VAR);
  // No selection counts as 0, which is free for this because the variable rows number their items
  // from 1.
  const long long number = var && var->HasSelection() ? var->Value() : 0;
  const long long kind = static_cast<long long>(m_Rows.ValueOf(left ? IDC_SENT_LEFT_KIND : IDC_SENT_RIGHT_KIND));
  const long long scope = static_cast<long long>(m_Rows.ValueOf(left ? IDC_SENT_LEFT_SCOPE : IDC_SENT_RIGHT_SCOPE));
  // Only a variable of a scope has a name to change; the names reach their files with
  // the stage or when the editor ends.
  if (number == 0) {
    MessageBeep(0);
    return 0;
  }
  if (kind != (left ? 1 : 3) || (scope != 0 && scope != 1)) return 0;
  // The leading colons pick the global function; without them the name would find this member.
  if (!::RenameVariable(static_cast<int>(scope), static_cast<int>(number), page, windows, m_Rows.Find(button), false)) {
    return 0;
  }
  // The list is rebuilt before the combo boxes take it, and both sides are updated because both
  // may show the same scope.
  m_Names.RefillVars(scope);
  UpdateVarCombo(true);
  UpdateVarCombo(false);
  return 1;
}

sSentenceSide SentenceSide(bool left) {
  if (left) {
    return {IDC_SENT_LEFT_KIND,
            IDC_SENT_LEFT_SUBJECT,
            IDC_SENT_LEFT_STATUS,
            IDC_SENT_LEFT_SCOPE,
            IDC_SENT_LEFT_VAR,
            g_strLeftKind,
            0};
  }
  return {IDC_SENT_RIGHT_KIND,
          IDC_SENT_RIGHT_SUBJECT,
          IDC_SENT_RIGHT_STATUS,
          IDC_SENT_RIGHT_SCOPE,
          IDC_SENT_RIGHT_VAR,
          g_strRightKind,
          2};
}

// The names are copied into the caller's list and the result points at it, so that list must
// outlive the result. The first name stands for m_nMin: with a minimum of 1, the second name means
// 2.
sRowItems StateValueItems(long long subject, long long state, V<cStr>& values) {
  sRowItems items;
  const cFlagInfo* info = nullptr;
  if ((subject == 0 || subject == 1) && state >= 0 && state < kCharaFlagCount) info = &g_CharaFlag[state];
  if (subject == 2 && state >= 0 && state < kScrollParamCount) info = &g_ScrollParam[state];
  if (!info) {
    items.bKeep = true;
    return items;
  }
  values = info->m_vChoice;
  items.lpItems = &values;
  items.nFirst = info->m_nMin;
  return items;
}
