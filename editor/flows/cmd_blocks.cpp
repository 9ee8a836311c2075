#include "editor/flows/cmd_blocks.h"

#include <cmath>
#include <cstdio>

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/var_rename.h"
#include "editor/services/fillers.h"
#include "editor/services/stage_editor.h"

namespace {

// The setting types of the time-speed-distance group.
constexpr long long kTimeAndSpeed = 0, kTimeAndDistance = 1, kSpeedAndDistance = 2;
// The direction setting types, and the direction that follows the input.
constexpr long long kByDirection = 0;
constexpr long long kInputDirection = 12;
// Target types measured from the stage or the screen, never mirrored.
constexpr long long kAbsoluteTarget = 2, kScreenTarget = 3;
// Formations whose shots always aim at the target, and the one that never does.
constexpr long long kThunder = 3, kExplosion = 4, kSurround = 5;

}  // namespace

const char* const kRatioRefusedText = "「距離÷速度」を0.10以上、または-0.10以下にして下さい！";

void BindTimeRows(cPageEngine& rows, cEdCommand& cmd, const sTimeIds& ids) {
  rows.Check(ids.nParallel, &cmd.m_cParallel);
  rows.Edit(ids.nTime, &cmd.m_nTime, int16_t{1}, int16_t{9999}, ids.nTimeSpin, int16_t{1});
  rows.Edit(ids.nClone, &cmd.m_nTimePerClone, int16_t{-500}, int16_t{500}, ids.nCloneSpin, int16_t{1});
}

double DistanceSpeedRatio(int distance, int speed, int unit) {
  if (speed == 0) return 0.0;
  const double dots = unit == 1 ? distance : distance * 16.0;
  return dots / speed;
}

std::string DistanceSpeedRatioText(double ratio) {
  char text[96];
  std::snprintf(text, sizeof text, "距離(dot)÷速度　＝　%0.2lf (※分身は無視)", ratio);
  return text;
}

bool IsRatioRefused(double ratio) { return ratio > -0.1 && ratio < 0.1; }

