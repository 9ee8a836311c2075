// The shot page (kind 11).
#include "editor/flows/cmd_shot_page.h"

#include "controls/fillers.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

namespace cmd_shot_page {
namespace {

// Controls of the rows the page shares with the movement pages, by their ids there.
constexpr WORD kAnime = 1263, kSound = 1131, kTransparent = 1147;
constexpr WORD kDirection = 1128, kAngle = 1130, kAngleSpin = 1132, kAngleClone = 1133, kAngleCloneSpin = 1134;
constexpr WORD kUserFaction = 1148;
constexpr WORD kSpeed = 1118, kSpeedSpin = 1119, kSpeedClone = 1120, kSpeedCloneSpin = 1121;
constexpr WORD kAccel = 1126, kAccelSpin = 1127, kAccelClone = 1129, kAccelCloneSpin = 1135;
constexpr WORD kRange = 1122, kRangeSpin = 1123, kRangeClone = 11240, kRangeCloneSpin = 11270;
constexpr WORD kLifeFlag = 1393, kLife = 1394, kLifeSpin = 1395;
constexpr WORD kVanishFlag = 1146, kVanish = 1124, kVanishSpin = 1125;
constexpr WORD kPassBlock = 1149, kPassChara = 1150;

// The item palettes a shot's item comes from.
constexpr long long kNoItem = 0, kCommonItems = 1, kStageItems = 2;

// The side of the shot pictures and the column of the sheet that holds 30 of them.
constexpr int kShotSide = 16;
constexpr int kShotsPerColumn = 30;
constexpr int kShotColumnWidth = 32;

}  // namespace
}  // namespace cmd_shot_page

using namespace cmd_shot_page;

POINT cCmdShotPage::ShotCell(int n) {
  return POINT{(n / kShotsPerColumn) * kShotColumnWidth, (n % kShotsPerColumn) * kShotSide};
}

