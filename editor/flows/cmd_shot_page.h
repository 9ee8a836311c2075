// The shot page (kind 11): a pattern of shots (formation, count, clones, angles, firing
// position), their look (graphic with its preview, Z, size) and their flight and hit
// (movement type with its parameters, speed, acceleration, range, lifetime, piercing,
// power, impact, effect and an item to obtain), kept in the command's shot record.
#pragma once

#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_edit.h"

class cCmdShotPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

  // The top left corner of shot n's 16-dot picture in the shot bitmap: its sheet holds
  // 30 shots to a column of 32 dots.
  static POINT ShotCell(int n);

 private:
  void BindRows() override;

  cAnimeSoundRows m_AnimeSound;
  cHitRows m_Hit;
  cHitItemRows m_HitItem;
};
