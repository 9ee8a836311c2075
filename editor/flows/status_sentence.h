// The status sentence that the status condition page and the status operation page share:
// a left side (a status of a subject, or a variable) and a right side (a constant, a
// random range, a status of a subject, or a variable), with the same control ids on both
// pages. It works on a page's rows through the page engine, whatever fields the page
// bound them to (the condition's members, the command's values).
//
// Both pages remember one left status for the whole editor run: when the person chooses
// another left status than the one chosen last (on either page), the operand edits bring
// what they show into the new status's range at once.
#pragma once

#include "data/flow/flow_texts.h"
#include "editor/pages/page_engine.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

// The status operation page's own controls that the sentence enables: the calculation
// combo box, the bar and the invincible check boxes.
struct sStatusOperationIds {
  WORD nCalc = 0;
  WORD nBar = 0;
  WORD nInvincible = 0;
};

// The left status chosen last on either status page this run; -1 for none yet.
int& LastLeftStatus();

// The name lists of the status and variable combo boxes ("001 name" for variables).
class cStatusNames {
 public:
  V<cStr> m_vCharaStatus;
  V<cStr> m_vSystemStatus;
  V<cStr> m_vCommonVar;
  V<cStr> m_vStageVar;
  V<cStr> m_vSubject;  // with "システム"

  // Fills every list from the status tables, the common and the open stage's variable
  // names, and the subjects of the data window open.
  void Fill();
  // The status names for a subject (0 and 1 characters, 2 the system).
  V<cStr>* StatusesOf(long long subject);
  // The variable names of a scope (0 common, 1 stage); null for another scope.
  V<cStr>* VarsOf(long long scope);
  // Builds the list of the scope again from the variable names.
  void RefillVars(long long scope);
};

class cStatusSentence {
 public:
  // The condition's form (the condition percent flags), or with the operation page's own
  // ids the operation's (calculation, the bar and the invincible check boxes, the
  // operation percent flags).
  cStatusSentence(cPageEngine& rows, cStatusNames& names);
  cStatusSentence(cPageEngine& rows, cStatusNames& names, const sStatusOperationIds& operation);

  // The rule and the hooks the page installs on its rows: UpdateCtrlState runs with the
  // page's rules, a choice of either status runs OnStatusChange (in place of the rules),
  // the rename buttons rename.
  void InstallHooks(cDlg* page, cWndList* windows, const int* initialised);

  // The sentence's rule: which of its controls apply, by the kinds and statuses chosen.
  void UpdateCtrlState();
  // The variable combo box of a side: the character's own variables, a scope's names,
  // or disabled, by the side's kind and status.
  void UpdateVarCombo(bool left);
  // After a choice in the left (IDC_SENT_LEFT_STATUS) or the right status
  // (IDC_SENT_RIGHT_STATUS).
  void OnStatusChange(WORD id, bool initialised);
  // The "_" button of a side: renames the chosen variable of that side's scope in the
  // variable names (the names file is written when the editor ends).
  int RenameVariable(WORD button, cDlg* page, cWndList* windows);

 private:
  void SetStatusItems(WORD combo, long long subject);

  bool IsOperation() const { return m_Operation.nCalc != 0; }

  cPageEngine& m_Rows;
  cStatusNames& m_Names;
  sStatusOperationIds m_Operation;
};

// The controls of one side of the sentence (left or right): its kind, subject, status,
// scope and variable combo boxes, the kinds its kind combo box offers, and the kind that
// names a status.
struct sSentenceSide {
  WORD nKind, nSubject, nStatus, nScope, nVar;
  const cStr* lpKinds;
  long long nStatusKind;
};
sSentenceSide SentenceSide(bool left);

// Binds one side's combo boxes over a record's fields, each starting with the items its
// stored values ask for, so that what the record holds is shown as it is.
template <class T, class U>
void BindSentenceSide(cPageEngine& rows, cStatusNames& names, bool left, T& kind, T& subject, T& status, T& scope,
                      U& var) {
  const sSentenceSide side = SentenceSide(left);
  V<cStr>* statuses = names.StatusesOf(subject);
  rows.Combo(side.nKind, &kind, side.lpKinds, 0);
  rows.Combo(side.nSubject, &subject, &names.m_vSubject, 0);
  rows.Combo(side.nStatus, &status, statuses ? statuses : &names.m_vCharaStatus, 0);
  rows.Combo(side.nScope, &scope, g_strVarKind, 0);
  // A status side naming a character's status shows the character's own variables.
  if (kind == side.nStatusKind && subject != 2 && status == 0) {
    rows.Combo(side.nVar, &var, g_strCharaVal, 1);
  } else {
    V<cStr>* vars = names.VarsOf(scope);
    rows.Combo(side.nVar, &var, vars ? vars : &names.m_vCommonVar, 1);
  }
}

// What the value combo box of a state lists: the names of the values of a character's
// state (subjects 0 and 1) or of the system's (subject 2), into values, the first being
// the state's first value; kept as it is for a state the subject does not have.
sRowItems StateValueItems(long long subject, long long state, V<cStr>& values);
