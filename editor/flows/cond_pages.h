// The seven condition pages, one per kind of condition, each a modal page on one
// condition record: OK stores the controls into the record, Cancel, Esc and the close box
// store nothing. A page binds its rows when its window is made; a page of a new condition
// then writes the kind's defaults into the record (they stay after Cancel; the list then
// drops the new condition).
#pragma once

#include "data/flow/condition.h"
#include "editor/flows/status_sentence.h"
#include "editor/pages/kind_chooser.h"

// What the condition dialog and each of its pages get from the condition list.
struct CONDEDITCTX {
  cEdCondition* lpCond = nullptr;
  int bNew = 0;         // the list has just inserted the condition
  int bDistanceOk = 0;  // the list allows the distance condition
};

class cCondPage : public cKindPage<CONDEDITCTX> {
 public:
  using cKindPage::cKindPage;
  cEdCondition& Cond() { return *m_Ctx.lpCond; }
};

// Kinds 1-3: a variable, "が", a value and the comparison. Kind 1 names the common
// variables, kind 2 the open stage's, kind 3 the character's eight; the first two rename
// the chosen variable with "_", and kind 1 writes the common names at once.
class cCondVarPage : public cCondPage {
 public:
  using cCondPage::cCondPage;

 protected:
  // The kind of condition, 1 .. 3.
  virtual int VarKind() const = 0;

 private:
  void BindRows() override;
  void Rename();

  V<cStr> m_vNames;
};

template <int Kind>
class cCondVarPageOf : public cCondVarPage {
 public:
  using cCondVarPage::cCondVarPage;

 protected:
  int VarKind() const override { return Kind; }
};
using cCondCommonVarPage = cCondVarPageOf<condCommonVar>;
using cCondStageVarPage = cCondVarPageOf<condStageVar>;
using cCondCharaVarPage = cCondVarPageOf<condCharaVar>;

// Kind 4: the status sentence compared.
class cCondStatusPage : public cCondPage {
 public:
  using cCondPage::cCondPage;
  void OnShown() override;

 private:
  void BindRows() override;

  cStatusNames m_Names;
  cStatusSentence m_Sentence{m_Rows, m_Names};
};

// Kind 5: a state of a subject (a character's, or the scrolling of the system) compared
// with one of the state's values.
class cCondStatus2Page : public cCondPage {
 public:
  using cCondPage::cCondPage;

 private:
  void BindRows() override;
  // The state's value names (from the state's first value on) for the chosen state.
  sRowItems ValueItems(long long state);

  V<cStr> m_vSubjects;
  V<cStr> m_vCharaStates;   // the character's states from 1 ("消滅" is not offered)
  V<cStr> m_vSystemStates;  // the two scrolling states
  V<cStr> m_vValues;
};

// Kind 6: the subject faces a side, stands on a block or is on the screen, or not.
class cCondStatus3Page : public cCondPage {
 public:
  using cCondPage::cCondPage;

 private:
  void BindRows() override;

  V<cStr> m_vSubjects;
};

// Kind 7: the distance to the hero or the target along an axis, in half blocks.
class cCondDistancePage : public cCondPage {
 public:
  using cCondPage::cCondPage;

 private:
  void BindRows() override;
};
