// The pages of three commands of a character's own action: turning (kind 9), jumping
// (kind 10) and swinging a sword (kind 12). The turn and the jump keep their settings in
// the command's values; the sword keeps its in the command's shot record, which a new
// sword command gets fresh, and takes its time from its sword type.
#pragma once

#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_edit.h"

// Kind 9: which way the character turns.
class cCmdChangeDirectionPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  cAnimeSoundRows m_AnimeSound;
};

// Kind 10: the jump's type and its heights, the heights by the inertia speed with the
// type that reads it.
class cCmdJumpPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  cAnimeSoundRows m_AnimeSound;
};

// Kind 12: the sword type, what its hits do and how it looks. The time is the sword type's
// (the sum of its frames' times), shown and stored, never typed.
class cCmdSwordPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  cAnimeSoundRows m_AnimeSound;
  cHitRows m_Hit;
  cHitItemRows m_HitItem;
  V<cStr> m_vSwordTypes;
};
