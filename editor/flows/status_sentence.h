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

  // The hooks the page installs on its rows: a choice of either status runs
  // OnStatusChange (in place of UpdateCtrlState), the rename buttons rename.
  void InstallHooks(cDlg* page, cWndList* windows, const int* initialised);

  void UpdateCtrlState();
  // The variable combo box of a side: the character's own variables, a scope's names,
  // or disabled, by the side's kind and status.
  void UpdateVarCombo(bool left);
  // After a choice in the left (1401) or the right status (1176).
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