void cCmdShotPage::BindRows() {
  cEdCommand& cmd = Cmd();
  // A new command gets a record of its own before any row binds to it; so does an
  // existing one that came without.
  if (IsNew() || !cmd.m_spShot) NewEdShot(cmd.m_spShot);
  cEdShot& shot = *cmd.m_spShot;
  if (IsNew()) {
    cmd.m_nTime = 1;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
    shot.m_nGraphic = 1;
    shot.m_cZ = 3;
    shot.m_nSpeed = 20;
    shot.m_nPower = 1;
    shot.m_cPassBlock = 1;
    shot.m_nHitEffect = 1;
  }
  MakeNameList(m_vAnime, g_Database.m_vAnime, "なし", 0, 2, 0);
  MakeNameList(m_vSound, g_Database.m_vSound, "なし", 0, 2, 0);
  MakeNameList(m_vEffect, g_Database.m_vEffect, "なし", 0, 2, 0);

  BindTimeRows(m_Rows, cmd);

  // What is shown.
  m_Rows.Edit(IDC_SHOT_GRAPHIC, &shot.m_nGraphic, int16_t{1}, int16_t{120}, IDC_SHOT_GRAPHIC_SPIN, int16_t{1});
  m_Rows.Button(IDC_SHOT_GRAPHIC_LIST);
  // The preview is twice the picture's 16 dots at 200 %, as the template is drawn.
  const int side = PreviewSide() / 2;
  m_Rows.Canvas(IDC_SHOT_PREVIEW, side, side);
  m_Rows.Check(kTransparent, &shot.m_bTransparent);
  m_Rows.Edit(IDC_SHOT_Z, &shot.m_cZ, int8_t{0}, int8_t{7}, IDC_SHOT_Z_SPIN, int8_t{1});
  m_Rows.Combo(kAnime, &cmd.m_nAnime, &m_vAnime);
  m_Rows.Combo(kSound, &cmd.m_nSound, &m_vSound);
  m_Rows.Check(IDC_SHOT_MUTE, &cmd.m_bSoundOnScreenOnly);

  // How the shots are fired.
  BindFormationRows(m_Rows, shot);
  m_Rows.Edit(IDC_SHOT_COUNT, &shot.m_cCount, int8_t{1}, int8_t{127}, IDC_SHOT_COUNT_SPIN, int8_t{1});
  m_Rows.Edit(IDC_SHOT_CLONES, &shot.m_cCloneCount, int8_t{0}, int8_t{20}, IDC_SHOT_CLONES_SPIN, int8_t{1});
  m_Rows.Combo(kDirection, &shot.m_cDirection, g_strDirection);
  m_Rows.Edit(kAngle, &shot.m_nAngle, int16_t{-7200}, int16_t{7200}, kAngleSpin, int16_t{1});
  m_Rows.Edit(kAngleClone, &shot.m_nAnglePerClone, int16_t{-7200}, int16_t{7200}, kAngleCloneSpin, int16_t{1});
  m_Rows.Check(IDC_SHOT_MIRROR_TURN, &shot.m_bMirrorTurn);
  m_Rows.Edit(IDC_SHOT_SPREAD, &shot.m_nSpreadAngle, int16_t{0}, int16_t{180}, IDC_SHOT_SPREAD_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_OFFSET_X, &shot.m_nOffsetX, int16_t{-640}, int16_t{640}, IDC_SHOT_OFFSET_X_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_OFFSET_X_CLONE, &shot.m_nOffsetXPerClone, int16_t{-640}, int16_t{640},
              IDC_SHOT_OFFSET_X_CLONE_SPIN, int16_t{1});
  m_Rows.Check(IDC_SHOT_MIRROR_X, &shot.m_bMirrorX);
  m_Rows.Edit(IDC_SHOT_OFFSET_Y, &shot.m_nOffsetY, int16_t{-640}, int16_t{640}, IDC_SHOT_OFFSET_Y_SPIN, int16_t{1});
  m_Rows.Edit(IDC_SHOT_OFFSET_Y_CLONE, &shot.m_nOffsetYPerClone, int16_t{-640}, int16_t{640},
              IDC_SHOT_OFFSET_Y_CLONE_SPIN, int16_t{1});
  m_Rows.Check(IDC_SHOT_MIRROR_Y, &shot.m_bMirrorY);

  // How they fly and hit.
  m_Rows.Edit(IDC_SHOT_FACTION, &shot.m_cFaction, int8_t{0}, int8_t{7}, IDC_SHOT_FACTION_SPIN, int8_t{1});
  m_Rows.Check(kUserFaction, &shot.m_bUserFaction);
  m_Rows.Combo(IDC_SHOT_GIANT, &shot.m_cGiant, g_strGiant, 1);
  m_Rows.Combo(IDC_SHOT_MOVE_TYPE, &shot.m_cMoveType, g_strTrajectory);
  const WORD moveParams[kShotParams] = {IDC_SHOT_MOVE_PARAM1, IDC_SHOT_MOVE_PARAM2, IDC_SHOT_MOVE_PARAM3};
  const WORD moveSpins[kShotParams] = {IDC_SHOT_MOVE_PARAM1_SPIN, IDC_SHOT_MOVE_PARAM2_SPIN, IDC_SHOT_MOVE_PARAM3_SPIN};
  const WORD moveLabels[kShotParams] = {IDC_SHOT_MOVE_LABEL1, IDC_SHOT_MOVE_LABEL2, IDC_SHOT_MOVE_LABEL3};
  for (int k = 0; k < kShotParams; ++k) {
    m_Rows.Edit(moveParams[k], &shot.m_nMoveParam[k], int16_t{0}, int16_t{999}, moveSpins[k], int16_t{1});
    m_Rows.Label(moveLabels[k]);
  }
  m_Rows.Check(IDC_SHOT_SCROLL_SYNC, &shot.m_bScrollSync);
  m_Rows.Edit(kSpeed, &shot.m_nSpeed, int16_t{-200}, int16_t{200}, kSpeedSpin, int16_t{1});
  m_Rows.Edit(kSpeedClone, &shot.m_nSpeedPerClone, int16_t{-200}, int16_t{200}, kSpeedCloneSpin, int16_t{1});
  m_Rows.Check(IDC_SHOT_ACCEL, &shot.m_bAccel);
  m_Rows.Edit(kAccel, &shot.m_nAccel, int16_t{-200}, int16_t{200}, kAccelSpin, int16_t{1});
  m_Rows.Edit(kAccelClone, &shot.m_nAccelPerClone, int16_t{-200}, int16_t{200}, kAccelCloneSpin, int16_t{1});
  m_Rows.Check(IDC_SHOT_RANGE, &shot.m_bRange);
  m_Rows.Edit(kRange, &shot.m_nRange, int16_t{0}, int16_t{64}, kRangeSpin, int16_t{1});
  m_Rows.Edit(kRangeClone, &shot.m_nRangePerClone, int16_t{-40}, int16_t{40}, kRangeCloneSpin, int16_t{1});
  m_Rows.Check(IDC_SHOT_STAY, &shot.m_bStayAtEnd);
  m_Rows.Check(kLifeFlag, &shot.m_bLifeTime);
  m_Rows.Edit(kLife, &shot.m_nLifeTime, int16_t{1}, int16_t{999}, kLifeSpin, int16_t{1});
  m_Rows.Edit(IDC_SHOT_LIFE_CLONE, &shot.m_nLifeTimePerClone, int16_t{-99}, int16_t{99}, IDC_SHOT_LIFE_CLONE_SPIN,
              int16_t{1});
  m_Rows.Check(kVanishFlag, &shot.m_cVanishByShot);
  m_Rows.Edit(kVanish, &shot.m_cStrength, int8_t{1}, int8_t{9}, kVanishSpin, int8_t{1});
  m_Rows.Check(kPassBlock, &shot.m_cPassBlock);
  m_Rows.Check(kPassChara, &shot.m_cPassChara);
  m_Rows.Check(IDC_SHOT_PASS_BLOCK_CHARA, &shot.m_cPassBlockChara);
  m_Rows.Edit(IDC_SHOT_POWER, &shot.m_nPower, -999999, 999999, IDC_SHOT_POWER_SPIN, 1);
  m_Rows.Edit(IDC_SHOT_IMPACT, &shot.m_cImpact, int8_t{-20}, int8_t{20}, IDC_SHOT_IMPACT_SPIN, int8_t{1});
  m_Rows.Combo(IDC_SHOT_EFFECT, &shot.m_nHitEffect, &m_vEffect);
  // An entry of the common palette names items of the common palette only.
  const bool commonOnly = nEditTarget == EDIT_COMMON_PALETTE;
  m_Rows.Combo(IDC_SHOT_ITEM_KIND, &shot.m_cItemKind, commonOnly ? g_strItemSrcCommon : g_strItemSrcStage);
  m_Rows.Combo(IDC_SHOT_ITEM, &shot.m_nItemIndex, &m_vItems, 1);

  m_Rows.EnableWhenChecked(kUserFaction, {IDC_SHOT_FACTION}, true);
  m_Rows.EnableWhenChecked(IDC_SHOT_ACCEL, {kAccel, kAccelClone});
  m_Rows.EnableWhenChecked(IDC_SHOT_RANGE, {kRange, kRangeClone, IDC_SHOT_STAY});
  m_Rows.EnableWhenChecked(kLifeFlag, {kLife, IDC_SHOT_LIFE_CLONE});
  m_Rows.EnableWhenChecked(kVanishFlag, {kVanish});
  m_Rows.EnableByItem(IDC_SHOT_ITEM_KIND, {{kCommonItems, {IDC_SHOT_ITEM}}, {kStageItems, {IDC_SHOT_ITEM}}});
  m_Rows.RefillFrom(IDC_SHOT_ITEM_KIND, IDC_SHOT_ITEM, [this](long long kind) {
    sRowItems items;
    if (kind == kNoItem || (kind != kCommonItems && kind != kStageItems)) {
      items.bKeep = true;
      return items;
    }
    MakePaletteNameList(m_vItems, kind == kCommonItems ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
    items.lpItems = &m_vItems;
    items.nFirst = 1;
    return items;
  });
  m_Rows.RangeFrom(IDC_SHOT_MOVE_TYPE, {moveParams[0], moveParams[1], moveParams[2]},
                   {moveLabels[0], moveLabels[1], moveLabels[2]}, ParamTable(g_MoveParam, kTrajectoryCount));
  // The number as typed, drawn at once: the shot's 16 dots fill the 32-dot chip, which
  // the preview shows at its own size (the picture's dots at 100 %).
  m_Rows.Preview(IDC_SHOT_PREVIEW, {IDC_SHOT_GRAPHIC}, [this](cBitmapDC& back) {
    const cBitmapDC& sheet = EditorBmp()[EDBMP_SHOT];
    if (!sheet.hDC) return;
    const POINT cell = ShotCell(static_cast<int>(m_Rows.ValueOf(IDC_SHOT_GRAPHIC)));
    back.StretchBltTo(0, 0, back.nWidth, back.nHeight, sheet, cell.x, cell.y, kShotSide, kShotSide, 1);
  });
  // The number the chooser writes tells the page nothing while the button's command is
  // handled: the rules (and the preview) run after it.
  m_Rows.OnButton(IDC_SHOT_GRAPHIC_LIST, [this] {
    ChooseChipInto(m_Rows, this, IDC_SHOT_GRAPHIC, GRAPHIC_MODE_SHOT, IDC_SHOT_GRAPHIC_LIST);
    UpdateCtrlState();
  });
  m_Rows.OnChange(
      kSound, [this] { PlayComboSoundValue(m_hWnd, static_cast<int>(m_Rows.ValueOf(kSound))); }, false);
}

void RegisterShotPage() { RegisterCommandPage<cCmdShotPage>(cmdShot, IDD_CMD_SHOT); }
