// The flow control, stage clear, game wait, message, warp and target pages (flow kinds
// 16-21; an item's effect commands of kinds 2-6 open the pages of kinds 17-21). Each binds
// the command's value list, the warp page the command's movement parameters instead; none
// refuses OK.
#pragma once

#include "controls/edit.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_edit.h"

// Kind 16: flows started, ended, paused, resumed or deleted: this one, every other one, or
// those of an ID.
class cCmdFlowControlPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 17: where play goes on after the stage, where the hero starts on the next stage
// and where the world map places it.
class cCmdStageClearPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 18: the game halted for a time.
class cCmdGameWaitPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 19: a message window shown (its text, place, display time, ID) or erased by its ID.
// The variables' names are listed for reference and renamed from the page: a common
// variable's new name is written at once, a stage variable's goes with the stage. OK makes
// a pausing message run in sequence and any other beside the flow.
class cCmdMessagePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  bool OnOk() override;

 private:
  void BindRows() override;

  // The text: lines of 39 characters at most, 29 lines, a double-byte character counting
  // as one.
  cCtrlEditItem m_Text;
  // The variables' names, listed for reference and renamed; never stored in the command.
  cVarNameRows m_Vars;
};

// Kind 20: the character moved at once, in a direction from itself or from its target, or
// to a point. The target point's type has three entries here, where the movement pages
// have four: 0 is a point relative to the character.
class cCmdWarpPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 21: the character's target: the hero, itself, the nearest character of a faction
// or of a chara ID, within a range and leaving some out.
class cCmdSetTargetPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};