void BindSpeedDistanceRows(cPageEngine& rows, cEdMove& move, const sSpeedDistanceIds& ids, const sTimeIds& time) {
  rows.Combo(ids.nType, &move.m_cSpecType, g_strSpecType, 0);
  rows.Edit(ids.nSpeed, &move.m_nSpeed, int16_t{-200}, int16_t{200}, ids.nSpeedSpin, int16_t{1});
  rows.Edit(ids.nSpeedClone, &move.m_nSpeedPerClone, int16_t{-200}, int16_t{200}, ids.nSpeedCloneSpin, int16_t{1});
  rows.Edit(ids.nDistance, &move.m_nDistance, int16_t{1}, int16_t{64}, ids.nDistanceSpin, int16_t{1});
  rows.Edit(ids.nDistanceClone, &move.m_nDistancePerClone, int16_t{-40}, int16_t{40}, ids.nDistanceCloneSpin,
            int16_t{1});
  rows.Combo(ids.nUnit, &move.m_cDistanceUnit, g_strDistanceUnit, 0);
  rows.Label(ids.nRatio);
  rows.Label(ids.nNote);
  const std::vector<WORD> timeIds{time.nTime, time.nClone};
  const std::vector<WORD> speedIds{ids.nSpeed, ids.nSpeedClone};
  const std::vector<WORD> distanceIds{ids.nDistance, ids.nDistanceClone, ids.nUnit};
  auto join = [](std::vector<WORD> a, const std::vector<WORD>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  rows.EnableByItem(ids.nType, {{kTimeAndSpeed, join(timeIds, speedIds)},
                                {kTimeAndDistance, join(timeIds, distanceIds)},
                                {kSpeedAndDistance, join(speedIds, distanceIds)}});
  rows.ShowByItem(ids.nType, {{kSpeedAndDistance, {ids.nRatio, ids.nNote}}});
  // The ratio of what the edits show now, before OK.
  auto ratio = [&rows, ids] {
    return DistanceSpeedRatio(static_cast<int>(rows.ValueOf(ids.nDistance)), static_cast<int>(rows.ValueOf(ids.nSpeed)),
                              static_cast<int>(rows.ValueOf(ids.nUnit)));
  };
  rows.TextFrom(ids.nRatio, [ratio] { return DistanceSpeedRatioText(ratio()); });
  rows.RefuseOk([&rows, ids, ratio] { return rows.ValueOf(ids.nType) == kSpeedAndDistance && IsRatioRefused(ratio()); },
                kRatioRefusedText);
}

void BindInertiaRows(cPageEngine& rows, cEdMove& move, const sInertiaAnimeIds& ids) {
  rows.Check(ids.nInertia, &move.m_bInertia);
  rows.Edit(ids.nMaxSpeed, &move.m_nMaxSpeed, int16_t{0}, int16_t{200}, ids.nMaxSpeedSpin, int16_t{1});
  rows.Edit(ids.nTurnRate, &move.m_dTurnRate, 0.0, 9.9, ids.nTurnRateSpin, 0.1);
  rows.EnableWhenChecked(ids.nInertia, {ids.nMaxSpeed, ids.nTurnRate});
}

void BindMoveAnimeRows(cPageEngine& rows, cEdMove& move, cEdCommand& cmd, V<cStr>* anime, const sInertiaAnimeIds& ids) {
  rows.Check(ids.nNoMoveAnime, &move.m_bNoMoveAnime);
  rows.Combo(ids.nAnime, &cmd.m_nAnime, anime, 0);
  rows.EnableWhenChecked(ids.nNoMoveAnime, {ids.nAnime});
}

void BindDirectionTargetRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids) {
  rows.Combo(ids.nSetType, &move.m_cSetType, g_strMoveSetType, 0);
  rows.Combo(ids.nDirection, &move.m_cDirection, g_strDirection, 0);
  rows.Check(ids.nReverseOnTurn, &move.m_bReverseOnTurn);
  rows.Combo(ids.nTargetType, &move.m_cTargetType, g_strTargetType, 0);
  rows.Check(ids.nTargetX, &move.m_bTargetX);
  rows.Check(ids.nTargetY, &move.m_bTargetY);
  BindTargetShiftRows(rows, move, ids);
  rows.Check(ids.nUntilTarget, &move.m_bUntilTarget);
  rows.Check(ids.nNoJitter, &move.m_bNoJitter);
  BindAngleRows(rows, move, ids);
  // The angle, its clone factor and the last three flags are never disabled.
  rows.Step([&rows, ids] {
    const bool byDirection = rows.ValueOf(ids.nSetType) == kByDirection;
    rows.Enable({ids.nDirection, ids.nReverseOnTurn}, byDirection);
    rows.Enable({ids.nTargetType, ids.nTargetX, ids.nTargetY, ids.nUntilTarget, ids.nNoJitter}, !byDirection);
    if (byDirection) {
      rows.Enable({ids.nX, ids.nXDot, ids.nMirrorX, ids.nY, ids.nYDot, ids.nMirrorY}, false);
      rows.Enable(ids.nMirrorTurn, rows.ValueOf(ids.nDirection) != kInputDirection);
      return;
    }
    const long long target = static_cast<long long>(rows.ValueOf(ids.nTargetType));
    const bool mirrored = target != kAbsoluteTarget && target != kScreenTarget;
    if (!mirrored) {
      rows.SetChecked(ids.nMirrorX, BST_UNCHECKED);
      rows.SetChecked(ids.nMirrorY, BST_UNCHECKED);
    }
    const bool x = rows.Checked(ids.nTargetX), y = rows.Checked(ids.nTargetY);
    rows.Enable({ids.nX, ids.nXDot}, x);
    rows.Enable(ids.nMirrorX, x && mirrored);
    rows.Enable({ids.nY, ids.nYDot}, y);
    rows.Enable(ids.nMirrorY, y && mirrored);
    rows.Enable(ids.nMirrorTurn, true);
  });
}

void BindFormationRows(cPageEngine& rows, cEdShot& shot, const sFormationIds& ids) {
  BindFormationParamRows(rows, shot, ids);
  rows.Check(ids.nAim, &shot.m_bAimTarget);
  rows.Check(ids.nShiftByAngle, &shot.m_bShiftByAngle);
  rows.EnableByItem(ids.nFormation, {{0, {ids.nShiftByAngle}}, {2, {ids.nShiftByAngle}}});
  // Thunder and surround always aim at the target, an explosion never does.
  rows.Step([&rows, ids] {
    const long long formation = static_cast<long long>(rows.ValueOf(ids.nFormation));
    const bool forced = formation == kThunder || formation == kExplosion || formation == kSurround;
    rows.Enable(ids.nAim, !forced);
    if (forced) rows.SetChecked(ids.nAim, formation == kExplosion ? BST_UNCHECKED : BST_CHECKED);
  });
}

void BindTargetShiftRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids) {
  rows.Edit(ids.nX, &move.m_nTargetX, int16_t{-640}, int16_t{640}, ids.nXSpin, int16_t{1});
  rows.Edit(ids.nXDot, &move.m_nTargetXDot, int16_t{-640}, int16_t{640}, ids.nXDotSpin, int16_t{1});
  rows.Check(ids.nMirrorX, &move.m_bMirrorX);
  rows.Edit(ids.nY, &move.m_nTargetY, int16_t{-640}, int16_t{640}, ids.nYSpin, int16_t{1});
  rows.Edit(ids.nYDot, &move.m_nTargetYDot, int16_t{-640}, int16_t{640}, ids.nYDotSpin, int16_t{1});
  rows.Check(ids.nMirrorY, &move.m_bMirrorY);
}

void BindAngleRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids) {
  rows.Edit(ids.nAngle, &move.m_nAngle, int16_t{-7200}, int16_t{7200}, ids.nAngleSpin, int16_t{1});
  rows.Edit(ids.nAngleClone, &move.m_nAnglePerClone, int16_t{-7200}, int16_t{7200}, ids.nAngleCloneSpin, int16_t{1});
  rows.Check(ids.nMirrorTurn, &move.m_bMirrorTurn);
  rows.Check(ids.nNoMoveX, &move.m_bNoMoveX);
  rows.Check(ids.nNoMoveY, &move.m_bNoMoveY);
  rows.Check(ids.nKeepDirection, &move.m_bKeepDirection);
}

void BindFormationParamRows(cPageEngine& rows, cEdShot& shot, const sFormationIds& ids) {
  rows.Combo(ids.nFormation, &shot.m_cFormation, g_strFormation, 0);
  for (int k = 0; k < kShotParams; ++k) {
    rows.Edit(ids.nParam[k], &shot.m_nFormParam[k], int16_t{0}, int16_t{999}, ids.nParamSpin[k], int16_t{1});
    rows.Label(ids.nLabel[k]);
  }
  rows.Combo(ids.nTarget, &shot.m_cBase, g_strShotBase, 0);
  rows.RangeFrom(ids.nFormation, {ids.nParam[0], ids.nParam[1], ids.nParam[2]},
                 {ids.nLabel[0], ids.nLabel[1], ids.nLabel[2]}, ParamTable(g_FormParam, kFormationCount));
  rows.EnableByItem(ids.nFormation, {{kThunder, {ids.nTarget}}, {kSurround, {ids.nTarget}}});
}

void cAnimeSoundRows::Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page, const sAnimeSoundIds& ids) {
  MakeNameList(m_vAnime, g_Database.m_vAnime, "なし", 0, 2, 0);
  MakeNameList(m_vSound, g_Database.m_vSound, "なし", 0, 2, 0);
  rows.Combo(ids.nAnime, &cmd.m_nAnime, &m_vAnime);
  rows.Combo(ids.nSound, &cmd.m_nSound, &m_vSound);
  if (ids.nMute) rows.Check(ids.nMute, &cmd.m_bSoundOnScreenOnly);
  PlaySoundOnChoice(rows, page, ids.nSound);
}

void cHitRows::Bind(cPageEngine& rows, cEdShot& shot, const sHitIds& ids) {
  rows.Edit(ids.nFaction, &shot.m_cFaction, int8_t{0}, int8_t{7}, ids.nFactionSpin, int8_t{1});
  rows.Check(ids.nUserFaction, &shot.m_bUserFaction);
  rows.Combo(ids.nGiant, &shot.m_cGiant, g_strGiant, 1);
  rows.Edit(ids.nPower, &shot.m_nPower, -999999, 999999, ids.nPowerSpin, 1);
  rows.Edit(ids.nImpact, &shot.m_cImpact, int8_t{-20}, int8_t{20}, ids.nImpactSpin, int8_t{1});
  MakeNameList(m_vEffects, g_Database.m_vEffect, "なし", 0, 2, 0);
  rows.Combo(ids.nEffect, &shot.m_nHitEffect, &m_vEffects);
  rows.Check(ids.nTransparent, &shot.m_bTransparent);
  rows.Edit(ids.nZ, &shot.m_cZ, int8_t{0}, int8_t{7}, ids.nZSpin, int8_t{1});
  rows.EnableWhenChecked(ids.nUserFaction, {ids.nFaction}, true);
}

namespace {

// The item palettes a hit's item comes from (0: no item).
constexpr long long kHitItemsCommon = 1, kHitItemsStage = 2;

}  // namespace

void cHitItemRows::Bind(cPageEngine& rows, cEdShot& shot, const sHitItemIds& ids) {
  const bool commonOnly = nEditTarget == EDIT_COMMON_PALETTE;
  rows.Combo(ids.nPalette, &shot.m_cItemKind, commonOnly ? g_strItemSrcCommon : g_strItemSrcStage);
  ItemsOf(shot.m_cItemKind);
  rows.Combo(ids.nItem, &shot.m_nItemIndex, &m_vItems, 1);
  rows.EnableByItem(ids.nPalette, {{kHitItemsCommon, {ids.nItem}}, {kHitItemsStage, {ids.nItem}}});
  rows.RefillFrom(ids.nPalette, ids.nItem, [this](long long palette) { return ItemsOf(palette); });
}

