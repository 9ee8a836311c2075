// The wait and movement pages (kinds 1-8).
#include "editor/flows/cmd_move_pages.h"

#include "data/global/globals.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/fillers.h"
#include "resources/editor_flows_ids.h"

namespace {

// The maximum speed of a new movement with inertia.
constexpr int16_t kMoveNewMaxSpeed = 200;
// A new circle movement: by the angle step, 20 degrees a step from 0 to 360 at a radius
// of 6 hbl.
constexpr int8_t kMoveCircleBySpeed = 1;
// A new circle is one full turn in 18 steps (360 / 20). The end angle is kept in the movement's
// distance field, so 360 is in degrees and not a length.
constexpr int16_t kMoveCircleSpeed = 20, kMoveCircleEndAngle = 360, kMoveCircleRadius = 6;

// The animation combo's items: "なし", then the animations numbered from 1 in two digits.
void FillMoveAnimeNames(V<cStr>& items) { MakeNameList(items, g_Database.m_vAnime, "なし", 0, 2, 0); }

}  // namespace

// Each entry ties a command kind to its page class and to the dialog template whose controls that
// class binds by ID, so the three have to be changed together.
void RegisterMovePages() {
  RegisterCommandPage<cCmdWaitPage>(cmdWait, IDD_CMD_WAIT);
  RegisterCommandPage<cCmdStraightMovePage>(cmdStraightMove, IDD_CMD_STRAIGHT_MOVE);
  RegisterCommandPage<cCmdGroundTurnMovePage>(cmdGroundTurnMove, IDD_CMD_GROUND_TURN_MOVE);
  RegisterCommandPage<cCmdCircleMovePage>(cmdCircleMove, IDD_CMD_CIRCLE_MOVE);
  RegisterCommandPage<cCmdChargeMovePage>(cmdChargeMove, IDD_CMD_CHARGE_MOVE);
  RegisterCommandPage<cCmdHomingMovePage>(cmdHomingMove, IDD_CMD_HOMING_MOVE);
  RegisterCommandPage<cCmdOffScreenAvoidMovePage>(cmdOffScreenAvoidMove, IDD_CMD_OFF_SCREEN_AVOID_MOVE);
  RegisterCommandPage<cCmdDisableMovePage>(cmdDisableMove, IDD_CMD_DISABLE_MOVE);
}

// ---- Kinds 1 and 8

void cCmdWaitPage::BindRows() {
  // Only a new command is given the time 1; an existing one shows the time it was stored with.
  // This page never calls MoveRecord, as a wait has no movement parameters to edit.
  if (IsNew()) Cmd().m_nTime = 1;
  BindTimeRows(m_Rows, Cmd());
}

void cCmdDisableMovePage::BindRows() {
  // Its rows bind no movement parameters: an existing command keeps what it has.
  if (IsNew()) {
    // Called for its effect alone, the returned reference being dropped: a new command of this
    // kind gets fresh movement parameters although no row here shows them.
    MoveRecord();
    Cmd().m_nTime = 1;
  }
  BindTimeRows(m_Rows, Cmd());
}

// ---- The movement pages

cEdMove& cCmdMovePage::NewOrOwnMove() {
  // The pages hand the rows the addresses of this record's fields, so the record has to stay in
  // place for as long as the rows use them.
  cEdMove& move = MoveRecord();
  if (IsNew()) Cmd().m_nTime = 1;
  return move;
}

// The fixed sequence for the five kinds with a speed: record and defaults first, then the shared
// rows, and the kind's own rows last through BindDirectionRows. A default that only one kind needs
// is set in that hook, before its rows bind, as the homing page does.
void cCmdSpeedMovePage::BindRows() {
  cEdMove& move = NewOrOwnMove();
  if (IsNew()) move.m_nMaxSpeed = kMoveNewMaxSpeed;
  // The list is a member and not a local because the animation rows below are given its address.
  FillMoveAnimeNames(m_vAnime);
  BindTimeRows(m_Rows, Cmd());
  BindSpeedDistanceRows(m_Rows, move);
  BindInertiaRows(m_Rows, move);
  BindMoveAnimeRows(m_Rows, move, Cmd(), &m_vAnime);
  BindDirectionRows(move);
}

void cCmdStraightMovePage::BindDirectionRows(cEdMove& move) { BindDirectionTargetRows(m_Rows, move); }

void cCmdChargeMovePage::BindDirectionRows(cEdMove& move) {
  sDirectionTargetIds ids;
  // The block's default IDs are kept except for this one, which the charge dialog has under an ID
  // of its own. Both calls below need the same changed copy.
  ids.nNoMoveX = IDC_MOVE_CHARGE_NO_MOVE_X;
  BindTargetShiftRows(m_Rows, move, ids);
  BindAngleRows(m_Rows, move, ids);
}

