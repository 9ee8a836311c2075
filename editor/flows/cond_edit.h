// The condition dialog (170, "条件"): a chooser of seven kind buttons
// (editor/pages/kind_chooser.h) on one condition, opened from a condition list; the page
// of the chosen kind runs over that list.
#pragma once

#include "editor/flows/cond_pages.h"
#include "editor/pages/kind_chooser.h"

class cCondEditPage : public cKindChooser<CONDEDITCTX, cCondPage> {
 public:
  using cKindChooser::cKindChooser;

  // The kind buttons' names; the distance button disabled where the list does not allow
  // the distance condition while the stage editor is not on its character layer; an
  // existing condition's page.
  void OnShown() override;

 protected:
  int KindCount() const override;
  WORD KindButton(int slot) const override;
  const char* KindName(int kind) const override;
  // The kind goes into the condition, its page runs, and the dialog ends with the page's
  // result.
  void ChooseKind(int kind) override;
  // Deliberately: with no data window open no page runs, and the condition is not
  // accepted (0): no page wrote its defaults.
  bool MayRunPage() const override;
};

// Registers the condition dialog in the dialog registry, through which the condition
// lists open it (the handed-on object is the list, cCtrlList<cEdCondition>).
void RegisterCondDialog();
