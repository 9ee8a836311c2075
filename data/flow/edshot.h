// Parameters of the shot (flow kind 11), sword (12) and summon (13-15)
// commands: a formation of shots with its three parameters, then a trajectory
// with its three parameters, and what the shot does when it hits. A command
// holds at most one through a shared pointer.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "data/database/effect_records.h"
#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

constexpr int kShotParams = 3;
constexpr int kFormationCount = 6;
constexpr int kTrajectoryCount = 10;

class cEdShot : public cDataRecord {
 public:
  int8_t m_cCount;      // shots fired; summons: number summoned
  int8_t m_cFormation;  // g_strFormation
  int16_t m_nFormParam[kShotParams];
  int8_t m_cBase;       // g_strShotBase
  int8_t m_cDirection;  // g_strDirection
  BYTE m_bAimTarget;
  int16_t m_nAngle;  // angle offset
  int16_t m_nAnglePerClone;
  BYTE m_bMirrorTurn;
  int16_t m_nSpreadAngle;
  BYTE m_bShiftByAngle;  // the firing position follows the angle
  int8_t m_cCloneCount;
  int16_t m_nOffsetX;  // dots
  int16_t m_nOffsetXPerClone;
  int16_t m_nOffsetY;
  int16_t m_nOffsetYPerClone;
  BYTE m_bMirrorX;
  BYTE m_bMirrorY;
  int16_t m_nGraphic;
  int8_t m_cZ;
  BYTE m_bTransparent;
  BYTE m_bUserFaction;  // same faction as the user
  int8_t m_cFaction;
  int8_t m_cSpare1;
  int8_t m_cGiant;  // 1 normal size .. 10
  int8_t m_cSpare2;
  int8_t m_cMoveType;  // g_strTrajectory; sword: the sword type
  int16_t m_nMoveParam[kShotParams];
  BYTE m_bScrollSync;
  int16_t m_nSpeed;
  int16_t m_nSpeedPerClone;
  BYTE m_bAccel;
  int16_t m_nAccel;
  int16_t m_nAccelPerClone;
  int16_t m_nRange;  // hbl; summons: lifetime in 1/10 s
  BYTE m_bRange;
  int16_t m_nRangePerClone;
  BYTE m_bStayAtEnd;
  BYTE m_bLifeTime;
  int16_t m_nLifeTime;  // 1/10 s
  int16_t m_nLifeTimePerClone;
  int8_t m_cPassBlock;
  int8_t m_cPassChara;
  int8_t m_cPassBlockChara;
  int8_t m_cVanishByShot;
  int8_t m_cStrength;  // durability against shots
  int32_t m_nPower;
  int16_t m_nSpare3;
  int8_t m_cImpact;      // hbl
  int16_t m_nHitEffect;  // database Effect list
  int8_t m_cItemKind;    // 0 none, 1 common palette, 2 stage palette
  int16_t m_nItemIndex;
  int8_t m_cSummonMode;  // g_strBlockSummon
  BYTE m_bFailOnHero;
  BYTE m_bFailOnEnemy;
  int8_t m_cPaletteKind;  // 0 common palette, 1 stage palette
  int16_t m_nPaletteIndex;
  int8_t m_cFactionMode;  // g_strFactionMode
  BYTE m_bNoScore;
  BYTE m_bReverseDir;

  cEdShot();
  cEdShot(const cEdShot& src);
  cEdShot& operator=(const cEdShot& src);
  ~cEdShot() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();
  // A size of 0 or below becomes 1; an effect outside the database's Effect
  // list becomes 0.
  void Normalize();

  // Firing position offset of clone i, negated when the user faces right and
  // the axis is mirrored.
  int GetOffsetX(int clone, bool faceRight) const;
  int GetOffsetY(int clone, bool faceRight) const;

  bool operator==(const cEdShot& other) const { return IsEqual(*this, other) != 0; }
  bool operator!=(const cEdShot& other) const { return !(*this == other); }
};

// Replaces the held object by a new default cEdShot; returns 1.
int NewEdShot(boost::shared_ptr<cEdShot>& sp);

// Collision group of a shot from its faction setting: 1-8 give 2, 3, 6, 7, 8,
// 9, 10, 11; 0 gives 3 when the flag is set, else 2.
int GetShotGroup(int faction, int flag);

extern const cStr g_strFormation[kFormationCount + 1];
extern const cStr g_strShotBase[4];
extern const cStr g_strTrajectory[kTrajectoryCount + 1];
extern const cStr g_strBlockSummon[4];
extern const cStr g_strSummonPalette[3];
extern const cStr g_strSummonPaletteCommon[2];
extern const cStr g_strFactionMode[4];

// Row = formation or trajectory, three descriptors each; an empty label means
// no such parameter.
extern const cParamInfo g_FormParam[kFormationCount][kShotParams];
extern const cParamInfo g_MoveParam[kTrajectoryCount][kShotParams];
