// The status and item pages (flow kinds 22-24; an item's effect commands of kinds 7-9 open
// the same pages). Each binds the command's value list; a new command runs at once (time
// 0) and beside the flow (parallel).
#pragma once

#include "editor/flows/cmd_edit.h"
#include "editor/flows/status_sentence.h"

// Kind 22: a status of a subject or a variable computed with an operator from a constant,
// a random range, a status or a variable: the status sentence in its operation form, with
// the calculation of HP and SP, the bar over the character and the invincible's exemption.
class cCmdChangeStatusPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  void OnShown() override;

 private:
  void BindRows() override;

  // The page's own controls that the sentence enables.
  static sStatusOperationIds OperationIds();

  cStatusNames m_Names;
  cStatusSentence m_Sentence{m_Rows, m_Names, OperationIds()};
};

// Kind 23: a state of a character or of the system switched to one of the state's values.
class cCmdChangeStatus2Page : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  V<cStr> m_vSubjects;
  V<cStr> m_vCharaStates;
  V<cStr> m_vSystemStates;
  V<cStr> m_vValues;
};

// Kind 24: an item of the common palette or of the open stage's given to the user. The
// note on flow operations shows where the command belongs to a flow (a character's, or one
// that an item's "フローの変更" adds), not for an item's own effect command.
class cCmdGetItemPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  void OnShown() override;

 private:
  void BindRows() override;
  // The entry combo box's items for a palette (0 common, 1 the open stage's).
  sRowItems ItemsOf(long long palette);

  V<cStr> m_vItems;
};
