// The pages of three commands of a character's own action: turning (kind 9), jumping
// (kind 10) and swinging a sword (kind 12). The turn and the jump keep their settings in
// the command's values; the sword keeps its in the command's shot record, which a new
// sword command gets fresh, and takes its time from its sword type.
#pragma once

#include "editor/flows/cmd_edit.h"

// The animation and the sound of a command, chosen from the database: the sound plays when
// the person chooses it.
class cCmdAnimeSoundRows {
 public:
  void Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page);

 private:
  V<cStr> m_vAnime;
  V<cStr> m_vSound;
};

// Kind 9: which way the character turns.
class cCmdChangeDirectionPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  cCmdAnimeSoundRows m_AnimeSound;
};

// Kind 10: the jump's type and its heights, the heights by the inertia speed with the
// type that reads it.
class cCmdJumpPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  cCmdAnimeSoundRows m_AnimeSound;
};

// Kind 12: the sword type, what its hits do and how it looks. The time is the sword type's
// (the sum of its frames' times), shown and stored, never typed.
class cCmdSwordPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
  // An existing command without a shot record gets it on OK only, so that Cancel leaves
  // the command as it was.
  bool OnOk() override;
  // The items of the entry combo box for an item palette (1 common, 2 the stage's).
  sRowItems ItemNames(long long palette);

  boost::shared_ptr<cEdShot> m_spShot;
  cCmdAnimeSoundRows m_AnimeSound;
  V<cStr> m_vSwordTypes;
  V<cStr> m_vEffects;
  V<cStr> m_vItems;
};