void cCmdHomingMovePage::BindDirectionRows(cEdMove& move) {
  // Homing has no radius: the field holds its inaccuracy, 0 to 10, and a new command starts with
  // none.
  if (IsNew()) move.m_nRadius = 0;
  m_Rows.Edit(IDC_MOVE_HOMING_ERROR, &move.m_nRadius, int16_t{0}, int16_t{10}, IDC_MOVE_HOMING_ERROR_SPIN, int16_t{1});
  m_Rows.Edit(IDC_MOVE_HOMING_ERROR_CLONE, &move.m_nRadiusPerClone, int16_t{0}, int16_t{10},
              IDC_MOVE_HOMING_ERROR_CLONE_SPIN, int16_t{1});
  BindTargetShiftRows(m_Rows, move);
  m_Rows.Check(IDC_MOVE_HOMING_NO_JITTER, &move.m_bNoJitter);
  m_Rows.Check(IDC_MOVE_HOMING_NO_MOVE_X, &move.m_bNoMoveX);
  m_Rows.Check(IDC_MOVE_HOMING_NO_MOVE_Y, &move.m_bNoMoveY);
  m_Rows.Check(IDC_MOVE_HOMING_KEEP_DIRECTION, &move.m_bKeepDirection);
}

void cCmdOffScreenAvoidMovePage::BindDirectionRows(cEdMove& move) {
  m_Rows.Combo(IDC_MOVE_AVOID_DIRECTION, &move.m_cDirection, g_strDirection, 0);
  m_Rows.Check(IDC_MOVE_AVOID_KEEP_DIRECTION, &move.m_bKeepDirection);
}

// ---- Kind 4

void cCmdCircleMovePage::BindRows() {
  // This page does not share the speed pages' sequence, so it fills the animation list and binds
  // the time and animation rows itself.
  cEdMove& move = NewOrOwnMove();
  if (IsNew()) {
    move.m_cSpecType = kMoveCircleBySpeed;
    move.m_nSpeed = kMoveCircleSpeed;
    move.m_nAngle = 0;
    move.m_nDistance = kMoveCircleEndAngle;
    move.m_nRadius = kMoveCircleRadius;
  }
  FillMoveAnimeNames(m_vAnime);
  BindTimeRows(m_Rows, Cmd());
  // The direction field holds an entry of the rotation list here, not of the direction list the
  // off-screen page uses.
  m_Rows.Combo(IDC_MOVE_ROTATION, &move.m_cDirection, g_strRotation, 0);
  // The two mirror flags serve the circle's own pair of mirror boxes here, rather than the X and Y
  // of a target point.
  m_Rows.Check(IDC_MOVE_CIRCLE_MIRROR_START, &move.m_bMirrorX);
  m_Rows.Check(IDC_MOVE_CIRCLE_MIRROR, &move.m_bMirrorY);
  m_Rows.Check(IDC_MOVE_CIRCLE_NO_MOVE_X, &move.m_bNoMoveX);
  m_Rows.Check(IDC_MOVE_CIRCLE_NO_MOVE_Y, &move.m_bNoMoveY);
  m_Rows.Check(IDC_MOVE_CIRCLE_KEEP_DIRECTION, &move.m_bKeepDirection);
  m_Rows.Combo(IDC_MOVE_CIRCLE_TYPE, &move.m_cSpecType, g_strCircleSpecType, 0);
  m_Rows.Edit(IDC_MOVE_CIRCLE_SPEED, &move.m_nSpeed, int16_t{-180}, int16_t{180}, IDC_MOVE_CIRCLE_SPEED_SPIN,
              int16_t{1});
  m_Rows.Edit(IDC_MOVE_CIRCLE_SPEED_CLONE, &move.m_nSpeedPerClone, int16_t{-180}, int16_t{180},
              IDC_MOVE_CIRCLE_SPEED_CLONE_SPIN, int16_t{1});
  // The angles may pass a full turn: 7200 degrees is 20 turns, either way.
  m_Rows.Edit(IDC_MOVE_START_ANGLE, &move.m_nAngle, int16_t{-7200}, int16_t{7200}, IDC_MOVE_START_ANGLE_SPIN,
              int16_t{1});
  m_Rows.Edit(IDC_MOVE_START_ANGLE_CLONE, &move.m_nAnglePerClone, int16_t{-7200}, int16_t{7200},
              IDC_MOVE_START_ANGLE_CLONE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_MOVE_END_ANGLE, &move.m_nDistance, int16_t{-7200}, int16_t{7200}, IDC_MOVE_END_ANGLE_SPIN,
              int16_t{1});
  m_Rows.Edit(IDC_MOVE_END_ANGLE_CLONE, &move.m_nDistancePerClone, int16_t{-7200}, int16_t{7200},
              IDC_MOVE_END_ANGLE_CLONE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_MOVE_RADIUS, &move.m_nRadius, int16_t{0}, int16_t{20}, IDC_MOVE_RADIUS_SPIN, int16_t{1});
  m_Rows.Edit(IDC_MOVE_RADIUS_CLONE, &move.m_nRadiusPerClone, int16_t{-20}, int16_t{20}, IDC_MOVE_RADIUS_CLONE_SPIN,
              int16_t{1});
  BindMoveAnimeRows(m_Rows, move, Cmd(), &m_vAnime);
  // By the time, or by the angle step.
  const sTimeIds time;
  // Only the chosen type's pair of fields can be edited. A new command starts with the angle step,
  // so its time fields are disabled although the time is already 1.
  m_Rows.EnableByItem(
      IDC_MOVE_CIRCLE_TYPE,
      {{0, {time.nTime, time.nClone}}, {kMoveCircleBySpeed, {IDC_MOVE_CIRCLE_SPEED, IDC_MOVE_CIRCLE_SPEED_CLONE}}});
}