sRowItems cHitItemRows::ItemsOf(long long palette) {
  return PaletteItemsOf(m_vItems, palette, kHitItemsCommon, kHitItemsStage);
}

void BindCountOffsetRows(cPageEngine& rows, cEdShot& shot, const sCountOffsetIds& ids) {
  rows.Edit(ids.nCount, &shot.m_cCount, int8_t{1}, int8_t{127}, ids.nCountSpin, int8_t{1});
  rows.Combo(ids.nDirection, &shot.m_cDirection, g_strDirection);
  rows.Edit(ids.nOffsetX, &shot.m_nOffsetX, int16_t{-640}, int16_t{640}, ids.nOffsetXSpin, int16_t{1});
  rows.Check(ids.nMirrorX, &shot.m_bMirrorX);
  rows.Edit(ids.nOffsetY, &shot.m_nOffsetY, int16_t{-640}, int16_t{640}, ids.nOffsetYSpin, int16_t{1});
  rows.Check(ids.nMirrorY, &shot.m_bMirrorY);
}

void SetNewParallelCommand(cEdCommand& cmd, std::initializer_list<int32_t> values) {
  cmd.m_nTime = 0;
  cmd.m_cParallel = 1;
  cmd.m_vValue.SetAll(0);
  size_t i = 0;
  for (int32_t value : values) {
    if (i < cmd.m_vValue.size()) cmd.m_vValue[i] = value;
    ++i;
  }
}

namespace {

// The display positions given in blocks: screen and stage coordinates.
constexpr long long kScreenPosition = 3, kStagePosition = 4;

}  // namespace

void BindPlacementRows(cPageEngine& rows, cEdCommand& cmd, size_t scaleValue, std::function<bool()> shown,
                       const sPlacementIds& ids) {
  V<int32_t>& v = cmd.m_vValue;
  rows.Combo(ids.nPosition, &v[1], g_strShowPos, 0);
  rows.Edit(ids.nX, &v[2], 0, 511, ids.nXSpin, 1);
  rows.Edit(ids.nY, &v[3], 0, 511, ids.nYSpin, 1);
  rows.Edit(ids.nShiftX, &v[4], -999, 999, ids.nShiftXSpin, 1);
  rows.Edit(ids.nShiftY, &v[5], -999, 999, ids.nShiftYSpin, 1);
  rows.Edit(ids.nScale, &v[scaleValue], 1, 1000, ids.nScaleSpin, 1);
  rows.Step([&rows, ids, shown = std::move(shown)] {
    const bool on = shown();
    const auto position = static_cast<long long>(rows.ValueOf(ids.nPosition));
    rows.Enable({ids.nPosition, ids.nShiftX, ids.nShiftY, ids.nScale}, on);
    rows.Enable({ids.nX, ids.nY}, on && (position == kScreenPosition || position == kStagePosition));
  });
}

void cVarNameRows::Bind(cPageEngine& rows, cDlg* page, const sVarNameIds& ids) {
  MakePaletteNameList(m_vCommon, g_GValInfo);
  MakePaletteNameList(m_vStage, g_Stage.m_vStageVal);
  rows.Combo(ids.nCommon, &m_nCommon, &m_vCommon, 1);
  rows.Button(ids.nCommonRename);
  rows.Combo(ids.nStage, &m_nStage, &m_vStage, 1);
  rows.Button(ids.nStageRename);
  rows.OnButton(ids.nCommonRename, [this, &rows, page, ids] { Rename(rows, page, 0, ids.nCommon, ids.nCommonRename); });
  rows.OnButton(ids.nStageRename, [this, &rows, page, ids] { Rename(rows, page, 1, ids.nStage, ids.nStageRename); });
}

void cVarNameRows::Rename(cPageEngine& rows, cDlg* page, int scope, WORD combo, WORD button) {
  iPageCombo* names = rows.ComboOf(combo);
  const long long number = names && names->HasSelection() ? names->Value() : 0;
  if (!RenameVariable(scope, static_cast<int>(number), page, page->m_lpWndList, rows.Find(button), scope == 0)) {
    return;
  }
  V<cStr>& items = scope == 0 ? m_vCommon : m_vStage;
  MakePaletteNameList(items, scope == 0 ? g_GValInfo : g_Stage.m_vStageVal);
  if (names) names->SetItems(&items);
}

sRowItems PaletteItemsOf(V<cStr>& items, long long palette, long long common, long long stage) {
  sRowItems shown;
  if (palette != common && palette != stage) {
    shown.bKeep = true;
    return shown;
  }
  MakePaletteNameList(items, palette == common ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
  shown.lpItems = &items;
  shown.nFirst = 1;
  return shown;
}
