// Records of every field at one end of its type's range, as a damaged or crafted stage file
// can hold them: a command of any kind with its values, its movement and its shot
// parameters all at their largest or all at their smallest.
#pragma once

#include <boost/make_shared.hpp>
#include <limits>

#include "data/flow/command.h"

namespace extreme_records {

// Each field at its type's largest (high) or smallest value.
template <class... T>
void ToEnd(bool high, T&... fields) {
  ((fields = high ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest()), ...);
}

inline void FillMove(cEdMove& move, bool high) {
  ToEnd(high, move.m_cSetType, move.m_cDirection, move.m_nAngle, move.m_nAnglePerClone, move.m_bMirrorTurn,
        move.m_bTargetX, move.m_bTargetY, move.m_nTargetX, move.m_nTargetY, move.m_nTargetXDot, move.m_nTargetYDot,
        move.m_cTargetType, move.m_bUntilTarget, move.m_bNoMoveX, move.m_bNoMoveY, move.m_bMirrorX, move.m_bMirrorY,
        move.m_bReverseOnTurn, move.m_bNoJitter, move.m_bKeepDirection, move.m_cSpecType, move.m_nSpeed,
        move.m_nSpeedPerClone, move.m_nDistance, move.m_nDistancePerClone, move.m_cDistanceUnit, move.m_nRadius,
        move.m_nRadiusPerClone, move.m_bInertia, move.m_nMaxSpeed, move.m_dTurnRate, move.m_bNoMoveAnime);
}

inline void FillShot(cEdShot& shot, bool high) {
  ToEnd(high, shot.m_cCount, shot.m_cFormation, shot.m_cBase, shot.m_cDirection, shot.m_bAimTarget, shot.m_nAngle,
        shot.m_nAnglePerClone, shot.m_bMirrorTurn, shot.m_nSpreadAngle, shot.m_bShiftByAngle, shot.m_cCloneCount,
        shot.m_nOffsetX, shot.m_nOffsetXPerClone, shot.m_nOffsetY, shot.m_nOffsetYPerClone, shot.m_bMirrorX,
        shot.m_bMirrorY, shot.m_nGraphic, shot.m_cZ, shot.m_bTransparent, shot.m_bUserFaction, shot.m_cFaction,
        shot.m_cSpare1, shot.m_cGiant, shot.m_cSpare2, shot.m_cMoveType, shot.m_bScrollSync, shot.m_nSpeed,
        shot.m_nSpeedPerClone, shot.m_bAccel, shot.m_nAccel, shot.m_nAccelPerClone, shot.m_nRange, shot.m_bRange,
        shot.m_nRangePerClone, shot.m_bStayAtEnd, shot.m_bLifeTime, shot.m_nLifeTime, shot.m_nLifeTimePerClone,
        shot.m_cPassBlock, shot.m_cPassChara, shot.m_cPassBlockChara, shot.m_cVanishByShot, shot.m_cStrength,
        shot.m_nPower, shot.m_nSpare3, shot.m_cImpact, shot.m_nHitEffect, shot.m_cItemKind, shot.m_nItemIndex,
        shot.m_cSummonMode, shot.m_bFailOnHero, shot.m_bFailOnEnemy, shot.m_cPaletteKind, shot.m_nPaletteIndex,
        shot.m_cFactionMode, shot.m_bNoScore, shot.m_bReverseDir);
  for (auto& v : shot.m_nFormParam) ToEnd(high, v);
  for (auto& v : shot.m_nMoveParam) ToEnd(high, v);
}

// A command of the category (0 flow, 1 item) and kind with every field at one end: its
// values (as many as its kind has), its own fields, a movement and shot parameters.
inline cEdCommand Command(int category, int kind, bool high) {
  cEdCommand cmd;
  cmd.m_cCategory = static_cast<BYTE>(category);
  cmd.m_cKind = static_cast<int8_t>(kind);
  cmd.m_vValue.assign(static_cast<size_t>(cmd.GetValueCount()), 0);
  for (int32_t& value : cmd.m_vValue) ToEnd(high, value);
  ToEnd(high, cmd.m_nTime, cmd.m_nTimePerClone, cmd.m_cParallel, cmd.m_nSound, cmd.m_bSoundOnScreenOnly, cmd.m_nAnime);
  cmd.m_spMove = boost::make_shared<cEdMove>();
  FillMove(*cmd.m_spMove, high);
  cmd.m_spShot = boost::make_shared<cEdShot>();
  FillShot(*cmd.m_spShot, high);
  return cmd;
}

}  // namespace extreme_records
