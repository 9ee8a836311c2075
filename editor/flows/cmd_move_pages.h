// The pages of the wait and movement commands (kinds 1-8). Every one edits the command's
// parallel flag, time and time clone factor; the movement pages also own the command's
// movement parameters: a new command gets fresh ones, with the time 1 and the defaults
// of its kind, before its rows bind.
#pragma once

#include "editor/flows/cmd_edit.h"

// Kind 1: the time alone.
class cCmdWaitPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// The base of the pages of kinds 2-8, which own the command's movement parameters.
class cCmdMovePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 protected:
  // The parameters the rows bind (MoveRecord), with a new command's time 1.
  cEdMove& NewOrOwnMove();

  // The animation combo box's items: "なし", then the database's animations.
  V<cStr> m_vAnime;
};

// Kinds 2, 3, 5, 6 and 7: the time, speed and distance (OK refused while the distance
// over the speed is too small), the inertia, the animation, and the direction group of
// the kind.
class cCmdSpeedMovePage : public cCmdMovePage {
 public:
  using cCmdMovePage::cCmdMovePage;

 protected:
  // The rows of the kind's direction group.
  virtual void BindDirectionRows(cEdMove& move) = 0;

 private:
  void BindRows() final;
};

// Kind 2: in a direction, or to a target point.
class cCmdStraightMovePage : public cCmdSpeedMovePage {
 public:
  using cCmdSpeedMovePage::cCmdSpeedMovePage;

 private:
  void BindDirectionRows(cEdMove& move) override;
};

// Kind 3: along the ground, turning back; no direction group.
class cCmdGroundTurnMovePage : public cCmdSpeedMovePage {
 public:
  using cCmdSpeedMovePage::cCmdSpeedMovePage;

 private:
  void BindDirectionRows(cEdMove& /*move*/) override {}
};

// Kind 5: at the target, shifted by an offset, at an angle.
class cCmdChargeMovePage : public cCmdSpeedMovePage {
 public:
  using cCmdSpeedMovePage::cCmdSpeedMovePage;

 private:
  void BindDirectionRows(cEdMove& move) override;
};

// Kind 6: homing on the target, shifted by an offset, with an inaccuracy.
class cCmdHomingMovePage : public cCmdSpeedMovePage {
 public:
  using cCmdSpeedMovePage::cCmdSpeedMovePage;

 private:
  void BindDirectionRows(cEdMove& move) override;
};

// Kind 7: in a direction, avoiding the screen's edge.
class cCmdOffScreenAvoidMovePage : public cCmdSpeedMovePage {
 public:
  using cCmdSpeedMovePage::cCmdSpeedMovePage;

 private:
  void BindDirectionRows(cEdMove& move) override;
};

// Kind 4: round a circle, by the time or by the angle step, from a start angle to an end
// angle at a radius.
class cCmdCircleMovePage : public cCmdMovePage {
 public:
  using cCmdMovePage::cCmdMovePage;

 private:
  void BindRows() override;
};

// Kind 8: the movement switched off for the time.
class cCmdDisableMovePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};
