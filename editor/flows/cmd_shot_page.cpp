// The shot page (kind 11).
#include "editor/flows/cmd_shot_page.h"

#include "data/global/globals.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/editor_bitmaps.h"
#include "resources/editor_flows_ids.h"

namespace {

// The side of the shot pictures and the column of the sheet that holds 30 of them.
constexpr int kShotSide = 16;
constexpr int kShotsPerColumn = 30;
// Twice a picture's side: the preview copies only the left 16 dots of a column.
constexpr int kShotColumnWidth = 32;

}  // namespace

// The quotient by 30 picks the column and the remainder the row. Shot 35 is in column 1, row 5, so
// its corner is at x 32, y 80; shot 120 starts column 4, at x 128, y 0. Cells count from 0 while
// the page's graphic numbers start at 1, so shot 1 is the second picture of the first column. n
// must not be negative.
POINT cCmdShotPage::ShotCell(int n) {
  return POINT{(n / kShotsPerColumn) * kShotColumnWidth, (n % kShotsPerColumn) * kShotSide};
}

// The rows are handed the addresses of fields in the command and its shot record, so both must
// stay in place while the page uses them. The order is presets, then rows, then the rules that
// link rows by their control ids.
void cCmdShotPage::BindRows() {
  cEdCommand& cmd = Cmd();
  cEdShot& shot = ShotRecord();
  // Only a new command gets these values; doing this for an existing one would overwrite its
  // stored settings.
  if (IsNew()) {
    cmd.m_nTime = 1;
    cAnimeSoundRows::PresetNew(cmd);
    shot.m_nGraphic = 1;
    shot.m_cZ = 3;
    shot.m_nSpeed = 20;
    shot.m_nPower = 1;
    shot.m_cPassBlock = 1;
    shot.m_nHitEffect = 1;
  }
  BindTimeRows(m_Rows, cmd);

  // What is shown.
  m_Rows.Edit(IDC_SHOT_GRAPHIC, &shot.m_nGraphic, int16_t{1}, int16_t{120}, IDC_SHOT_GRAPHIC_SPIN, int16_t{1});
  m_Rows.Button(IDC_SHOT_GRAPHIC_LIST);
  // The preview is twice the picture's 16 dots at 200 %, as the template is drawn.
  const int side = PreviewSide() / 2;
  m_Rows.Canvas(IDC_SHOT_PREVIEW, side, side);
  m_AnimeSound.Bind(m_Rows, cmd, this);

  // How the shots are fired.
  BindFormationRows(m_Rows, shot);
  BindCountOffsetRows(m_Rows, shot);
  m_Rows.Edit(IDC_SHOT_CLONES, &shot.m_cCloneCount, int8_t{0}, int8_t{20}, IDC_SHOT_CLONES_SPIN, int8_t{1});
  m_Rows.Edit(IDC_SHOT_ANGLE, &shot.m_nAngle, int16_t{-7200}, int16_t{7200}, IDC_SHOT_ANGLE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_ANGLE_CLONE, &shot.m_nAnglePerClone, int16_t{-7200}, int16_t{7200}, IDC_SHOT_ANGLE_CLONE_SPIN,
              int16_t{1});
  m_Rows.Check(IDC_SHOT_MIRROR_TURN, &shot.m_bMirrorTurn);
  m_Rows.Edit(IDC_SHOT_SPREAD, &shot.m_nSpreadAngle, int16_t{0}, int16_t{180}, IDC_SHOT_SPREAD_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_OFFSET_X_CLONE, &shot.m_nOffsetXPerClone, int16_t{-640}, int16_t{640},
              IDC_SHOT_OFFSET_X_CLONE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_OFFSET_Y_CLONE, &shot.m_nOffsetYPerClone, int16_t{-640}, int16_t{640},
              IDC_SHOT_OFFSET_Y_CLONE_SPIN, int16_t{1});

  // How they fly and hit.
  m_Hit.Bind(m_Rows, shot);
  m_HitItem.Bind(m_Rows, shot);
  m_Rows.Combo(IDC_SHOT_MOVE_TYPE, &shot.m_cMoveType, g_strTrajectory);
  // The three arrays run in parallel: index k names the edit, spin and label of the same
  // parameter, which is stored in m_nMoveParam[k]. A change of order in one must be made in all.
  const WORD moveParams[kShotParams] = {IDC_SHOT_MOVE_PARAM1, IDC_SHOT_MOVE_PARAM2, IDC_SHOT_MOVE_PARAM3};
  const WORD moveSpins[kShotParams] = {IDC_SHOT_MOVE_PARAM1_SPIN, IDC_SHOT_MOVE_PARAM2_SPIN, IDC_SHOT_MOVE_PARAM3_SPIN};
  const WORD moveLabels[kShotParams] = {IDC_SHOT_MOVE_LABEL1, IDC_SHOT_MOVE_LABEL2, IDC_SHOT_MOVE_LABEL3};
  for (int k = 0; k < kShotParams; ++k) {
    // 0 to 999 is the general range; the RangeFrom rule below ties the fields to the movement
    // type. The labels are bound too, because that rule names them along with the edits.
    m_Rows.Edit(moveParams[k], &shot.m_nMoveParam[k], int16_t{0}, int16_t{999}, moveSpins[k], int16_t{1});
    m_Rows.Label(moveLabels[k]);
  }
  m_Rows.Check(IDC_SHOT_SCROLL_SYNC, &shot.m_bScrollSync);
  m_Rows.Edit(IDC_SHOT_SPEED, &shot.m_nSpeed, int16_t{-200}, int16_t{200}, IDC_SHOT_SPEED_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_SPEED_CLONE, &shot.m_nSpeedPerClone, int16_t{-200}, int16_t{200}, IDC_SHOT_SPEED_CLONE_SPIN,
              int16_t{1});
  m_Rows.Check(IDC_SHOT_ACCEL, &shot.m_bAccel);
  m_Rows.Edit(IDC_SHOT_ACCEL_RATE, &shot.m_nAccel, int16_t{-200}, int16_t{200}, IDC_SHOT_ACCEL_RATE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_ACCEL_RATE_CLONE, &shot.m_nAccelPerClone, int16_t{-200}, int16_t{200},
              IDC_SHOT_ACCEL_RATE_CLONE_SPIN, int16_t{1});
  m_Rows.Check(IDC_SHOT_RANGE, &shot.m_bRange);
  m_Rows.Edit(IDC_SHOT_RANGE_BLOCKS, &shot.m_nRange, int16_t{0}, int16_t{64}, IDC_SHOT_RANGE_BLOCKS_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_RANGE_BLOCKS_CLONE, &shot.m_nRangePerClone, int16_t{-40}, int16_t{40},
              IDC_SHOT_RANGE_BLOCKS_CLONE_SPIN, int16_t{1});
  m_Rows.Check(IDC_SHOT_STAY, &shot.m_bStayAtEnd);
  m_Rows.Check(IDC_SHOT_LIFE_FLAG, &shot.m_bLifeTime);
  m_Rows.Edit(IDC_SHOT_LIFE, &shot.m_nLifeTime, int16_t{1}, int16_t{999}, IDC_SHOT_LIFE_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_LIFE_CLONE, &shot.m_nLifeTimePerClone, int16_t{-99}, int16_t{99}, IDC_SHOT_LIFE_CLONE_SPIN,
              int16_t{1});
  m_Rows.Check(IDC_SHOT_VANISH, &shot.m_cVanishByShot);
  m_Rows.Edit(IDC_SHOT_STRENGTH, &shot.m_cStrength, int8_t{1}, int8_t{9}, IDC_SHOT_STRENGTH_SPIN, int8_t{1});
  m_Rows.Check(IDC_SHOT_PASS_BLOCK, &shot.m_cPassBlock);
  m_Rows.Check(IDC_SHOT_PASS_CHARA, &shot.m_cPassChara);
  m_Rows.Check(IDC_SHOT_PASS_BLOCK_CHARA, &shot.m_cPassBlockChara);

  // Each of these rules enables its fields while the box named first is checked. They only affect
  // the controls, so a value entered earlier is not reset here when its box is cleared.
  m_Rows.EnableWhenChecked(IDC_SHOT_ACCEL, {IDC_SHOT_ACCEL_RATE, IDC_SHOT_ACCEL_RATE_CLONE});
  // Staying at the end belongs to the range limit, so its check box follows the range box like the
  // two distances do.
  m_Rows.EnableWhenChecked(IDC_SHOT_RANGE, {IDC_SHOT_RANGE_BLOCKS, IDC_SHOT_RANGE_BLOCKS_CLONE, IDC_SHOT_STAY});
  m_Rows.EnableWhenChecked(IDC_SHOT_LIFE_FLAG, {IDC_SHOT_LIFE, IDC_SHOT_LIFE_CLONE});
  m_Rows.EnableWhenChecked(IDC_SHOT_VANISH, {IDC_SHOT_STRENGTH});
  // The movement type's number picks the parameter ranges, so g_MoveParam has to keep the order of
  // the names in g_strTrajectory, and kTrajectoryCount has to match the table.
  m_Rows.RangeFrom(IDC_SHOT_MOVE_TYPE, {moveParams[0], moveParams[1], moveParams[2]},
                   {moveLabels[0], moveLabels[1], moveLabels[2]}, ParamTable(g_MoveParam, kTrajectoryCount));
  // The number as typed, drawn at once: the shot's 16 dots fill the 32-dot chip, which
  // the preview shows at its own size (the picture's dots at 100 %).
  m_Rows.Preview(IDC_SHOT_PREVIEW, {IDC_SHOT_GRAPHIC}, [this](cBitmapDC& back) {
    const cBitmapDC& sheet = EditorBmp()[EDBMP_SHOT];
    // Without a loaded shot sheet there is nothing to copy, and the preview is left as it was
    // handed in.
    if (!sheet.hDC) return;
    const POINT cell = ShotCell(static_cast<int>(m_Rows.ValueOf(IDC_SHOT_GRAPHIC)));
    // The source is one 16 by 16 picture and the target the whole back bitmap, so the scale
    // follows the canvas size bound above. For number 35 the source corner is (32, 80).
    back.StretchBltTo(0, 0, back.nWidth, back.nHeight, sheet, cell.x, cell.y, kShotSide, kShotSide, 1);
  });
  // The number the chooser writes tells the page nothing while the button's command is
  // handled: the rules (and the preview) run after it.
  m_Rows.OnButton(IDC_SHOT_GRAPHIC_LIST, [this] {
    ChooseChipInto(m_Rows, this, IDC_SHOT_GRAPHIC, GRAPHIC_MODE_SHOT, IDC_SHOT_GRAPHIC_LIST);
    UpdateCtrlState();
  });
}

// Ties the kind to both the page class and its dialog template; the control ids used in BindRows
// must be present in that template.
void RegisterShotPage() { RegisterCommandPage<cCmdShotPage>(cmdShot, IDD_CMD_SHOT); }
